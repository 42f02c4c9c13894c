#pragma once
// SQL fragments of the row marks every reader shares: which rows are live (Cancel not 'Y') and
// which are active (Active not 'N'); a NULL mark counts as live or active. Constant text over an
// alias the code chooses; never a value. scripts/check-live-rows keeps them the one spelling.
#include <QAnyStringView>
#include <QString>

namespace vx {

// "coalesce(<alias>.Cancel, '') <> 'Y'"; without an alias the bare column.
QString liveRow(QAnyStringView alias = {});
// The rows of liveRow() compared on text, both cases spelled out as citext compares them:
// "coalesce(cast(<alias>.Cancel as text), '') not in ('Y', 'y')", for reads that test every line of
// a year, where citext would lower each mark and the 'Y' to compare them.
QString liveRowOnText(QAnyStringView alias = {});
// "coalesce(<alias>.Cancel, '') = 'Y'": the cancelled rows.
QString cancelledRow(QAnyStringView alias = {});

// "coalesce(<alias>.Active, '') <> 'N'": rows not withdrawn (students, placements, heads ...).
QString activeRow(QAnyStringView alias = {});
// The rows of activeRow() compared on text, lowered as citext compares:
// "lower(coalesce(cast(<alias>.Active as text), '')) <> 'n'", for a new session's first
// statements (the start-up's), which then need not load citext's operators.
QString activeRowOnText(QAnyStringView alias = {});
// "coalesce(<alias>.Active, '') = 'N'": the withdrawn rows.
QString inactiveRow(QAnyStringView alias = {});

} // namespace vx
