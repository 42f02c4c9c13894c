#pragma once
// The all-transaction statement: every kind of receipt over a date range as one row per receipt
// line, narrowed by books, terms, fee heads, classes, sections and students. Reads only.
#include "core/Money.h"
#include "db/LookupQueries.h"
#include "school/ReceiptSources.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

namespace vx::txnreports {

// The bill-book fee filter in force (the working year's choice).
struct BookFeeFilter {
    QList<qint64> schoolFeeIds; // empty: every head
    QList<qint64> otherFeeIds;  // empty: every other-fee head
    bool application = true, bus = true, hostel = true, activity = true, certificate = true;
};

// The filter chosen with the working year (gFeesIdList, gAllowBusFees ...). Windows only.
BookFeeFilter sessionBookFeeFilter();

struct TransactionFilters {
    QList<school::ReceiptKind> kinds; // the kinds chosen
    QDate from, to;                   // both included
    bool currentYear = false;         // only rows of studyYearId
    int studyYearId = 0;
    // ids of the chosen entries; empty: no filter
    QList<qint64> books, terms, fees, classes, sections, students;
    QString tcFeeName = QStringLiteral("TC FEE"); // the certificate kind's caption (TCFEENAME)
    BookFeeFilter allowed;
};

// The kinds in their statement order, with the caption the kind list shows.
struct TransactionKind {
    school::ReceiptKind kind;
    const char* caption;
};
const QList<TransactionKind>& transactionKinds();

// The kinds that take part: chosen and allowed by the bill-book filter.
QList<school::ReceiptKind> activeKinds(const TransactionFilters& f);

// One row per receipt row as y: sno (the kind's order), tranrefno, detail, feesbill, billno
// (text), billkey (the number as bigint; null when the text is not a number), trandate (date),
// classname, classorder (the entry id), sectionname, studentno (text), admnno, regno,
// studentname, feesname, feesterm, fees, fine, discount, income. A plain union of the kinds:
// the server computes only the columns a build reads. No kind left: "Select at least one kind".
BoundSql transactionLines(const TransactionFilters& f);

// Income (fees + fine - discount) per kind caption of the lines.
QMap<QString, Money> transactionIncome(QSqlDatabase db, const TransactionFilters& f);

} // namespace vx::txnreports
