#pragma once
// Bus fee concessions: one reference (Tranrefno) over one row per conceded period, no journal
// rows. The list of saved concessions and their cancel, one reference at a time.
#include "receipts/CollectionContext.h"
#include "receipts/DuesRule.h"
#include "core/Money.h"
#include "db/LookupQueries.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>

namespace vx::transport {

struct ConcessionLine {
    qint64 periodId = 0;
    int studyYearId = 0; // the due's year
    Money amount;
    Money discount;
};

struct ConcessionDraft {
    qint64 studentNo = 0;
    QDate date;
    qint64 receiptNo = 0; // the number the window showed
    QString remarks;
    QList<ConcessionLine> lines;
};

// The bus dues a concession may waive: the bus kind of the open dues rule, the screen's year
// scope, no bill-book filter.
receipts::DuesOptions concessionDues(receipts::YearScope scope);

// The checks of a receipt (year, entry lock, a student and a line), each line above 0 with a
// discount between 0 and its amount and within its period's open balance, read under the
// student's row lock; then the reference and one row per line, all in one transaction.
// Returns the reference.
QString saveBusConcession(QSqlDatabase db, const receipts::CollectionContext& context,
                          receipts::YearScope scope, const ConcessionDraft& draft);

// Every live concession, newest reference first: keyed by reference, with "#StudentNo".
BoundSql concessionListSql();
// Cancels the rows of one reference (Cancel 'Y', the context's user, the time), with the
// cancellation right ("Access Denied").
void cancelBusConcession(QSqlDatabase db, const receipts::CollectionContext& context, const QString& tranRefno);

} // namespace vx::transport
