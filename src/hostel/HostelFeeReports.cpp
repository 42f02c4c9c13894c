#include "hostel/HostelFeeReports.h"

#include "core/Globals.h"
#include "db/HostelStudents.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/RowFragments.h"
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

// The fields both reports offer before their own.
QList<ReportField> periodFields()
{
    return {{QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
            {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
            {QStringLiteral("RoomNo"), QStringLiteral("RoomNo")},
            {QStringLiteral("RoomName"), QStringLiteral("RoomName")},
            {QStringLiteral("HostelFeesid"), QStringLiteral("HostelFeesid")},
            ReportField::date(QStringLiteral("EntryDate"))};
}

// The columns every row of the two reports carries: the student's placement e of the year and
// the period b with its room.
QString placementColumns()
{
    return QStringLiteral("e.StudentName as studentname, r.RoomNo as roomno, r.RoomName as roomname, "
                          "cast(b.EntryDate as date) as entrydate, %1 as classname, %2 as sectionname")
        .arg(levelNameByIdSql(QStringLiteral("e.ClassID")), levelNameByIdSql(QStringLiteral("e.SectionID")));
}

QString placementJoins()
{
    return QStringLiteral("join StudentEduDet as e on e.StudentNo = x.studentno and e.Studyyearid = ? "
                          "join HostelFeesPeriod as b on b.HostelFeesid = x.hostelfeesid and b.Studyyearid = ? "
                          "left join HostelRooms as r on r.Roomid = b.Roomid ");
}

} // namespace

frmHostelFeesCollectionRpt::frmHostelFeesCollectionRpt(QWidget* parent)
    : GroupedReport(parent, "frmHostelFeesCollectionRpt", "Hostel Fees Collection Report", feeReportOptions())
{
    addDateRange(dtpFromDate, dtpToDate);
    QList<ReportField> fields = periodFields();
    fields << ReportField{QStringLiteral("TranNo"), QStringLiteral("TranNo")} << ReportField::date(QStringLiteral("TranDate"));
    setFields(fields, QStringLiteral("StudentName"));
    setValues({{QStringLiteral("PaidAmount"), QStringLiteral("cast(sum(y.paidamount) as numeric(15,2))")}});
    finishLoad();
}

void frmHostelFeesCollectionRpt::clearMember()
{
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
}

BoundSql frmHostelFeesCollectionRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    const int year = gStudyYearId.toInt();
    // receipt days compare with the day after the last one, so the stored timestamps need no cast
    const QString sql = (QStringLiteral(
        "select x.studentno, x.tranno, x.trandate, x.hostelfeesid, %1, sum(x.paid) as paidamount "
        "from (select StudentNo as studentno, HostelTranno as tranno, cast(HostelTrandate as date) as trandate, "
        "        HostelFeesid as hostelfeesid, FeesAmount as paid "
        "      from HostelFeesCollection "
        "      where HostelTrandate >= ? and HostelTrandate < ? and ") + school::liveRow() + QStringLiteral(" and Studyyearid = ?) as x "
        "%2"
        "where 1 = 1 %3 "
        "group by x.studentno, x.tranno, x.trandate, x.hostelfeesid, e.StudentName, r.RoomNo, r.RoomName, b.EntryDate, "
        "  e.ClassID, e.SectionID "
        "having sum(b.FeesAmount) > 0"))
                            .arg(placementColumns(), placementJoins(), levelSql);
    return {sql, QVariantList{dtpFromDate->date(), dtpToDate->date().addDays(1), year, year, year} + levelValues};
}

QString frmHostelFeesCollectionRpt::heading() const
{
    return mainHeading();
}

frmHostelFeesPendingRpt::frmHostelFeesPendingRpt(QWidget* parent)
    : GroupedReport(parent, "frmHostelFeesPendingRpt", "Hostel Fees Pending Report",
                    feeReportOptions())
{
    setFields(periodFields(), QStringLiteral("StudentName"));
    setHaving(QStringLiteral("sum(y.balance) <> 0"));
    setValues({{QStringLiteral("Balance"), QStringLiteral("cast(sum(y.balance) as numeric(15,2))")}});
    finishLoad();
}

BoundSql frmHostelFeesPendingRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    const int year = gStudyYearId.toInt();
    const QString sql = (QStringLiteral(
        "select x.studentno, x.hostelfeesid, %1, sum(x.amount) as balance "
        "from (select %4 as studentno, p.HostelFeesid as hostelfeesid, p.FeesAmount as amount "
        "      from HostelFeesPeriod as p join HostelComers as c on c.Roomid = p.Roomid and c.Studyyearid = p.Studyyearid "
        "      where coalesce(c.Relieved, '') <> 'Y' and c.DOJ <= p.EntryDate and p.Studyyearid = ? "
        "      union all "
        "      select StudentNo, HostelFeesid, -FeesAmount from HostelFeesCollection "
        "      where ") + school::liveRow() + QStringLiteral(" and Studyyearid = ?) as x "
        "%2"
        "where 1 = 1 %3 "
        "group by x.studentno, x.hostelfeesid, e.StudentName, r.RoomNo, r.RoomName, b.EntryDate, e.ClassID, e.SectionID "
        "having sum(b.FeesAmount) > 0"))
                            .arg(placementColumns(), placementJoins(), levelSql,
                                 hostelComerStudentNoSql(QStringLiteral("c")));
    return {sql, QVariantList{year, year, year, year} + levelValues};
}

QString frmHostelFeesPendingRpt::heading() const
{
    return mainHeading();
}

} // namespace vx::hostel
