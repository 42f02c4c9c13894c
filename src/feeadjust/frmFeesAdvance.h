#pragma once
// Advance fee receipts: a student picked by number or name and one cash amount, saved as a
// numbered advance receipt and printed (AdvanceReceipt.h); the day's receipts listed and
// reprinted.
#include <QWidget>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
}

namespace vx::receipts {
class OtherFeesReceiptList;
class OtherFeesStudentPicker;
}

namespace vx::feeadjust {

class frmFeesAdvance : public QWidget {
    Q_OBJECT
public:
    explicit frmFeesAdvance(QWidget* parent = nullptr);

    QLineEdit* txtRecpNo = nullptr;
    QDateEdit* dtpRecpDate = nullptr;
    receipts::OtherFeesStudentPicker* picker = nullptr; // txtStudentNo, txtStudentName, levels
    QLineEdit* txtTotal = nullptr;
    Grid* msfSearch = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdReceipt = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    receipts::OtherFeesReceiptList* receiptList() const { return m_list; }

    void ClearForm();
    // True when a receipt was saved.
    bool cmdSave_Click();
    void cmdCancel_Click();
    void cmdReceipt_Click();
    void cmdExcel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GetBillNo();
    // The date box with the date right, else the student box.
    QWidget* firstField() const;

    receipts::OtherFeesReceiptList* m_list = nullptr;
};

} // namespace vx::feeadjust
