#pragma once
// Fee conversion: fee rows of the working year get a new amount after they were paid; what
// their payment lines paid beyond it moves onto other fee rows of the same student, inside the
// receipts that carried it.
//
// The window searches (conversionSearchStatement), then asks for one proposal built from the
// current search, new amount and targets (proposeConversion: reads, then the pure
// buildProposal), shows it and saves exactly that proposal (saveConversion), then forgets it.
#include "receipts/CollectionContext.h"
#include "core/Money.h"
#include "db/LookupQueries.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace vx::feeadjust {

inline const QString kInvalidFeesAdded = QStringLiteral("Invalid Fees Added");
inline const QString kSurplusNotAdjusted = QStringLiteral("The Surplus is not fully Adjusted");
inline const QString kReceiptsChanged = QStringLiteral("The Receipts have changed, press View Conversion Detail");

// The fee rows to convert: active students of the working year, their fee rows of that year.
// Names resolve ignoring case and trailing blanks (class and section within their levels);
// empty texts and student 0 do not filter.
struct ConversionSearch {
    QString className, sectionName;
    qint64 studentNo = 0;
    QString feesName, termName;
};

// The list of the fee rows found: "#key" FeesRefno, "#StudentNo", then "SNo", "StudentNo",
// "StudentName", "FeesRefno", "FeesName", "FeesTermName", "Entry Date", "Last Date",
// "FeesAmount", "Paid" (fees and discount of the live lines, empty when none); ordered by
// class, section, name, entry and last date.
BoundSql conversionSearchStatement(const ConversionSearch& search, int studyYearId);

// A live payment line of a fee row, as stored.
struct PaidLine {
    QString tranRefno;
    QString tranno; // StudentFeesCollection keeps the receipt number as text
    QDate tranDate;
    qint64 feesId = 0, termId = 0;
    Money amount, fine, discount;
    qint64 billsId = 0;
    bool operator==(const PaidLine&) const = default;
};

// A fee row's amounts and its live lines, as the search read them.
struct FeeRowState {
    qint64 feesRefno = 0;
    Money feesAmount, conAmount, excAmount;
    Money paid;     // FeesAmount of the live lines
    int lines = 0;  // how many live lines
};

// A fee row found by the search, with its live lines oldest first (date, receipt number,
// reference).
struct ConvertedRow {
    FeeRowState state;
    qint64 studentNo = 0;
    QString studentName;
    qint64 feesId = 0, termId = 0;
    QString feesName, termName;
    QDate entryDate, lastDate;
    QList<PaidLine> lines;
};

// A row of the target list: a fee head and term (names) and the most it may receive.
struct ConversionTarget {
    QString termName, feesName;
    Money cap;
    bool operator==(const ConversionTarget&) const = default;
};

// The fee row a target names for one student.
struct TargetRow {
    FeeRowState state;
    qint64 feesId = 0, termId = 0;
    QString feesName, termName;
    Money open; // still open on it (the dues rule); a converted row's own is worked out anew
};

struct NewAmount {
    qint64 feesRefno = 0;
    qint64 studentNo = 0;
    QString studentName;
    QString feesName, termName;
    QDate entryDate, lastDate;
    Money oldAmount, newAmount;
};

struct ExcessRow {
    qint64 feesRefno = 0;
    qint64 studentNo = 0;
    QString studentName, feesName, termName;
    Money paid;    // FeesAmount of the live lines
    Money surplus; // paid less the new amount
};

struct CutLine {
    qint64 feesRefno = 0; // the converted fee row
    qint64 studentNo = 0;
    PaidLine line;
    Money keeps; // 0: the line is cancelled
};

struct NewLine {
    int cut = 0; // index into cuts
    qint64 feesRefno = 0, feesId = 0, termId = 0; // the target fee row
    QString feesName, termName;
    Money amount;
    Money discount; // a cancelled cut line's discount, on its first new line only
};

struct ConversionProposal {
    Money newAmount;
    QList<NewAmount> newAmounts;
    QList<ExcessRow> excess;
    QList<CutLine> cuts;
    QList<NewLine> newLines;
    QString checked; // the state of every fee row it read (converted rows and targets), as one text
    bool isEmpty() const { return newAmounts.isEmpty(); }
};

// The new amount of the window: a plain number, 0 or more; else "Invalid Amount".
Money conversionAmount(const QString& typed);

// The fee rows whose live lines paid more than the new amount.
QList<ExcessRow> excessRows(const QList<ConvertedRow>& rows, Money newAmount);

// For one student and target (index into targets): his fee row of that head and term in the
// working year, or none.
using TargetLookup = std::function<std::optional<TargetRow>(qint64 studentNo, int target)>;

// Builds the proposal without a database. Each excess row's lines are walked in order against
// the new amount: a line that fits stays whole, the first that does not keeps what is left and
// every later one keeps nothing. Each cut line's surplus goes to the targets in order; every
// target is looked up for the cut line's student ("Invalid Fees Added" when one has no fee
// row). What a target fee row receives over the whole proposal stays within the target's cap
// and its open amount (a converted row's open amount from its new amount). Surplus left over
// refuses the proposal with "The Surplus is not fully Adjusted". Refusals are DbErrors.
ConversionProposal buildProposal(const QList<ConvertedRow>& rows, Money newAmount,
                                 const QList<ConversionTarget>& targets, const TargetLookup& lookup);

// The fee rows of the search with their live lines, read on db by statements kept prepared there.
QList<ConvertedRow> readConvertedRows(QSqlDatabase db, const receipts::CollectionContext& context,
                                      const ConversionSearch& search);

// Reads the search's fee rows, the targets' fee rows and their open amounts in one snapshot and
// builds the proposal. Its reads stay prepared on db (db/StatementCache.h).
ConversionProposal proposeConversion(QSqlDatabase db, const receipts::CollectionContext& context,
                                     const ConversionSearch& search, Money newAmount,
                                     const QList<ConversionTarget>& targets);

// Applies the proposal in one transaction, with the cancellation right ("Access Denied" before
// anything is written): the students locked, every fee row it read found in the state it had,
// new amounts, each cut line and its 'FR' pair found again and re-amounted or cancelled (exactly
// one row each, else "The Receipts have changed, press View Conversion Detail"), new lines with
// their pairs under the cut lines' receipts. An empty proposal: "Nothing to save".
void saveConversion(QSqlDatabase db, const receipts::CollectionContext& context,
                    const ConversionProposal& proposal);

} // namespace vx::feeadjust
