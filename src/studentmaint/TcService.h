#pragma once
// Relieving a student with a transfer certificate: the fees typed, the numbering, the one save
// (placement inactive, StudentRelieve row, relieve class, journal pairs), the dues shown before
// it, the day's certificate list and its print request. No widgets.
#include "accounts/LiveRows.h"
#include "receipts/CollectionContext.h"
#include "receipts/DuesRule.h"
#include "core/Money.h"
#include "db/LookupQueries.h"
#include "output/PrintRequest.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::studentmaint {

inline constexpr int kRelieveClassLength = 20; // StudentDetail.RelieveClass (StudentRelieve's holds 50)
inline constexpr int kReasonLength = 50;       // StudentRelieve.Reason
inline constexpr int kTcNoLength = 50;         // StudentRelieve.TCNo

// A typed fee: empty is 0; anything but a plain amount (a negative one too) is "Invalid Amount".
inline Money typedTcFee(const QString& text) { return accounts::typedStoredAmount(text); }

struct TcInput {
    qint64 studentNo = 0;  // the student loaded by Enter; 0 when none
    QString studentName;   // journal narration
    QDate relieveDate, receiptDate, tcApplDate, tcIssueDate;
    QString reason, relieveClass, tcNo;
    bool longLeave = false;
    Money tcFee, otherFee;
};

struct SavedTc {
    QString tranRefno;
    qint64 recpNo = 0;       // the receipt number, or the student number without a fee
    qint64 feesBillsId = 0;  // the book that numbered it, 0 for the counter or no fee
};

// The next receipt number the save would take (only a proposal).
qint64 previewTcReceiptNo(QSqlDatabase db, const receipts::CollectionContext& context, bool bookMode);

// Through the one receipt save (receipts/ReceiptSave.h), each fee a certificate line on CASH
// (TCFEE, OTHFEE). Checks first, writing nothing: a loaded student ("Please Select Valid Student
// No"), texts longer than their columns ("<caption> can hold at most N characters"; with a fee
// the name, which the narration holds with " - Relieve", at most 90), a fee that is no storable
// amount ("Invalid Amount"), and with a fee the receipt date in
// the working year ("Please Select Valid Year") and not locked ("Please Select Valid Date"). Then
// one transaction: the reference, the receipt number (a fee: TC book or TCRecpNo; else the
// student number and book 0), the fees' pairs, the year's placement made inactive (a student
// relieved meanwhile is refused with "Please Select Valid Student No"), the StudentRelieve row and
// RelieveClass on the register row. A refusal changes nothing, counters included.
SavedTc saveTc(QSqlDatabase db, const receipts::CollectionContext& context, bool bookMode, const TcInput& input);

// The student's open dues for the window: school fees (bill-book filter), bus, hostel and
// activity dues of every year; no arrears.
receipts::DuesOptions tcDuesOptions(const school::BookFeeFilter& sessionFilter);

// The request of a TC receipt ("TC").
PrintRequest tcPrintRequest(const QString& tranRefno, const QDate& receiptDate, qint64 studentNo, int studyYearId);

// The certificates in force of the working year with that receipt date, keyed by reference
// ("#key") with "#StudentNo"; captions Tranrefno, RecpNo, DateofRelieve, StudentNo,
// StudentName, Class and Section (levels in use), TCFee, OtherFee. classFilter and
// sectionFilter (empty: any) resolve within their level.
BoundSql tcListSql(int studyYearId, const QDate& receiptDate, const QString& classFilter,
                   const QString& sectionFilter);

// Up to ten earlier reasons (all years) or TC numbers (the year) starting with the text.
BoundSql reasonSuggestionSql(const QString& text);
BoundSql tcNoSuggestionSql(const QString& text, int studyYearId);

} // namespace vx::studentmaint
