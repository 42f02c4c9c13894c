#pragma once
// Controls and steps the receipt screens share: the placement-level filters, the bank fields,
// the pay-mode Enter, the paid-fees history and money cells, and what a screen does after its
// save committed.
#include "receipts/DuesRule.h"
#include "receipts/ReceiptSave.h"
#include "receipts/StudentSearch.h"
#include "core/Money.h"
#include "output/PrintRequest.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <optional>

class QComboBox;
class QDateEdit;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace vx {
class Grid;
}

namespace vx::receipts {

// fraYear/cboYear ... fraSection/cboSection with lblClass and lblSection captioned from the
// settings; frames of levels not in use are hidden.
struct LevelFilters {
    QFrame* frames[5] = {};
    QComboBox* combos[5] = {};
    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    QHBoxLayout* layout = nullptr;
};
LevelFilters makeLevelFilters(QWidget* owner);
// The combos' texts, level 1 first.
QStringList levelFilterTexts(const LevelFilters& levels);
// Refills every combo with its level's entries.
void refillLevelFilters(const LevelFilters& levels);

// fraBank with cboBank, txtChequeNo (20 characters), txtRemarks (50) and dtpChequeDt; hidden.
// The bank list is filled with the bank accounts each time the focus enters it; the bank chosen
// stays.
struct BankFields {
    QFrame* fraBank = nullptr;
    QComboBox* cboBank = nullptr;
    QLineEdit* txtChequeNo = nullptr;
    QLineEdit* txtRemarks = nullptr;
    QDateEdit* dtpChequeDt = nullptr;
};
BankFields makeBankFields(QWidget* owner);
void refillBankList(QComboBox* bank);

// "CASH" and "CHEQUE", none chosen; the bank frame hidden, the cheque date today.
void resetPayment(QComboBox* payMode, const BankFields& bank);
// Enter in the pay mode: a cheque shows the bank frame and moves into the bank list, anything
// else hides it and moves to next.
void payModeEntered(QComboBox* payMode, const BankFields& bank, QWidget* next);
ReceiptPayment paymentOf(const QComboBox* payMode, const BankFields& bank);

// The amount typed to pay: a plain number above 0, else "Please Select Valid Fees Amount" is
// shown and nothing is given.
std::optional<Money> typedPaidAmount(const QLineEdit* box);
// A typed fine or discount: empty is 0, else a plain number.
std::optional<Money> typedOrZero(const QLineEdit* box);

// Fills the student list from the search; without students it is left with two empty rows.
// True when students were found.
bool showStudentSearch(Grid* list, const CollectionContext& context, const StudentSearchInput& input, int rowHeight);
// Enter in the student list: the current row's number and name into the boxes, the focus to the
// number box; false on a row without a student.
bool takeListedStudent(const Grid* list, QLineEdit* number, QLineEdit* name);

void setMoneyCell(Grid* grid, int row, int col, Money value);
// Tranno, Trandate, Fees, Term, FeesAmount with a total row.
void showPaidFees(Grid* grid, const QList<PaidFee>& paid);

// After a save committed: the SMS to the student's own contact (asked "Send Sms?" while the SMS
// database is open), then the print request. A failure is shown and the rest still runs; the
// receipt stays saved and the screen clears afterwards.
struct ReceiptNotice {
    QString tranRefno;
    QDate date;
    qint64 studentNo = 0;  // 0: no SMS
    QString printStudent;  // the request's StudentNo text
    QString name, className, sectionName;
    Money total;
    int studyYearId = 0;
    QString entryType;     // the document printed
    bool offerSms = true;
};

void followUpReceipt(const ReceiptNotice& notice);

// The print request of a listed receipt (the day lists' P key); failures are shown.
void reprintReceipt(const QString& tranRefno, const QDate& date, const QString& studentNo, int studyYearId,
                    const QString& entryType);

} // namespace vx::receipts
