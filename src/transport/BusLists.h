#pragma once
// The bus lists of the working year for the grouped report template: fees received between two
// dates, what students owe as of a date, and the bus users with their dues. The level conditions on the placement row e go
// after the statement's own conditions, their values after its own.
#include "db/LookupQueries.h"
#include "db/ReportColumns.h"
#include "school/ComerListRows.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

namespace vx::transport {

// Bus fees received between the two days (both included), net of each line's discount, per
// student, receipt and period; a period whose amount is not above zero is left out.
ReportColumns busCollectionColumns();
BoundSql busCollectionRows(const school::SessionContext& session, const QDate& from, const QDate& to,
                           const QString& levelSql, const QVariantList& levelValues);

ReportColumns busPendingColumns();
// The amounts owed and paid per student and period as of asOf, named (one row per due, payment
// and concession; the report sums them); without perPeriod one row a student, its balance summed
// and the period columns null.
BoundSql busPendingRows(const school::SessionContext& session, const QDate& asOf, const QString& levelSql,
                        const QVariantList& levelValues, bool perPeriod = true);
// Whether a ticked field shows the period (bus, area, period name or date).
bool busPeriodShown(const QStringList& tickedAliases);

// The bus register as the enrolment list reads it (school/ComerListRows.h), narrowed by bus and
// area.
school::ComerListSource busComerSource();
// The bus user list's columns: the student, bus, area and dates; dues, payments, concessions and
// the balance.
ReportColumns busComerColumns();
// The buses and the areas by name, with their ids, for the list's filters.
QSqlQuery busNames(QSqlDatabase db);
QSqlQuery areaNames(QSqlDatabase db);

} // namespace vx::transport
