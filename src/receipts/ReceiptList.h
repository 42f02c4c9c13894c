#pragma once
// The day's receipts of the fee receipt screens: one row per reference, receipt number and
// student, amount = fees less discounts (fines left out), cancelled rows and inactive students
// left out.
#include "receipts/CollectionContext.h"
#include "receipts/DuesRule.h"
#include "db/LookupQueries.h"

#include <QDate>

namespace vx::receipts {

// Keyed by the reference ("#key"), with "#StudentNo"; shown columns TranNo, StudentNo,
// StudentName, Amount. Newest reference first (as text), then number.
BoundSql dayReceiptsSql(const QDate& date, const BookFeeFilter& filter);

} // namespace vx::receipts
