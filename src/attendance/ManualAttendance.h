#pragma once
// Hand-typed attendance summaries, one per student (ManualAttendDetail): the percentage of the
// attended hours and the save.
#include "school/SessionContext.h"

#include <QString>
#include <QStringList>
#include <optional>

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

struct SummaryStudent {
    QString name;
    QStringList levelNames; // per level 1..5 the placement's entry name
};

// The student's placement in the working year, or nothing.
std::optional<SummaryStudent> manualSummaryStudent(const school::SessionContext& session, qint64 studentNo);

inline const QString kSummaryExists =
    QStringLiteral("This student already has a summary: a saved summary cannot be changed");

// Inserts the summary with the percentage computed from its boxes. Refused for a student not
// placed in the working year ("Please Select Valid Student No"), hours that are not plain
// numbers of at most 8 whole digits and 4 decimals ("Invalid Total Hrs" above 0, "Invalid
// Attend Hrs" 0 or more), a percentage beyond its column ("Invalid Percentage") and a student
// who has a summary already (kSummaryExists).
void saveManualSummary(const school::SessionContext& session, const ManualSummary& summary);

} // namespace vx::attendance
