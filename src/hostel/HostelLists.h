#pragma once
// The hostel and activity lists of the working year for the grouped report template: hostel fees
// collected between two dates, what residents still owe, and the residents and participants with
// their dues. The level conditions on the placement row e
// go after the statement's " where 1 = 1", their values after its own.
#include "db/LookupQueries.h"
#include "db/ReportColumns.h"
#include "school/ComerListRows.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace vx::hostel {

// Hostel receipts dated between the two days (both included), not cancelled, on periods of the
// year, for students placed in the year; PaidAmount per group.
ReportColumns hostelCollectionColumns();
BoundSql hostelCollectionRows(const school::SessionContext& session, const QDate& from, const QDate& to,
                              const QString& levelSql, const QVariantList& levelValues);

// Per resident and period: the period's amount when the stay (same room and year, not marked
// relieved) began on or before its entry date, less the year's valid payments on it; groups
// whose balance is not zero. Periods yet to come count.
ReportColumns hostelPendingColumns();
BoundSql hostelPendingRows(const school::SessionContext& session, const QString& levelSql,
                           const QVariantList& levelValues);

// The hostel and activity registers as the enrolment list reads them (school/ComerListRows.h),
// narrowed by room or activity.
school::ComerListSource hostelComerSource();
school::ComerListSource activityComerSource();
// The resident and participant lists' columns: the student, room or activity and dates; dues,
// paid less discount, discount and the balance.
ReportColumns hostelComerColumns();
ReportColumns activityComerColumns();
// The rooms and the activities by name, with their ids, for the lists' filters.
QSqlQuery roomNames(QSqlDatabase db);
QSqlQuery activityNames(QSqlDatabase db);

} // namespace vx::hostel
