#pragma once
// The cross-tab of the all-fees collection report: one row per student (name, class, section)
// and study year, one column per term and fee, per fee or per term, and a total; no row is
// dropped.
#include "db/CrossTab.h"
#include "feereports/CollectedFees.h"

namespace vx::feereports {

enum class CollectionColumns { TermAndFee, Fee, Term };

struct CollectionBuild {
    CollectionRequest request;
    bool allStudent = false; // every due of the working year's students instead of the receipts
    CollectionColumns columns = CollectionColumns::TermAndFee;
};

// Leading cells "SNo, StudentNo, StudentName, Class, Section, StudyYearid", rows by class id,
// section id, name and year.
CrossTabResult collectionTable(const QList<CollectionRow>& rows, CollectionColumns columns);
CrossTabResult buildCollectionTable(QSqlDatabase db, const CollectionBuild& build);

} // namespace vx::feereports
