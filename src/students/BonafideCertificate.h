#pragma once
// The bonafide certificate: the student's particulars of the working year in TempBono (photo
// bytes included) and his open dues in TempFeesDet, work tables of the main connection that the
// report file Bonofide.rpt reads.
#include "collection/CollectionContext.h"
#include "collection/DuesRule.h"
#include <QSqlDatabase>

namespace vx::students {

inline constexpr const char* kBonafideReport = "Bonofide.rpt";

// Builds both work tables for the student (one TempBono row per placement of the year, none
// without one; a withdrawn student too). Reads only shared tables.
void buildBonafideTables(QSqlDatabase db, qint64 studentNo, const collection::CollectionContext& context,
                         const collection::FeeFilter& filter);

} // namespace vx::students
