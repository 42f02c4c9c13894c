#pragma once
// Receipt lines: one row per receipt line of every kind of receipt over a date range, as a plain
// union of one select per kind over the receipt-source table. Each report takes its option table
// from the kinds' rows (which kinds take part and how each is joined and filtered); the builder
// is the same.
#include "db/LookupQueries.h"
#include "school/ReceiptSources.h"

#include <QDate>
#include <optional>
#include <QList>
#include <QSet>
#include <QString>

namespace vx::txnreports {

using school::BookAllow;
using school::BookFeeFilter;
using school::HeadFilter;
using school::InTB;
using school::Placement;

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

// One kind of an option table: its row's line columns, as the report takes them.
struct LineKind : school::ReceiptLineColumns {
    school::ReceiptKind kind = school::ReceiptKind::SchoolFee;
    BookAllow allow = BookAllow::Always;
    HeadFilter heads = HeadFilter::None;
    const char* headName = nullptr; // fixed feesname; null: the source's fee or period name
};

// The kind as its row has it.
LineKind lineKind(const school::ReceiptSource& source);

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
