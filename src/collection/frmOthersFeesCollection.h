#pragma once
// Other-fee receipts: a student picked by number or name, or a payer described in the
// other-detail box, typed lines of other-fee heads with amounts, saved as one receipt
// (OtherFeesReceipt.h); the day's receipts listed and reprinted.
#include <QWidget>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx {
class Grid;
}

namespace vx::receipts {
class OtherFeesReceiptList;
class OtherFeesStudentPicker;
}

namespace vx::collection {

class OtherFeesEntryGrid;
using receipts::OtherFeesReceiptList;
using receipts::OtherFeesStudentPicker;

class frmOthersFeesCollection : public QWidget {
    Q_OBJECT
public:
    explicit frmOthersFeesCollection(QWidget* parent = nullptr);

    QDateEdit* dtpRecpDate = nullptr;
    QLineEdit* txtRecpNo = nullptr;
    QRadioButton* OptStudent = nullptr;
    QRadioButton* OptOther = nullptr;
    OtherFeesStudentPicker* picker = nullptr;
    QLineEdit* txtOtherFeeDet = nullptr;
    Grid* msfEntry = nullptr;
    QLineEdit* txtAdd = nullptr;
    Grid* msfSearch = nullptr;
    Grid* msfView = nullptr;
    QLineEdit* txtTotal = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdReceipt = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    OtherFeesEntryGrid* entry() const { return m_entry; }
    OtherFeesReceiptList* receiptList() const { return m_list; }

    void ClearForm();
    // True when a receipt was saved.
    bool cmdSave_Click();
    void cmdCancel_Click();
    void cmdReceipt_Click();
    void cmdExcel_Click();

    bool bookMode() const { return m_bookMode; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNextNumber();
    // The date box with the date right, else the student box.
    QWidget* firstField() const;

    OtherFeesEntryGrid* m_entry = nullptr;
    OtherFeesReceiptList* m_list = nullptr;
    bool m_bookMode = false;
};

} // namespace vx::collection
