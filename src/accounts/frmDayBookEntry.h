#pragma once
// Day-book vouchers: lines typed into an entry grid, saved as journal pairs; the day's vouchers
// can be listed, loaded and saved again; the cash position of the day is shown on request.
#include "accounts/VoucherPosting.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
class GridCellEditor;
}

namespace vx::accounts {

class frmDayBookEntry : public QWidget {
    Q_OBJECT
public:
    explicit frmDayBookEntry(QWidget* parent = nullptr);

    QLineEdit* txtDBBillNo = nullptr;
    QDateEdit* dtpDBDate = nullptr;
    QComboBox* cboPaymentMode = nullptr;
    QComboBox* cboBank = nullptr;
    QFrame* fraEntry = nullptr;
    Grid* msfEntry = nullptr;
    QLineEdit* txtAdd = nullptr;
    QFrame* fraBank = nullptr;
    QComboBox* cboContraBank = nullptr;
    QLineEdit* txtChqNo = nullptr;
    QDateEdit* dtpChqDate = nullptr;
    Grid* msfSearch = nullptr;
    QLineEdit* txtCreditTotal = nullptr;
    QLineEdit* txtDebitTotal = nullptr;
    QFrame* fraView = nullptr;
    Grid* msfDBView = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    GridCellEditor* editor() const { return m_editor; }

    void ClearForm();
    void SetEntryGridLayout();
    // The cash position of the voucher date in msfView.
    void GetTransaction();
    // True when the voucher was saved.
    bool cmdSave_Click();
    void cmdEdit_Click();
    void cmdCancel_Click();
    // Loads the voucher of the list's current row.
    void loadVoucher();
    void openChequePanel();
    void takeChequePanel();

    bool editMode() const { return !m_loadedRefno.isEmpty(); }
    QList<VoucherLine> lines() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int routeAccount(const QString& text);
    void recomputeTotals();
    void focusStart();
    QString m_loadedRefno;
    GridCellEditor* m_editor = nullptr;
};

} // namespace vx::accounts
