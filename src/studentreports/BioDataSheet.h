#pragma once
// One student's bio-data sheet as rows of four text cells: personal details, placement, the
// working year's school-fee dues, collections and pending fees, bus, days of absence and exam
// marks, each part under a heading row (SNo 1000).
#include "receipts/DuesRule.h"
#include "db/LookupQueries.h"
#include "school/SessionContext.h"

namespace vx::studentreports {

struct BioDataCaptions {
    QString className;   // the class level's caption
    QString sectionName; // the section level's caption
};

// Rows SNo, Detail1 .. Detail4 in the sheet's order.
BoundSql bioDataRows(qint64 studentNo, const school::SessionContext& ctx, const BioDataCaptions& captions,
                     const school::BookFeeFilter& filter);

} // namespace vx::studentreports
