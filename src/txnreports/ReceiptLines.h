#pragma once
// Receipt lines: one row per receipt line of every kind of receipt over a date range, as a plain
// union of one select per kind over the receipt-source table. Each report declares its option
// table (which kinds take part and how each is joined and filtered); the builder is the same.
#include "db/LookupQueries.h"
#include "school/ReceiptSources.h"

#include <QDate>
#include <optional>
#include <QList>
#include <QSet>
#include <QString>

namespace vx::txnreports {

// The bill-book fee filter in force (the working year's choice).
struct BookFeeFilter {
    QList<qint64> schoolFeeIds; // empty: every head
    QList<qint64> otherFeeIds;  // empty: every other-fee head
    bool application = true, bus = true, hostel = true, activity = true, certificate = true;
};

struct TransactionFilters {
    QList<school::ReceiptKind> kinds; // the kinds chosen
    QDate from, to;                   // both included
    bool currentYear = false;         // only rows of studyYearId (kinds whose year filter acts)
    int studyYearId = 0;
    // ids of the chosen entries; empty: no filter
    QList<qint64> books, terms, fees, classes, sections, students, users;
    bool inTB = false; // only fees kept in the trial balance (kinds that have such a rule)
    QString tcFeeName = QStringLiteral("TC FEE"); // the certificate kind's caption (TCFEENAME)
    // the columns of y a build reads; unset: all. The names of the others are left null and
    // their joins out of the statement.
    std::optional<QSet<QString>> readColumns;
    BookFeeFilter allowed;
};

// How a kind reaches the student's class and section.
enum class Placement {
    Own,      // the row's own ClassID and SectionID (applications)
    Inner,    // the placement of the row's year, required
    Arrear,   // the arrear due's Classid and Sectionid
    Outer,    // the placement when the payer is a student
    Relieve,  // the placement of the certificate's year, required
};

// The bill-book allow flag a kind obeys.
enum class Allow { Always, Application, Bus, Hostel, Activity, Certificate };
enum class FeeFilterOn { None, SchoolFee, OtherFee };

// What "in TB" asks of a kind's row: that its fee head, or the account behind it, is kept in
// the trial balance.
enum class InTB { None, FeeHead, ArrearHead, BusAccount, ActivityAccount, OtherHead, ApplicationAccount };

// One kind of an option table.
struct LineKind {
    school::ReceiptKind kind;
    const char* sno;
    const char* detail;    // null: the certificate caption of the filters
    const char* noBook;    // the book caption of a kind without books
    Placement placement;
    const char* rangeDate; // null: the source's date
    Allow allow;
    FeeFilterOn feeFilter;
    bool books, termsAndFees, levels, students;
    bool year = true;             // the study-year filter acts (false: every year)
    bool activePlacement = false; // only placements not withdrawn (an outer join drops the placement)
    InTB inTB = InTB::None;
    bool users = false;
    const char* headName = nullptr; // fixed feesname; null: the source's fee or period name
    bool feeRowsOnly = false;       // certificates: only rows with a fee
};

// The kinds that take part: in the table, chosen and allowed by the bill-book filter.
QList<school::ReceiptKind> activeKinds(const QList<LineKind>& table, const TransactionFilters& f);

// Every kind of the table.
QList<school::ReceiptKind> tableKinds(const QList<LineKind>& table);

// One row per receipt row as y: sno (the kind's order), tranrefno, detail, feesbill, bookid,
// billno (text), billkey (the number as bigint; null when the text is not a number), trandate
// (date), studyyearid, classname, classorder (the entry id), sectionname, studentno (text),
// admnno, regno, studentname, feesname, feesterm, fees, fine, discount, income. The server
// computes only the columns a build reads. No kind left: "Select at least one kind".
BoundSql receiptLines(const QList<LineKind>& table, const TransactionFilters& f);

} // namespace vx::txnreports
