#pragma once
// The one save path of every receipt screen: checks, then one transaction that draws the
// transaction reference (Tranrefno), the receipt numbers (ReceiptNumbering.h), calls one insert
// procedure per line, posts the receipt discount and writes the stock rows.
//
// A screen gathers a ReceiptDraft with typed values, calls saveReceipt inside runShowingErrors
// (never inside runSave: the service has its own transaction) and, only when it returns, runs
// its after-commit steps (SMS, print request with SavedReceipt::tranRefno, clear):
//
//   ReceiptDraft draft;  draft.studentNo = m_loadedStudent; draft.date = ...; draft.lines << ...;
//   SavedReceipt saved;
//   if (!runShowingErrors([&] { saved = saveReceipt(gConn(), sessionContext(), design, rules, draft); }))
//       return;                          // refused or rolled back: nothing written, window kept
//
// Refusals are DbErrors with the exact message; nothing of a refused receipt stays, its counter
// draws included.
#include "receipts/CollectionContext.h"
#include "receipts/DuesRule.h"
#include "receipts/ReceiptNumbering.h"
#include "core/Money.h"
#include "school/ReceiptSources.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace vx::receipts {

// SchoolFee, Arrear, Bus, Hostel, Activity, OtherFee, Advance or Certificate (applications are
// saved by their own service).
using ReceiptLineKind = school::ReceiptKind;

struct ReceiptLine {
    ReceiptLineKind kind = ReceiptLineKind::SchoolFee;
    qint64 dueKey = 0;   // SF, FA: FeesRefno; BF, HF, AF: the period id; other fees, advances: unused
    qint64 feesId = 0;   // SF, FA: fee head; other fees: the head (OtherFeesID); numbering looks it up
    QString fees, term;  // SF, FA: the names the procedures look up
    int studyYearId = 0; // the due's year (other fees: the working year)
    Money amount;        // what the line settles
    Money fine;
    Money discount;      // part of amount given up (stored on the row)
    QString account;     // other fees: the head's account; certificate fees: the account credited
};

// A line paying amount of an open due (its kind, key, fee, names and year).
ReceiptLine lineForDue(const OpenDue& due, Money amount);

// The numbering fee of a line: SF and FA by head, bus 101, hostel 102, activity 103, other fees by
// head, certificate fees 105.
NumberingLine numberingLine(const ReceiptLine& line);

struct ReceiptPayment {
    QString payMode;   // "CASH" or "CHEQUE", any case; empty is cash
    QString bankName;  // cheque: the account of that name, else 'BANK'
    QString chequeNo;  // at most 20 characters
    QDate chequeDate;
    QString remarks;   // journal narration, at most 50 characters
};

enum class StockMode { None, Issue, Pending };

struct StockLine {
    int sno = 0;
    qint64 itemId = 0;
    qint64 qty = 0;
    QString itemName; // shown only
    QString feesName; // shown only
    bool operator==(const StockLine&) const = default;
};

struct SavedReceipt;

struct ReceiptDraft {
    qint64 studentNo = 0;  // 0: a payer who is no student (other fees)
    QString payer;         // other fees: OtherFeesDet, also the journal narration; certificate fees: the narration
    QDate date;
    QList<ReceiptLine> lines;
    ReceiptPayment payment;
    QString feeNarration;  // narration stored on school-fee rows
    Money discount;        // the receipt's discount, posted once as the 'FD' pair: the lines' discounts summed
    StockMode stockMode = StockMode::None;
    QList<StockLine> stock;
    // The screen's own rows, written last in the same transaction; a throw rolls all back.
    std::function<void(QSqlDatabase db, const SavedReceipt& saved)> alsoWrite;
};

// The open dues of a student with their balances, as a screen lists them. The save reads them
// under the student's lock, so a line can settle at most what is still open.
using OpenDuesSource = std::function<QList<OpenDue>(QSqlDatabase db, const CollectionContext& context,
                                                    qint64 studentNo)>;

// The screen's checks.
struct ReceiptRules {
    bool studentRequired = true;   // no student or no line: "Please Select Pending Student No"
    bool checkYearAndLock = true;  // "Please Select Valid Year", "Please Select Valid Date"
    bool discountRight = false;    // any discount without it: "Access Denied"
    // The screen's own dues rule; empty: DuesRule, every kind and year, no fee filter.
    OpenDuesSource openDues;
};

inline constexpr const char* kDuesChanged = "The dues have changed, load the student again";

struct SavedReceipt {
    QString tranRefno;
    QList<LineNumber> numbers; // per line
    qint64 lastNumber = 0;     // the last line's number (the 'FD' pair's)
    qint64 stockIssueNo = 0;   // issue mode: the StockIssue number, else 0
};

SavedReceipt saveReceipt(QSqlDatabase db, const CollectionContext& context, const NumberingDesign& design,
                         const ReceiptRules& rules, const ReceiptDraft& draft);

// The checks made before the transaction (texts, year, lock, student, amounts, discounts; line
// discounts that do not add up to the receipt's discount are "Invalid Amount"); throws DbError.
// Inside its transaction, before the counters, saveReceipt locks the student
// (lockPayingStudents, StudentLock.h: one who may not pay in the working year is "Please Select
// Valid Student No") and refuses a line whose due is gone, cancelled, another student's or of
// another year (kDuesChanged; an other-fee head that does not exist too), and lines that settle
// more of a due than is open ("Please Enter Valid Fees Amount").
void checkReceipt(QSqlDatabase db, const CollectionContext& context, const ReceiptRules& rules,
                  const ReceiptDraft& draft);

} // namespace vx::receipts
