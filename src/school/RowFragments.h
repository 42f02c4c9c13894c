#pragma once
// SQL fragments every reader of money rows shares: the live-row and active-row marks
// (db/RowFragments.h) and what a fee row leaves to pay. Constant text over an alias the code
// chooses; never a value.
#include "db/RowFragments.h"

#include <QAnyStringView>
#include <QString>

namespace vx::school {

using vx::activeRow;
using vx::cancelledRow;
using vx::inactiveRow;
using vx::liveRow;

// "<alias>.FeesAmount - coalesce(<alias>.ConAmount, 0) - coalesce(<alias>.ExcAmount, 0)": a fee
// row less its concession and exemption. feesNullAsZero reads a missing FeesAmount as 0.
QString netDue(QAnyStringView alias = {}, bool feesNullAsZero = false);

} // namespace vx::school
