#pragma once
// Hand-typed attendance summaries, one per student (ManualAttendDetail): the percentage of the
// attended hours and the save.
#include "school/SessionContext.h"

#include <QString>

namespace vx::attendance {

// attended / total * 100 as "#0.00" (half away from zero); empty unless both are plain whole or
// decimal numbers above 0.
QString manualPercentage(const QString& total, const QString& attended);

struct ManualSummary {
    qint64 studentNo = 0;  // 0: no student looked up
    QString yearName;
    QString semester;
    QString total;     // "Total Hrs" as typed
    QString attended;  // "Attend Hrs" as typed
};

// The student's name when placed in the working year; empty otherwise.
QString manualSummaryStudent(const school::SessionContext& session, qint64 studentNo);

// Inserts the summary with the percentage computed from its boxes. Refused for a student not
// placed in the working year ("Please Select Valid Student No"); a second summary of a student
// is refused by the table's unique key.
void saveManualSummary(const school::SessionContext& session, const ManualSummary& summary);

} // namespace vx::attendance
