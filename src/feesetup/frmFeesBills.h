#pragma once
// Receipt books: a book's name, heading lines and its prefix and last number for the working
// year; the book each fee is numbered in; and a book's receipt register with its renumbering.
#include "feesetup/ReceiptRenumbering.h"
#include "output/ListMasterWindow.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace vx::feesetup {

class frmFeesBills : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmFeesBills(QWidget* parent = nullptr);

    QTabWidget* SSTFeesBill = nullptr;
    QLineEdit* txtFeesBillsID = nullptr;
    QLineEdit* txtFeesBillsName = nullptr;
    QLineEdit* txtBillPrefix = nullptr;
    QLineEdit* txtBillNo = nullptr;
    QLineEdit* txtPrinthead = nullptr;
    QLineEdit* txtPrintLine1 = nullptr;
    QLineEdit* txtPrintLine2 = nullptr;
    QLineEdit* txtPrintLine3 = nullptr;
    QComboBox* cboFeesBill = nullptr;
    QListWidget* lstFeesDetail = nullptr;
    QComboBox* cboFeesBillnew = nullptr;
    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdUpdate = nullptr;

    void ClearForm() override;
    void ViewGrid();
    void SSTFeesBill_Click();
    void cmdEdit_Click() override;
    // True when the tab's entry was written.
    bool cmdSave_Click() override;
    void cmdLoad_Click();
    void cmdUpdate_Click();
    // The P key on the grid: the current register row's receipt goes to the print program.
    void reprintCurrent();

    bool editMode() const { return m_editId != 0; }
    const ReceiptRegister& receiptRegister() const { return m_register; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool saveBook();
    bool saveAssignments();
    void showRegister();

    qint64 m_editId = 0; // the book loaded by Edit
    ReceiptRegister m_register; // loaded while the grid shows it
};

} // namespace vx::feesetup
