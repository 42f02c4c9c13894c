/*
 * Binds two hostel fee reports to the grouped report template. The constructors set the columns
 * and then call finishLoad, and innerQuery supplies the rows from the HostelLists functions with
 * the template's level conditions passed through unchanged.
 */
#include "hostel/HostelFeeReports.h"

#include "hostel/HostelLists.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/Lookups.h"

#include <QDateEdit>

namespace vx::hostel {

namespace {

GroupedReport::Options feeReportOptions()
{
    GroupedReport::Options o;
    o.hasKeys = false;
    o.fieldListWidth = 7590;
    return o;
}

} // namespace

frmHostelFeesCollectionRpt::frmHostelFeesCollectionRpt(QWidget* parent)
    : GroupedReport(parent, "frmHostelFeesCollectionRpt", "Hostel Fees Collection Report", feeReportOptions())
{
    // The date boxes are null until this call sets them, and both clearMember and innerQuery use
    // them without a test, so it has to come first.
    addDateRange(dtpFromDate, dtpToDate);
    setColumns(hostelCollectionColumns());
    finishLoad();
}

void frmHostelFeesCollectionRpt::clearMember()
{
    // Both ends on today make a range of one day, since the query includes the last day.
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
}

BoundSql frmHostelFeesCollectionRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    return hostelCollectionRows(school::sessionContext(), dtpFromDate->date(), dtpToDate->date(), levelSql, levelValues);
}

QString frmHostelFeesCollectionRpt::heading() const
{
    return mainHeading();
}

frmHostelFeesPendingRpt::frmHostelFeesPendingRpt(QWidget* parent)
    : GroupedReport(parent, "frmHostelFeesPendingRpt", "Hostel Fees Pending Report",
                    feeReportOptions())
{
    setColumns(hostelPendingColumns());
    finishLoad();
}

BoundSql frmHostelFeesPendingRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    return hostelPendingRows(school::sessionContext(), levelSql, levelValues);
}

QString frmHostelFeesPendingRpt::heading() const
{
    return mainHeading();
}

} // namespace vx::hostel
