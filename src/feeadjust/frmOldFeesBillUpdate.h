#pragma once
// School fees paid earlier on paper bills: for one fee head and term, students with their bill
// numbers and paid amounts typed into an entry grid and saved under one reference
// (OldBillEntry.h); the day's other-fee receipts listed and reprinted.
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
class GridCellEditor;
}

namespace vx::receipts {
class OtherFeesReceiptList;
}

namespace vx::feeadjust {

class frmOldFeesBillUpdate : public QWidget {
    Q_OBJECT
public:
    enum Column {
        ColSNo = 0, ColStudentNo, ColStudentName, ColClass, ColSection, ColBillNo, ColFees, ColPaid, ColFeesRefno
    };

    explicit frmOldFeesBillUpdate(QWidget* parent = nullptr);

    QDateEdit* dtpRecpDate = nullptr;
    QComboBox* cboFees = nullptr;
    QComboBox* cboTerm = nullptr;
    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    Grid* msfEntry = nullptr;
    QLineEdit* txtAdd = nullptr;
    QLineEdit* txtTotal = nullptr;
    Grid* msfSearch = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdReceipt = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    GridCellEditor* cellEditor() const { return m_editor; }
    receipts::OtherFeesReceiptList* receiptList() const { return m_list; }

    void ClearForm();
    // True when the grid was saved.
    bool cmdSave_Click();
    void cmdCancel_Click();
    void cmdReceipt_Click();
    void cmdExcel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetEntryGrid();
    bool studentEntered(const QString& text);
    void showTotal();

    GridCellEditor* m_editor = nullptr;
    receipts::OtherFeesReceiptList* m_list = nullptr;
};

} // namespace vx::feeadjust
