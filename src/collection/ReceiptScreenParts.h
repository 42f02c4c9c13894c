#pragma once
// Controls and steps the receipt screens share: the placement-level filters, the bank fields,
// the pay-mode Enter, the paid-fees history and money cells.
#include "collection/DuesRule.h"
#include "collection/ReceiptSave.h"
#include "collection/StudentSearch.h"
#include "core/Money.h"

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

namespace vx::collection {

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

} // namespace vx::collection
