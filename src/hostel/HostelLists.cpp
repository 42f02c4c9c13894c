/*
 * Builds the SQL and the column descriptions behind the hostel and activity reports. The row
 * functions return an inner statement with its bind values, one row per student and period (and
 * receipt, for collections); the column functions then aggregate those rows under the alias y. So
 * a name read as y.something must be an output column of the matching inner statement.
 * Placeholders are positional, which ties the order of each value list to the order of the SQL
 * fragments. The two comer sources hold no statement of their own, only the table and column names
 * from which the enrolment list is built.
 */
#include "hostel/HostelLists.h"
#include "db/HostelStudents.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "db/SqlValues.h"
#include "school/RowFragments.h"

namespace vx::hostel {

namespace {

// The fields both reports offer before their own.
QList<ReportField> periodFields()
{
    // Each of these names must be an output column of both the collection and the pending
    // statement.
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
    // These expressions sit beside sums in grouped statements, so each column of e, r or b used
    // here must also stand in the group by of both callers. A column added here alone makes the
    // statements fail.
    return QStringLiteral("e.StudentName as studentname, r.RoomNo as roomno, r.RoomName as roomname, "
                          "cast(b.EntryDate as date) as entrydate, %1 as classname, %2 as sectionname")
        .arg(levelNameByIdSql(QStringLiteral("e.ClassID")), levelNameByIdSql(QStringLiteral("e.SectionID")));
}

QString placementJoins()
{
    // Takes two binds, both the working year, which callers place after those of their x subquery.
    // The inner joins drop rows of students without a placement in the year and rows on periods of
    // another year; the left join keeps a period whose room row is missing. The caller's subquery
    // must be named x and give studentno and hostelfeesid.
    return QStringLiteral("join StudentEduDet as e on e.StudentNo = x.studentno and e.Studyyearid = ? "
                          "join HostelFeesPeriod as b on b.HostelFeesid = x.hostelfeesid and b.Studyyearid = ? "
                          "left join HostelRooms as r on r.Roomid = b.Roomid ");
}

// Student, name, the master's name, join and relieve dates (shown dd/MM/yyyy, grouped by date);
// dues, paid less discount, discount and the balance before the discount is taken off.
ReportColumns comerColumns(const QString& masterCaption, const QString& joinedCaption)
{
    // FeesPaid, Discount and Balance add up to FeesAmount. With dues of 1000, feespaid 600 and
    // discount 100 the list shows 500 paid, 100 discount and a balance of 400.
    ReportColumns c;
    // The dates carry a separate y.joined or y.relieved beside their shown text, because as text
    // 01/12/2024 would come before 02/01/2024.
    c.fields = {{QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
                {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
                {masterCaption, masterCaption},
                {joinedCaption, joinedCaption, QStringLiteral("to_char(y.joined, 'DD/MM/YYYY')"), QStringLiteral("y.joined"), {}},
                {QStringLiteral("RelieveDate"), QStringLiteral("RelieveDate"), QStringLiteral("to_char(y.relieved, 'DD/MM/YYYY')"),
                 QStringLiteral("y.relieved"), {}}};
    c.defaultAlias = QStringLiteral("StudentName");
    // three sums a group, each kept once by the server: the differences are of those sums
    c.values = {{QStringLiteral("FeesAmount"), QStringLiteral("sum(y.feesamount)")},
                {QStringLiteral("FeesPaid"), QStringLiteral("sum(y.feespaid) - sum(y.discount)")},
                {QStringLiteral("Discount"), QStringLiteral("sum(y.discount)")},
                {QStringLiteral("Balance"), QStringLiteral("sum(y.feesamount) - sum(y.feespaid)")}};
    return c;
}

} // namespace

ReportColumns hostelCollectionColumns()
{
    ReportColumns c;
    c.fields = periodFields();
    // The receipt number and date are offered only here, as the pending rows add up several
    // receipts and have no such columns.
    c.fields << ReportField{QStringLiteral("TranNo"), QStringLiteral("TranNo")} << ReportField::date(QStringLiteral("TranDate"));
    c.defaultAlias = QStringLiteral("StudentName");
    c.values = {{QStringLiteral("PaidAmount"), QStringLiteral("cast(sum(y.paidamount) as numeric(15,2))")}};
    return c;
}

// Receipt lines are filtered by day and year in x, joined to placement and period, and summed per
// receipt and period. The having clause tests the period's own amount, not the payment, so
// receipts on a period of zero amount do not appear. The fragments go in through a single arg
// call, which keeps a percent sign inside levelSql from being read as a placeholder.
BoundSql hostelCollectionRows(const school::SessionContext& session, const QDate& from, const QDate& to,
                              const QString& levelSql, const QVariantList& levelValues)
{
    const int year = session.studyYearId;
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
    // The order follows the question marks: the two days and the year inside x, two years for
    // placementJoins, then the level values. For 1 to 31 March the bounds are 1 March and 1 April,
    // the latter excluded, so a receipt late on the 31st still counts.
    return {sql, QVariantList{from, to.addDays(1), year, year, year} + levelValues};
}

ReportColumns hostelPendingColumns()
{
    ReportColumns c;
    c.fields = periodFields();
    c.defaultAlias = QStringLiteral("StudentName");
    // Tested on the group's total, so the grouping chosen matters: 500 owed on one period and 500
    // overpaid on another cancel out when grouped by student, but both show when grouped by
    // period. Overpayments appear as negative balances.
    c.having = QStringLiteral("sum(y.balance) <> 0");
    c.values = {{QStringLiteral("Balance"), QStringLiteral("cast(sum(y.balance) as numeric(15,2))")}};
    return c;
}

// Charges enter x as positive amounts and payments as negative ones, so the sum is the balance: a
// period of 1000 with payments of 300 and 200 gives 500. It has to be union all, since a plain
// union would merge two equal payments on the same period into one. A student who joined on 10
// June is charged for a period dated 1 July but not for one dated 1 June. The coalesce lets a stay
// with a null Relieved count as current.
BoundSql hostelPendingRows(const school::SessionContext& session, const QString& levelSql,
                           const QVariantList& levelValues)
{
    const int year = session.studyYearId;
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
    // Four binds of the same year: the charges, the payments and the two in placementJoins. A year
    // condition added to any fragment needs one more here, ahead of the level values.
    return {sql, QVariantList{year, year, year, year} + levelValues};
}

school::ComerListSource hostelComerSource()
{
    school::ComerListSource s;
    s.enrolments = QStringLiteral("HostelComers");
    // The student number of HostelComers is taken through a helper expression, while the activity
    // table's column is read directly.
    s.studentNo = hostelComerStudentNoReadSql(QStringLiteral("b"));
    s.masters = {QStringLiteral("Roomid")};
    s.periodMasters = {QStringLiteral("Roomid")};
    s.joined = QStringLiteral("DOJ");
    s.relieveDate = QStringLiteral("DOR");
    s.relievedFlag = QStringLiteral("Relieved");
    s.periods = QStringLiteral("HostelFeesPeriod");
    s.periodId = QStringLiteral("HostelFeesid");
    s.paid = QStringLiteral("HostelFeesCollection");
    s.paidPeriodId = QStringLiteral("HostelFeesid");
    // The alias roomname is repeated in names below and matches the RoomName field of
    // hostelComerColumns; rename them together. The left join keeps enrolments whose room row is
    // missing.
    s.nameColumns = QStringLiteral("r.RoomName as roomname");
    s.nameJoins = QStringLiteral(" left join HostelRooms as r on r.Roomid = b.Roomid ");
    s.names = {QStringLiteral("roomname")};
    s.masterFilters = {{QStringLiteral("Roomid"),
                        QStringLiteral("select Roomid from HostelRooms where ") + sameName(QStringLiteral("RoomName"))}};
    return s;
}

school::ComerListSource activityComerSource()
{
    school::ComerListSource s;
    s.enrolments = QStringLiteral("ActivityFeesDetail");
    s.studentNo = QStringLiteral("b.StudentNo");
    s.masters = {QStringLiteral("ActivityFeesid")};
    s.periodMasters = {QStringLiteral("ActivityFeesid")};
    s.joined = QStringLiteral("DateOfJoin");
    s.relieveDate = QStringLiteral("DOR");
    s.relievedFlag = QStringLiteral("Relieved");
    s.periods = QStringLiteral("ActivityFeesPeriod");
    s.periodId = QStringLiteral("ActivityFeesPeriodid");
    s.paid = QStringLiteral("ActivityFeesCollection");
    s.paidPeriodId = QStringLiteral("ActivityFeesPeriodID");
    // The alias activityfeesname ties this to names below and to the ActivityFeesName field of
    // activityComerColumns.
    s.nameColumns = QStringLiteral("a.ActivityFeesName as activityfeesname");
    s.nameJoins = QStringLiteral(" left join ActivityFees as a on a.ActivityFeesid = b.ActivityFeesid ");
    s.names = {QStringLiteral("activityfeesname")};
    s.masterFilters = {{QStringLiteral("ActivityFeesid"), QStringLiteral("select ActivityFeesid from ActivityFees where ")
                                                              + sameName(QStringLiteral("ActivityFeesName"))}};
    return s;
}

ReportColumns hostelComerColumns()
{
    // The first argument serves as the field's name as well as its caption, so it must match the
    // source's name column; the second only labels y.joined.
    return comerColumns(QStringLiteral("RoomName"), QStringLiteral("doj"));
}

ReportColumns activityComerColumns()
{
    return comerColumns(QStringLiteral("ActivityFeesName"), QStringLiteral("DateofJoin"));
}

QSqlQuery roomNames(QSqlDatabase db)
{
    // Ordering by id after the name gives rooms of the same name a fixed order.
    return execQuery(db, QStringLiteral("select RoomName, Roomid from HostelRooms order by RoomName, Roomid"));
}

QSqlQuery activityNames(QSqlDatabase db)
{
    // There is no condition on active rows, unlike the search in ActivityRegister, so the list can
    // also be narrowed to an activity that is no longer active.
    return execQuery(db, QStringLiteral("select ActivityFeesName, ActivityFeesid from ActivityFees "
                                        "order by ActivityFeesName, ActivityFeesid"));
}

} // namespace vx::hostel
