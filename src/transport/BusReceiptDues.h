#pragma once
// What the bus receipt window offers to collect: the student's bus periods of every study year,
// owed once each under any of his enrolments, less his valid collections of any year (bus
// concessions do not lower them); by entry date, then period. Each due is booked to its period's
// study year.
#include "receipts/DuesRule.h"
#include "db/LookupQueries.h"

#include <QSqlDatabase>

namespace vx::transport {

QList<receipts::OpenDue> busReceiptDues(QSqlDatabase db, qint64 studentNo);

// The student's valid bus receipts of any year while he is placed in the working year:
// TranNo, TranDate, BusFeesid, FeesAmount.
BoundSql busReceiptHistorySql(qint64 studentNo, int studyYearId);

} // namespace vx::transport
