#pragma once
// SQL fragments every reader of money rows shares: which rows are live (not cancelled; NULL
// counts as live) and what a fee row leaves to pay. Constant text over an alias the code
// chooses; never a value.
#include <QAnyStringView>
#include <QString>

namespace vx::school {

// "coalesce(<alias>.Cancel, '') <> 'Y'"; without an alias the bare column.
QString liveRow(QAnyStringView alias = {});
// "coalesce(<alias>.Cancel, '') = 'Y'": the cancelled rows.
QString cancelledRow(QAnyStringView alias = {});

// "<alias>.FeesAmount - coalesce(<alias>.ConAmount, 0) - coalesce(<alias>.ExcAmount, 0)": a fee
// row less its concession and exemption. feesNullAsZero reads a missing FeesAmount as 0.
QString netDue(QAnyStringView alias = {}, bool feesNullAsZero = false);

} // namespace vx::school
