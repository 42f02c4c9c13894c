#pragma once
// The attendance report's list: per placement of the working year and working day of a range,
// each period's code (A absent, L leave, HOLIDAY, else P) and the day's absent and leave
// periods, for the grouped report template; groups without an absence are left out. TOTAL is
// the share of the group's absent periods in its days.
#include "db/LevelFilter.h"
#include "db/LookupQueries.h"
#include "db/PeriodColumns.h"
#include "db/ReportColumns.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QSqlDatabase>
#include <utility>

namespace vx::attendance {

// The caption of the absence share.
inline const QString kAbsenteeTotal = QStringLiteral("Total");

// WorkingDay, StudentNo, StudentName, RollNo and the shown levels above the class (level number
// and caption); after the class and section the periods and Total.
ReportColumns absenteeListColumns(const QList<AttendancePeriod>& periods,
                                  const QList<std::pair<int, QString>>& upperLevels);

// The rows as y, the level conditions after " where"'s own; each absent or leave period a share
// of the day, or one period with byPeriod. The periods are checked to have their columns first.
BoundSql absenteeListRows(QSqlDatabase db, const school::SessionContext& session, const QDate& from, const QDate& to,
                          bool byPeriod, const QList<AttendancePeriod>& periods, const QString& levelSql,
                          const QVariantList& levelValues);

// With only Total ticked: one group per student name.
QStringList absenteeListGroup(const QStringList& tickedCaptions);

} // namespace vx::attendance
