#pragma once
// The grouped lists of the working year's school fees: the receipts between two dates (and each
// fee row's amount, payment and balance), what is pending as of a day, and every due with what
// was paid, discounted and left (and the per-student fee and bus position as of a day). Rows
// for the grouped report template: the level conditions on the placement row e go after the
// statement's " where 1 = 1", their values after its own.
#include "db/LevelFilter.h"
#include "db/LookupQueries.h"
#include "db/ReportColumns.h"
#include "feereports/FeeReportSql.h"
#include "school/SessionContext.h"

#include <QDate>

namespace vx::feereports {

// The collection list: receipts dated between from and to, net of discount, per receipt line.
ReportColumns collectionListColumns();
BoundSql collectionListRows(const school::SessionContext& session, const QDate& from, const QDate& to,
                            const school::BookFeeFilter& filter, const QString& levelSql, const QVariantList& levelValues);
// Its fees detail view, a whole statement: per student, fee and term of the active placements
// the amount, what was paid and the balance; pendingOnly keeps the groups with a balance.
BoundSql feesDetailRows(const school::SessionContext& session, const school::BookFeeFilter& filter,
                        const LevelChoices& levels, bool pendingOnly);

// The pending list: fee rows dated before asOf less the payments on them, groups above 0.
ReportColumns pendingListColumns();
BoundSql pendingListRows(const school::SessionContext& session, const QDate& asOf, const school::BookFeeFilter& filter,
                         const QString& levelSql, const QVariantList& levelValues);

// The due list: every live fee row of the active placements with what was paid, discounted and
// left.
ReportColumns dueListColumns();
BoundSql dueListRows(const school::SessionContext& session, const school::BookFeeFilter& filter,
                     const QString& levelSql, const QVariantList& levelValues);
// Its all report, a whole statement under a two-row caption ("Group~Column"): per student the
// school-fee and bus-fee position as of asOf.
BoundSql feePositionRows(const school::SessionContext& session, const QDate& asOf, const LevelChoices& levels);

} // namespace vx::feereports
