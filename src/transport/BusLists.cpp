/*
 * Builds the SQL and the column descriptions behind the bus reports: collections, pending balances
 * and the list of bus users. For the first two, one function returns the inner query with its
 * values and another describes the fields and sums over it, read through the alias y, so the
 * column names must agree on both sides. Placeholders are positional: the value lists must follow
 * the order of the question marks in the finished text, with the caller's level values last.
 */
#include "transport/BusLists.h"

#include "db/Levels.h"
#include "db/RowFragments.h"
#include "school/BusDues.h"
#include "db/Sql.h"
#include "school/RowFragments.h"

namespace vx::transport {

namespace {

// The names of the period's bus and area, looked up only when a ticked field shows them.
const QString kBusName = QStringLiteral("(select BusName from BusMaster where Busid = p.Busid order by BusName limit 1)");
// The alias p is the period joined by kPeriodOf, so a query using this text must include that
// join. The limit matters because a scalar subquery returning two rows would fail.
const QString kAreaName =
    QStringLiteral("(select AreaName from AreaMaster where Areaid = p.Areaid order by AreaName limit 1)");

// Adds the class and section names as gc and gs. It refers to e, so it must come after the join of
// StudentEduDet.
QString levelJoins()
{
    return levelNameJoinSql(QStringLiteral("gc"), QStringLiteral("e.ClassID"))
         + levelNameJoinSql(QStringLiteral("gs"), QStringLiteral("e.SectionID")) + QLatin1Char(' ');
}

// The first period row of each id of the year (an id names one bus, area and entry date; a year's
// rows pay periods of that year), joined by hash. Value: the year.
const QString kPeriodOf = QStringLiteral(
    "join (select distinct on (BusFeesid) BusFeesid, Busid, Areaid, BusFeesName, EntryDate, FeesAmount "
    "  from BusFeesPeriod where Studyyearid = ? order by BusFeesid, Busid, Areaid) as p on p.BusFeesid = %1 ");

} // namespace

ReportColumns busCollectionColumns()
{
    ReportColumns c;
    c.fields = {{QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
                {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
                {QStringLiteral("BusName"), QStringLiteral("BusName")},
                {QStringLiteral("AreaName"), QStringLiteral("AreaName")},
                {QStringLiteral("BusFeesid"), QStringLiteral("BusFeesid")},
                ReportField::date(QStringLiteral("EntryDate"), QStringLiteral("cast(y.entrydate as date)")),
                {QStringLiteral("TranNo"), QStringLiteral("TranNo")},
                ReportField::date(QStringLiteral("TranDate"), QStringLiteral("cast(y.trandate as date)"))};
    c.defaultAlias = QStringLiteral("StudentName");
    c.values = {{QStringLiteral("PaidAmount"), QStringLiteral("sum(y.paidamount)")}};
    return c;
}

// Amounts are net of discount: a payment of 500 with a discount of 50 counts 450. The bus and area
// names are subqueries on p.Busid and p.Areaid, which is why both columns must stay in the group
// by.
BoundSql busCollectionRows(const school::SessionContext& session, const QDate& from, const QDate& to,
                           const QString& levelSql, const QVariantList& levelValues)
{
    const int year = session.studyYearId;
    // In the order of the text: enrolment year, period year, from, the day after to, payment year.
    // The upper bound is exclusive, so a to of 31 March becomes "before 1 April" and takes in
    // payments at any time on the 31st.
    const QVariantList v{year, year, from, to.addDays(1), year};
    // per student, receipt and period; a period whose amount is not above zero is left out
    const QString sql = ((QStringLiteral(
        "select c.StudentNo as studentno, e.StudentName as studentname, %1 as busname, %2 as areaname, "
        "  c.BusFeesid as busfeesid, p.EntryDate as entrydate, c.BusTranno as tranno, c.BusTrandate as trandate, "
        "  gc.StGroupDetName as classname, gs.StGroupDetName as sectionname, "
        "  sum(c.FeesAmount - coalesce(c.Discount, 0)) as paidamount "
        "from BusFeesCollection as c "
        "join StudentEduDet as e on e.StudentNo = c.StudentNo and e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(" "
        "join StudentDetail as sd on sd.StudentNo = e.StudentNo and ") + activeRow("sd") + QStringLiteral(" ")))
                              .arg(kBusName, kAreaName)
                      + kPeriodOf.arg(QStringLiteral("c.BusFeesid")) + levelJoins()
                      + QStringLiteral(
                            "where c.BusTrandate >= ? and c.BusTrandate < ? and c.Studyyearid = ? "
                            "  and ") + school::liveRow("c") + QStringLiteral(" ")
                      + levelSql
                      + QStringLiteral(
                            " group by c.StudentNo, c.BusTranno, c.BusTrandate, c.BusFeesid, e.StudentName, p.Busid, "
                            "  p.Areaid, p.EntryDate, e.Yearid, e.SemesterID, e.DepartmentID, e.ClassID, e.SectionID, "
                            "  gc.StGroupDetName, gs.StGroupDetName "
                            "having sum(p.FeesAmount) > 0");
    // levelSql closes the where clause and nothing after it has a placeholder, so its values go
    // last.
    return {sql, v + levelValues};
}

// The aliases of the bus, area, period name and entry date are compared by name in busPeriodShown;
// renaming one means changing it there too.
ReportColumns busPendingColumns()
{
    ReportColumns c;
    c.fields = {{QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
                {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
                {QStringLiteral("BusName"), QStringLiteral("BusName")},
                {QStringLiteral("AreaName"), QStringLiteral("AreaName")},
                {QStringLiteral("BusFeesName"), QStringLiteral("BusFeesName")},
                ReportField::date(QStringLiteral("EntryDate"), QStringLiteral("cast(y.entrydate as date)"))};
    c.defaultAlias = QStringLiteral("StudentName");
    c.values = {{QStringLiteral("Balance"), QStringLiteral("sum(y.balance)")}};
    // an over-paid group shows with its negative balance; a settled one not at all
    c.having = QStringLiteral("sum(y.balance) <> 0");
    return c;
}

// Finds balances by adding signed amounts: dues count plus, payments and concessions minus, so
// 1000 owed, 600 paid and 100 conceded leave 300. FeesAmount is taken off in full, its discount
// included: a payment of 600 with a discount of 50 still settles 600.
BoundSql busPendingRows(const school::SessionContext& session, const QDate& asOf, const QString& levelSql,
                        const QVariantList& levelValues, bool perPeriod)
{
    const int year = session.studyYearId;
    // An exclusive bound again: as of 30 June, periods with an entry date before 1 July count,
    // whatever time of day the date carries.
    const QDate dayAfter = asOf.addDays(1);
    QVariantList v{year, dayAfter};
    // periods of the year due by the date, owed once each; the year's payments and concessions
    // on those periods, whatever their own date (a year's payment pays a period of that year)
    QString amounts = QStringLiteral("select o.sno, o.pid, o.amt from (")
                    + school::busOwedSql(true, QString(), QStringLiteral("c.Studyyearid = ? and b.EntryDate < ?"))
                    + QStringLiteral(") as o ");
    for (const char* table : {"BusFeesCollection", "BusFeesConcession"}) {
        // It has to be union all: two equal payments on one period are identical rows, and a plain
        // union would merge them into one.
        amounts += (QStringLiteral(
                       "union all select c.StudentNo, c.BusFeesid, -c.FeesAmount from %1 as c "
                       "where ") + school::liveRow("c") + QStringLiteral(" and c.Studyyearid = ? "
                       "  and c.BusFeesid in (select BusFeesid from BusFeesPeriod where Studyyearid = ? and EntryDate < ?) "))
                       .arg(QLatin1String(table));
        // These match the question marks of the branch just added: the row's year, the period's
        // year and the date bound. Text and values must grow together in this loop.
        v << year << year << dayAfter;
    }
    // a period without an amount never counts; the amounts named and placed, the report
    // summing them per group of the ticked fields
    const QString students = QStringLiteral(
        "join StudentEduDet as e on e.StudentNo = x.sno and e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(" "
        "join StudentDetail as sd on sd.StudentNo = e.StudentNo and ") + activeRow("sd") + QStringLiteral(" ");
    QString sql;
    // Both shapes return the same column names, so the report can read either. Per period, each
    // signed amount stays a row and the report's sum nets them. Otherwise the inner query nets
    // them per student and the period columns are typed nulls. Both end in a where clause, so that
    // levelSql can be appended as a further condition.
    if (perPeriod) {
        sql = QStringLiteral(
                  "select x.sno as studentno, x.pid as busfeesid, e.StudentName as studentname, %1 as busname, "
                  "  %2 as areaname, p.BusFeesName as busfeesname, p.EntryDate as entrydate, "
                  "  gc.StGroupDetName as classname, gs.StGroupDetName as sectionname, x.amt as balance "
                  "from (%3) as x ")
                  .arg(kBusName, kAreaName, amounts)
            + kPeriodOf.arg(QStringLiteral("x.pid")) + students + levelJoins()
            + QStringLiteral("where p.FeesAmount > 0 ");
    } else {
        // no period field ticked: each student's amounts summed before he is named and placed
        sql = QStringLiteral(
                  "select x.sno as studentno, cast(null as int) as busfeesid, e.StudentName as studentname, "
                  "  cast(null as text) as busname, cast(null as text) as areaname, cast(null as text) as busfeesname, "
                  "  cast(null as timestamp) as entrydate, gc.StGroupDetName as classname, "
                  "  gs.StGroupDetName as sectionname, x.bal as balance "
                  "from (select x.sno, sum(x.amt) as bal from (%1) as x ")
                  .arg(amounts)
            + kPeriodOf.arg(QStringLiteral("x.pid"))
            + QStringLiteral("where p.FeesAmount > 0 group by x.sno) as x ") + students + levelJoins()
            + QStringLiteral("where true ");
    }
    // One year for the period join and one for the enrolment join, which come in that order in
    // both shapes.
    v << year << year;
    return {sql + levelSql, v + levelValues};
}

// Decides the perPeriod argument of busPendingRows: one ticked bus, area, period name or entry
// date is enough for true, and an empty list gives false. A field of the period missed here would
// show the nulls of the summed shape.
bool busPeriodShown(const QStringList& tickedAliases)
{
    bool perPeriod = false;
    for (const QString& alias : tickedAliases)
        perPeriod = perPeriod || alias == QLatin1String("BusName") || alias == QLatin1String("AreaName")
                 || alias == QLatin1String("BusFeesName") || alias == QLatin1String("EntryDate");
    return perPeriod;
}

// Supplies the table and column names with which the shared list query works on the bus side. The
// name joins need Busid and Areaid under the alias b. Being left joins, they keep a row whose bus
// or area has no master entry, with a null name.
school::ComerListSource busComerSource()
{
    school::ComerListSource s;
    s.enrolments = QStringLiteral("BusComer");
    s.studentNo = QStringLiteral("b.StudentNo");
    s.studentNoColumn = QStringLiteral("StudentNo");
    s.masters = {QStringLiteral("Busid"), QStringLiteral("Areaid")};
    s.periodMasters = {QStringLiteral("Busid"), QStringLiteral("Areaid")};
    s.joined = QStringLiteral("DateofJoin");
    s.relieveDate = QStringLiteral("CancelDate");
    s.relievedFlag = QStringLiteral("Cancel");
    s.singleTrip = QStringLiteral("SingleTrip");
    s.periods = QStringLiteral("BusFeesPeriod");
    s.periodId = QStringLiteral("BusFeesid");
    s.paid = QStringLiteral("BusFeesCollection");
    s.paidPeriodId = QStringLiteral("BusFeesid");
    s.conceded = QStringLiteral("BusFeesConcession");
    s.concededPeriodId = QStringLiteral("BusFeesid");
    s.nameColumns = QStringLiteral("bm.BusName as busname, am.AreaName as areaname");
    s.nameJoins = QStringLiteral(" left join BusMaster as bm on bm.Busid = b.Busid "
                                 "left join AreaMaster as am on am.Areaid = b.Areaid ");
    s.names = {QStringLiteral("busname"), QStringLiteral("areaname")};
    // Each filter looks up ids by name, so its placeholder takes the name and not an id.
    s.masterFilters = {{QStringLiteral("Busid"), QStringLiteral("select Busid from BusMaster where BusName = ?")},
                       {QStringLiteral("Areaid"), QStringLiteral("select Areaid from AreaMaster where AreaName = ?")}};
    return s;
}

// The two dates are given both as DD/MM/YYYY text and as the raw column, since the text would sort
// by day first: 02/01/2025 would come before 15/12/2024.
ReportColumns busComerColumns()
{
    ReportColumns c;
    c.fields = {{QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
                {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
                {QStringLiteral("ContactNo1"), QStringLiteral("ContactNo1")},
                {QStringLiteral("BusName"), QStringLiteral("BusName")},
                {QStringLiteral("AreaName"), QStringLiteral("AreaName")},
                {QStringLiteral("DateofJoin"), QStringLiteral("DateofJoin"),
                 QStringLiteral("to_char(y.joined, 'DD/MM/YYYY')"), QStringLiteral("y.joined"), {}},
                {QStringLiteral("RelieveDate"), QStringLiteral("RelieveDate"),
                 QStringLiteral("to_char(y.relieved, 'DD/MM/YYYY')"), QStringLiteral("y.relieved"), {}}};
    c.defaultAlias = QStringLiteral("StudentName");
    // With 1200 due, 700 paid and 200 conceded, the balance is 300.
    c.values = {{QStringLiteral("FeesAmount"), QStringLiteral("sum(y.feesamount)")},
                {QStringLiteral("FeesPaid"), QStringLiteral("sum(y.feespaid)")},
                {QStringLiteral("FeesConcession"), QStringLiteral("sum(y.feesconcession)")},
                // the sums above again (the server keeps one state for each): no fourth sum a group
                {QStringLiteral("Balance"), QStringLiteral("sum(y.feesamount) - sum(y.feespaid) - sum(y.feesconcession)")}};
    return c;
}

// The id as second sort key keeps buses of the same name in a steady order.
QSqlQuery busNames(QSqlDatabase db)
{
    return execQuery(db, QStringLiteral("select BusName, Busid from BusMaster order by BusName, Busid"));
}

QSqlQuery areaNames(QSqlDatabase db)
{
    return execQuery(db, QStringLiteral("select AreaName, Areaid from AreaMaster order by AreaName, Areaid"));
}

} // namespace vx::transport
