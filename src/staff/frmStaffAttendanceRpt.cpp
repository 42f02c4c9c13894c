/*
 * Runs the grouped report over stored staff absence days, with rows and title both taken from the
 * same two date boxes so that they cover the same range.
 */
#include "staff/frmStaffAttendanceRpt.h"

#include "staff/StaffReports.h"

#include <QDateEdit>
#include <QListWidget>

namespace vx::staff {

namespace {

GroupedReport::Options attendanceReportOptions()
{
    GroupedReport::Options o;
    o.groupByMode = true;
    o.alwaysGrouped = true;
    o.levelFrames = false;
    o.fieldListWidth = 7500;
    return o;
}

} // namespace

frmStaffAttendanceRpt::frmStaffAttendanceRpt(QWidget* parent)
    : GroupedReport(parent, "frmStaffAttendanceRpt", "Staff Attendance Report", attendanceReportOptions())
{
    addDateRange(dtpFromDate, dtpToDate);
    setColumns(staffAbsenceColumns());
    finishLoad();
}

void frmStaffAttendanceRpt::clearMember()
{
    // Both ends go back to today, so a cleared report covers a single day.
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
}

BoundSql frmStaffAttendanceRpt::innerQuery(const QString& /*levelSql*/, const QVariantList& /*levelValues*/) const
{
    return staffAbsenceRows(dtpFromDate->date(), dtpToDate->date());
}

QStringList frmStaffAttendanceRpt::memberGroup() const
{
    bool onlyTotal = true;
    // The last list entry is left out of the test: with four entries only 0 to 2 are checked, so
    // ticking entry 3 alone still passes true to staffAbsenceGroup. An empty list passes true as
    // well.
    for (int i = 0; i + 1 < lstView->count(); ++i)
        onlyTotal = onlyTotal && lstView->item(i)->checkState() != Qt::Checked;
    return staffAbsenceGroup(onlyTotal);
}

QString frmStaffAttendanceRpt::heading() const
{
    return QStringLiteral(" Staff Attendance Report From date :%1 To Date :%2")
        .arg(dtpFromDate->date().toString(QStringLiteral("dd/MM/yyyy")),
             dtpToDate->date().toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace vx::staff
