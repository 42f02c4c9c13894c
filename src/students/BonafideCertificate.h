#pragma once
// The bonafide certificate: the student's particulars of the working year in TempBono (photo
// bytes included) and his open dues in TempFeesDet, work tables of the main connection that the
// report file Bonofide.rpt reads.
#include "receipts/CollectionContext.h"
#include "receipts/DuesRule.h"

namespace vx::students {

inline constexpr const char* kBonafideReport = "Bonofide.rpt";

// Builds both work tables for the student (one TempBono row per placement of the year, none
// without one; a withdrawn student too). Reads only shared tables.
void buildBonafideTables(qint64 studentNo, const receipts::CollectionContext& context,
                         const school::BookFeeFilter& filter);

} // namespace vx::students
