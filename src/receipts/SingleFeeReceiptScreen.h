#pragma once
// The one-kind receipt screen: one student's pending dues of one kind, one amount spread over
// them from the first listed, saved through saveReceipt with one counter. Set up by kind,
// counter and print entry type (school fees: frmFeesCollection).
#include "receipts/DuesRule.h"
#include "receipts/OpenDuesGrid.h"
#include "receipts/ReceiptSave.h"
#include "receipts/ReceiptScreenParts.h"
#include "receipts/StudentSearch.h"
#include "output/PrintRequest.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
}

namespace vx::receipts {

struct SingleFeeDesign {
    QString windowName = QStringLiteral("frmFeesCollection");
    QString caption = QStringLiteral("Fees Collection");
    ReceiptLineKind kind = ReceiptLineKind::SchoolFee; // its lines, and the document printed after a save
    QString counterKey = QStringLiteral("FeesRecpno");
    // Period dues (bus, hostel): the dues list shows Sno, the period id under this caption,
    // EntryDate, LastDate and Balance, the lines S.No, lineIdCaption and Fees Amount.
    QString periodIdCaption;
    QString lineIdCaption;
    QString duesGridName = QStringLiteral("msfFeesDetail");
    QString linesGridName = QStringLiteral("msfFees");
    // The picker offers only students who lived in the hostel (any year).
    bool hostelResidents = false;

    static SingleFeeDesign schoolFees() { return {}; }
};

class SingleFeeReceiptScreen : public QWidget {
    Q_OBJECT
public:
    explicit SingleFeeReceiptScreen(QWidget* parent = nullptr, const SingleFeeDesign& design = SingleFeeDesign::schoolFees());

    QLineEdit* txtRecpNo = nullptr;
    QDateEdit* dtpRecpDate = nullptr;
    LevelFilters levels;
    QLineEdit* txtStudentNo = nullptr;
    QLineEdit* txtStudentName = nullptr;
    QComboBox* cboPayMode = nullptr;
    QLineEdit* txtFeesAmount = nullptr;
    QLineEdit* txtFineAmount = nullptr;
    QLineEdit* txtTotal = nullptr;
    BankFields bank;
    Grid* msfSearch = nullptr;
    OpenDuesGrid* msfFeesDetail = nullptr;
    OpenDuesGrid* msfFees = nullptr;
    Grid* msfCollectionDet = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;

    void ClearForm();
    void searchStudents();
    void takeSearchRow();
    bool loadStudent();
    // Enter in the amount box: the amount over the pending dues from the first listed.
    bool spreadAmount();
    // Spreads again when the amount changed since, then saves; true when saved.
    bool cmdSave_Click();

    const QList<ReceiptLine>& receiptRows() const { return m_rows; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The student's pending dues in the order the amount is spread over them.
    virtual QList<OpenDue> pendingDues(qint64 studentNo) const;
    // The earlier payments beside the dues.
    virtual void showHistory(qint64 studentNo);
    // The rule the save checks each line's balance against under the student's lock (empty:
    // the open dues rule); the one pendingDues lists.
    virtual OpenDuesSource duesSource() const { return {}; }

    CollectionContext m_context;
    BookFeeFilter m_filter;

private:
    void refreshTotal();
    // A changed student drops the lines spread for the one before.
    void clearSpread();
    DuesOptions duesOptions() const;
    // The first level combo in use, else the student box.
    QWidget* firstField() const;

    SingleFeeDesign m_design;
    std::optional<PickedStudent> m_student;
    QList<OpenDue> m_dues;
    QList<ReceiptLine> m_rows;
    QString m_spreadFor; // the amount text of the last good spread
};

} // namespace vx::receipts
