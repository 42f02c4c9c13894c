#pragma once
// Concessions and exclusions on students' fee rows (StudentFeesDetail.ConAmount, ExcAmount).
// No widgets: refusals are DbErrors with the message to show.
#include "core/Money.h"

#include <QList>
#include <QSqlDatabase>

namespace vx::feesetup {

struct FeeReduction {
    qint64 feesRefno = 0;
    Money concession;
    Money exclusion;
};

// Writes both amounts of every listed fee row in one transaction of the main connection and
// gives the rows written. Refusals: "Nothing to save" (no row), "Invalid Amount" (a negative
// amount).
int saveFeeReductions(QSqlDatabase db, const QList<FeeReduction>& rows);

// The limit of one amount cell: paid, the row's other amount and the typed one together may
// reach the fee, not exceed it.
bool reductionWithinFee(Money fee, Money paid, Money otherAmount, Money typed);

} // namespace vx::feesetup
