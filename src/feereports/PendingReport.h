#pragma once
// The cross-tabs of the all-fees pending report: the open dues of PendingDues.h under their
// base rows, one amount column per term and fee (one year or all years) or per fee kind (the
// SMS view and the summary), rows per student or per class and section.
#include "db/CrossTab.h"
#include "feereports/PendingDues.h"

#include <optional>

namespace vx::feereports {

enum class PendingView {
    Year,     // term and fee columns of one study year
    AllYears, // the same per student and study year
    Sms,      // fee-kind columns per student with the contact number
    Summary,  // fee-kind columns per class and section
};

struct PendingBuild {
    PendingRequest request;
    PendingView view = PendingView::Year;
    bool classWise = false;        // rows per class and section (term and fee views)
    bool classAndSectionShown = true;
    std::optional<Money> minTotal; // rows below it go (term and fee views)
};

// Leading cells: Year "SNo, StudentNo, StudentName, Class, Section, AdmissionNo"; AllYears the
// same and "Studyyear"; Sms and Summary "StudentNo, StudentName, Class, Section, ContactNo1".
// Rows whose total is 0 are dropped.
CrossTabResult buildPendingTable(QSqlDatabase db, const PendingBuild& build);

// The students with a balance in the one-year view per student (every head and term of the
// request's kinds): the students the report lists, in its order.
QList<qint64> pendingStudents(QSqlDatabase db, const PendingRequest& request);

// The newest study year (by its first day, then id): the report's year when none is chosen;
// 0 without a year.
int newestStudyYear(QSqlDatabase db);

// The column of a fee kind in the SMS view and the summary.
QString pendingKindText(const QString& code);

} // namespace vx::feereports
