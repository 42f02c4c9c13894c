/*
 * Builds the SQL of the student fee lists: collections, dues, and fee and bus balances side by
 * side. Nothing is run here; each rows function returns its text with the values for its ? marks,
 * in the order the marks stand in the text. Three of them pair with a columns function whose sums
 * read those rows under the alias y, while the other two give finished report columns. Date bounds
 * and the handling of discounts differ from list to list, so check them one by one before sharing
 * code.
 */
#include "feereports/StudentFeeLists.h"
#include "db/Levels.h"
#include "db/RowFragments.h"
#include "school/RowFragments.h"

namespace vx::feereports {

namespace {
QString money(const QString& e)
{
    // Rounds to two decimals; a null sum stays null.
    return QStringLiteral("cast(%1 as numeric(15,2))").arg(e);
}
} // namespace

// The expressions speak of y, so the statement around collectionListRows must give it that alias.
// The amount summed is already net of discount.
ReportColumns collectionListColumns()
{
    ReportColumns c;
    c.fields = {{QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
                {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
                {QStringLiteral("Regno"), QStringLiteral("Regno")},
                {QStringLiteral("Fees"), QStringLiteral("Fees")},
                {QStringLiteral("Term"), QStringLiteral("Term")},
                {QStringLiteral("FeesRefNo"), QStringLiteral("FeesRefNo")},
                {QStringLiteral("TranNo"), QStringLiteral("TranNo")},
                // the date as text, grouped per day and ordered by the date itself
                {QStringLiteral("Tran Date"), QStringLiteral("Tran Date"),
                 QStringLiteral("to_char(cast(y.trandate as date), 'DD/MM/YYYY')"),
                 QStringLiteral("cast(y.trandate as date)"), QStringLiteral("cast(y.trandate as date)")}};
    c.defaultAlias = QStringLiteral("StudentName");
    c.values = {{QStringLiteral("PaidAmount"), QStringLiteral("cast(sum(y.paidamount) as numeric(15,2))")}};
    return c;
}

// One row per transaction, fee row, fee and term: a collection of 500 with a discount of 50 lists
// 450. There is no active condition, so payments of relieved students stay as long as they have a
// placement in the session's year. A group summing to 0, such as a wholly discounted payment, is
// dropped.
BoundSql collectionListRows(const school::SessionContext& session, const QDate& from, const QDate& to,
                            const school::BookFeeFilter& feeFilter, const QString& levelSql, const QVariantList& levelValues)
{
    const int year = session.studyYearId;
    // The dates, the year of the collection, the fee filter's values, the year of the placement,
    // then the level values added at the return. feeFilterSql appends to v itself, so its call has
    // to stay between the two years.
    QVariantList v{from, to, year};
    const QString filter = feeFilterSql(QStringLiteral("FeesID"), feeFilter, v);
    v << year;
    // The parentheses join all pieces before .arg fills the markers. %3 is a bare condition, but
    // levelSql must start with its own "and" or be empty, as it follows 1 = 1. The cast of
    // TranDate to a date makes both end days count in full, whatever time it carries.
    const QString sql = (QStringLiteral(
        "select x.StudentNo as studentno, x.TranNo as tranno, x.TranDate as trandate, x.FeesRefno as feesrefno, "
        "  e.StudentName as studentname, sd.RegNo as regno, "
        "  (select FeesName from FeesMaster where FeesID = x.FeesID) as fees, "
        "  (select FeesTermName from FeesTermMaster where FeesTermID = x.FeesTermID) as term, "
        "  %1 as classname, %2 as sectionname, sum(x.amt) as paidamount "
        "from ("
        "  select StudentNo, TranNo, TranDate, FeesRefno, FeesID, FeesTermID, FeesAmount - coalesce(Discount, 0) as amt "
        "  from StudentFeesCollection "
        "  where cast(TranDate as date) between ? and ? and ") + school::liveRow() + QStringLiteral(" and Studyyearid = ? and %3"
        ") as x "
        "join StudentEduDet as e on e.StudentNo = x.StudentNo "
        "join StudentDetail as sd on sd.StudentNo = e.StudentNo and e.Studyyearid = ? "
        "where 1 = 1 %4 "
        "group by x.StudentNo, sd.RegNo, x.TranNo, x.TranDate, x.FeesRefno, x.FeesID, x.FeesTermID, e.StudentName, "
        "  e.Yearid, e.SemesterID, e.DepartmentID, e.ClassID, e.SectionID "
        "having sum(x.amt) > 0"))
                            .arg(classNameSql(QStringLiteral("e")), sectionNameSql(QStringLiteral("e")), filter,
                                 levelSql);
    return {sql, v + levelValues};
}

// Adds up per student, fee name and term name, so several fee rows under the same names show as
// one line. Payments count at their full FeesAmount, discount included, and without a date bound:
// 1000 due and a collection of 600, 100 of it discount, leave 400.
BoundSql feesDetailRows(const school::SessionContext& session, const school::BookFeeFilter& feeFilter,
                        const LevelChoices& levels, bool pendingOnly)
{
    const int year = session.studyYearId;
    // Year of the fee row, fee filter, year of the placement, levels: both filter calls append to
    // v, so they must run in this order.
    QVariantList v{year};
    const QString filter = feeFilterSql(QStringLiteral("s.FeesID"), feeFilter, v);
    v << year;
    const QString levelSql = levelFilterSql(QStringLiteral("e"), levels, v);
    // Payments are a subquery per fee row and not a join, because two payments would repeat the
    // fee row and double its due in the sum. With pendingOnly off, %5 is empty and settled lines
    // stay; its having text needs the trailing space before order by.
    const QString sql = (QStringLiteral(
        "select y.studentno as \"StudentNo\", y.studentname as \"StudentName\", y.fees as \"Fees\", y.term as \"Term\", "
        "  y.classname as \"Class\", y.sectionname as \"Section\", "
        "  cast(sum(y.amount) as numeric(15,2)) as \"FeesAmount\", cast(sum(y.paid) as numeric(15,2)) as \"FeesPaid\", "
        "  cast(sum(y.amount - y.paid) as numeric(15,2)) as \"Balance\" "
        "from ("
        "  select x.StudentNo as studentno, e.StudentName as studentname, "
        "    (select FeesName from FeesMaster where FeesID = x.FeesID) as fees, "
        "    (select FeesTermName from FeesTermMaster where FeesTermID = x.FeesTermID) as term, "
        "    %1 as classname, %2 as sectionname, x.amount, x.paid "
        "  from ("
        "    select s.StudentNo, s.FeesRefno, s.FeesID, s.FeesTermID, "
        "      ") + school::netDue("s") + QStringLiteral(" as amount, "
        "      (select coalesce(sum(c.FeesAmount), 0) from StudentFeesCollection as c "
        "       where c.FeesRefno = s.FeesRefno and ") + school::liveRow("c") + QStringLiteral(") as paid "
        "    from StudentFeesDetail as s "
        "    where ") + school::liveRow("s") + QStringLiteral(" and s.Studyyearid = ? and %3) as x "
        "  join StudentEduDet as e on e.StudentNo = x.StudentNo "
        "  join StudentDetail as sd on sd.StudentNo = e.StudentNo and e.Studyyearid = ? "
        "  where ") + activeRow("sd") + QStringLiteral(" and ") + activeRow("e") + QStringLiteral(" %4"
        ") as y "
        "group by y.studentno, y.studentname, y.fees, y.term, y.classname, y.sectionname %5"
        "order by y.studentno, y.fees, y.term"))
                            .arg(classNameSql(QStringLiteral("e")), sectionNameSql(QStringLiteral("e")), filter,
                                 levelSql,
                                 pendingOnly ? QStringLiteral("having sum(y.amount - y.paid) > 0 ") : QString());
    return {sql, v};
}

// No transaction fields, as a balance belongs to a fee row and not to one payment.
ReportColumns pendingListColumns()
{
    ReportColumns c;
    c.fields = {{QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
                {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
                {QStringLiteral("Regno"), QStringLiteral("Regno")},
                {QStringLiteral("Fees"), QStringLiteral("Fees")},
                {QStringLiteral("Term"), QStringLiteral("Term")},
                {QStringLiteral("FeesRefNo"), QStringLiteral("FeesRefNo")}};
    c.defaultAlias = QStringLiteral("StudentName");
    c.values = {{QStringLiteral("Balance"), QStringLiteral("cast(sum(y.balance) as numeric(15,2))")}};
    return c;
}

// Lists dues as positive and payments as negative amounts and sums them per fee row: 3000 less
// 1000 and 500 gives 1500. A fee row entered on the as-of date itself is left out, while payments
// on the earlier ones count whatever their own date. Keeping only sums above 0 also removes
// payments whose fee row is not among the dues, since they sum below 0.
BoundSql pendingListRows(const school::SessionContext& session, const QDate& asOf, const school::BookFeeFilter& filter,
                         const QString& levelSql, const QVariantList& levelValues)
{
    const int year = session.studyYearId;
    QVariantList v{asOf, year};
    // The filter is built twice because each half of the union needs its own values in v, dues
    // first.
    const QString dueFilter = feeFilterSql(QStringLiteral("FeesID"), filter, v);
    const QString paidFilter = feeFilterSql(QStringLiteral("FeesID"), filter, v);
    // The date for the payments' fee rows, the year of the payments and the year of the placement.
    v << asOf << year << year;
    // It has to be union all: a plain union would merge two equal payments on one fee row and
    // count them once.
    const QString sql = (QStringLiteral(
        "select x.StudentNo as studentno, e.StudentName as studentname, sd.RegNo as regno, "
        "  (select FeesName from FeesMaster where FeesID = x.FeesID) as fees, "
        "  (select FeesTermName from FeesTermMaster where FeesTermID = x.FeesTermID) as term, "
        "  x.FeesRefno as feesrefno, %1 as classname, %2 as sectionname, sum(x.amt) as balance "
        "from ("
        "  select StudentNo, FeesRefno, FeesID, FeesTermID, "
        "         ") + school::netDue() + QStringLiteral(" as amt "
        "  from StudentFeesDetail "
        "  where cast(EntryDate as date) < ? and Studyyearid = ? and ") + school::liveRow() + QStringLiteral(" and %3 "
        "  union all "
        "  select StudentNo, FeesRefno, FeesID, FeesTermID, -FeesAmount "
        "  from StudentFeesCollection "
        "  where ") + school::liveRow() + QStringLiteral(" and %4 "
        "    and FeesRefno in (select FeesRefno from StudentFeesDetail where cast(EntryDate as date) < ?) "
        "    and Studyyearid = ?) as x "
        "join StudentEduDet as e on e.StudentNo = x.StudentNo "
        "join StudentDetail as sd on sd.StudentNo = e.StudentNo and ") + activeRow("sd") + QStringLiteral(" "
        "  and ") + activeRow("e") + QStringLiteral(" and e.Studyyearid = ? "
        "where 1 = 1 %5 "
        "group by x.StudentNo, x.FeesRefno, x.FeesID, x.FeesTermID, e.StudentName, e.Yearid, e.SemesterID, "
        "  e.DepartmentID, e.ClassID, e.SectionID, sd.RegNo "
        "having sum(x.amt) > 0"))
                            .arg(classNameSql(QStringLiteral("e")), sectionNameSql(QStringLiteral("e")), dueFilter,
                                 paidFilter, levelSql);
    return {sql, v + levelValues};
}

ReportColumns dueListColumns()
{
    ReportColumns c;
    c.fields = {{QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
                {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
                {QStringLiteral("Regno"), QStringLiteral("Regno")},
                {QStringLiteral("Fees"), QStringLiteral("Fees")},
                {QStringLiteral("Term"), QStringLiteral("Term")}};
    c.defaultAlias = QStringLiteral("StudentName");
    c.values = {{QStringLiteral("FeesAmount"), money(QStringLiteral("sum(y.feesamount)"))},
                {QStringLiteral("FeesPaid"), money(QStringLiteral("sum(y.feespaid)"))},
                {QStringLiteral("Discount"), money(QStringLiteral("sum(y.discount)"))},
                {QStringLiteral("Balance"), money(QStringLiteral("sum(y.balance)"))}};
    return c;
}

// One row per fee row, with no bound on the balance, so settled dues are listed too. The discount
// is split from the payment: 1000 due and a collection of 600 with 100 discount give paid 500,
// discount 100 and balance 400.
BoundSql dueListRows(const school::SessionContext& session, const school::BookFeeFilter& feeFilter,
                     const QString& levelSql, const QVariantList& levelValues)
{
    const int year = session.studyYearId;
    QVariantList v{year};
    const QString filter = feeFilterSql(QStringLiteral("s.FeesID"), feeFilter, v);
    v << year;
    // The lateral select aggregates without group by, so it gives one row even when nothing was
    // paid; its sums are then null and coalesce makes them 0. The inner coalesce keeps a payment
    // with a null discount from dropping out of collected.
    const QString sql = (QStringLiteral(
        "select x.StudentNo as studentno, e.StudentName as studentname, sd.RegNo as regno, "
        "  (select FeesName from FeesMaster where FeesID = x.FeesID) as fees, "
        "  (select FeesTermName from FeesTermMaster where FeesTermID = x.FeesTermID) as term, "
        "  %1 as classname, %2 as sectionname, x.amount as feesamount, x.collected as feespaid, "
        "  x.discount as discount, x.amount - x.collected - x.discount as balance "
        "from (select s.StudentNo, s.FeesID, s.FeesTermID, "
        "        ") + school::netDue("s") + QStringLiteral(" as amount, "
        "        coalesce(p.collected, 0) as collected, coalesce(p.discount, 0) as discount "
        "      from StudentFeesDetail as s "
        "      left join lateral (select sum(c.FeesAmount - coalesce(c.Discount, 0)) as collected, "
        "                                sum(coalesce(c.Discount, 0)) as discount "
        "                         from StudentFeesCollection as c where c.FeesRefno = s.FeesRefno "
        "                           and c.StudentNo = s.StudentNo and ") + school::liveRow("c") + QStringLiteral(") as p on true "
        "      where s.Studyyearid = ? and ") + school::liveRow("s") + QStringLiteral(" and %3) as x "
        "join StudentEduDet as e on e.StudentNo = x.StudentNo and e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(" "
        "join StudentDetail as sd on sd.StudentNo = e.StudentNo and ") + activeRow("sd") + QStringLiteral(" "
        "where 1 = 1 %4"))
                            .arg(classNameSql(QStringLiteral("e")), sectionNameSql(QStringLiteral("e")), filter,
                                 levelSql);
    return {sql, v + levelValues};
}

// In f, fee rows carry zeros in the bus columns and bus enrolments zeros in the fee columns, so
// one sum per student gives both without either multiplying the other. Fees payable 1000 with 400
// paid, and bus payable 600 with 600 paid, make a total balance of 600.
BoundSql feePositionRows(const school::SessionContext& session, const QDate& asOf, const LevelChoices& levels)
{
    const int year = session.studyYearId;
    // Fee rows count up to and including asOf, unlike in pendingListRows, which stops the day
    // before. Their payments have no date bound.
    QVariantList v{asOf, year};
    const QString feeLevels = levelFilterSql(QStringLiteral("e"), levels, v);
    // The three dates bound the bus periods for the due, the concessions and the payments, so the
    // last two go by the date of their period, not their own. Half fares are rounded per period
    // before summing: three periods of 333.33 give 3 x 166.67 = 500.01, not 500.00.
    v << asOf << asOf << asOf << year;
    // Built again for the bus half, so that its values land after the enrolment year.
    const QString busLevels = levelFilterSql(QStringLiteral("e"), levels, v);
    // For the bus name, the area name and the placement in the outer select. Both names use the
    // same order and limit 1, so that they describe the same enrolment, the earliest, when a
    // student has several.
    v << year << year << year;
    // a single trip pays half of each period; periods from the join date, before the leaving date
    const QString sql = (QStringLiteral(
        "with f as ("
        "  select s.StudentNo as sno, s.FeesAmount as amount, coalesce(s.ConAmount, 0) + coalesce(s.ExcAmount, 0) as con, "
        "    ") + school::netDue("s") + QStringLiteral(" as payable, "
        "    (select sum(c.FeesAmount) from StudentFeesCollection as c where c.FeesRefno = s.FeesRefno "
        "       and ") + school::liveRow("c") + QStringLiteral(") as paid, "
        "    0 as busdue, 0 as buscon, 0 as buspayable, 0 as buspaid "
        "  from StudentFeesDetail as s join StudentEduDet as e on e.StudentNo = s.StudentNo "
        "    and e.Studyyearid = s.Studyyearid and ") + activeRow("e") + QStringLiteral(" "
        "  where ") + school::liveRow("s") + QStringLiteral(" and cast(s.EntryDate as date) <= ? and s.Studyyearid = ? %1 "
        "  union all "
        "  select c.StudentNo, 0, 0, 0, 0, d.due, k.con, d.due - k.con, k.paid "
        "  from BusComer as c join StudentEduDet as e on e.StudentNo = c.StudentNo and e.Studyyearid = c.Studyyearid "
        "    and ") + activeRow("e") + QStringLiteral(" "
        "  join StudentDetail as sd on sd.StudentNo = c.StudentNo and ") + activeRow("sd") + QStringLiteral(" "
        "  cross join lateral (select coalesce(sum(case when coalesce(c.SingleTrip, '') = 'Y' "
        "                        then round(b.FeesAmount / 2, 2) else b.FeesAmount end), 0) as due "
        "      from BusFeesPeriod as b where b.Busid = c.Busid and b.Areaid = c.Areaid and b.Studyyearid = c.Studyyearid "
        "        and b.EntryDate >= c.DateofJoin and (c.CancelDate is null or b.EntryDate < c.CancelDate) "
        "        and cast(b.EntryDate as date) <= ?) as d "
        "  cross join lateral (select "
        "      coalesce((select sum(x.FeesAmount) from BusFeesConcession as x where x.StudentNo = c.StudentNo "
        "        and ") + school::liveRow("x") + QStringLiteral(" and x.BusFeesid in (select b.BusFeesid from BusFeesPeriod as b "
        "          where b.Busid = c.Busid and b.Areaid = c.Areaid and b.Studyyearid = c.Studyyearid "
        "            and cast(b.EntryDate as date) <= ?)), 0) as con, "
        "      coalesce((select sum(x.FeesAmount) from BusFeesCollection as x where x.StudentNo = c.StudentNo "
        "        and ") + school::liveRow("x") + QStringLiteral(" and x.BusFeesid in (select b.BusFeesid from BusFeesPeriod as b "
        "          where b.Busid = c.Busid and b.Areaid = c.Areaid and b.Studyyearid = c.Studyyearid "
        "            and cast(b.EntryDate as date) <= ?)), 0) as paid) as k "
        "  where c.Studyyearid = ? and ") + school::liveRow("c") + QStringLiteral(" %2) "
        "select y.sno as \"Student~No\", sd.StudentName as \"Student~Name\", %3 as \"Class\", %4 as \"Section\", "
        "  sd.ContactNo1 as \"Student~Mobile\", "
        "  %5 as \"Total~Balance\", %6 as \"Fees~Amount\", %7 as \"Fees~Concession\", %8 as \"Fees~Payable\", "
        "  %9 as \"Fees~Paid\", %10 as \"Fees~Balance\", %11 as \"Bus~Amount\", %12 as \"Bus~Concession\", "
        "  %13 as \"Bus~Payable\", %14 as \"Bus~Paid\", %15 as \"Bus~Balance\", "
        "  (select bm.BusName from BusComer as c join BusMaster as bm on bm.Busid = c.Busid where c.StudentNo = y.sno "
        "     and c.Studyyearid = ? and ") + school::liveRow("c") + QStringLiteral(" order by c.DateofJoin, c.Busid, c.Areaid limit 1) "
        "    as \"Bus~BusName\", "
        "  (select am.AreaName from BusComer as c join AreaMaster as am on am.Areaid = c.Areaid where c.StudentNo = y.sno "
        "     and c.Studyyearid = ? and ") + school::liveRow("c") + QStringLiteral(" order by c.DateofJoin, c.Busid, c.Areaid limit 1) "
        "    as \"Bus~AreaName\" "
        "from f as y join StudentDetail as sd on sd.StudentNo = y.sno "
        "join StudentEduDet as e on e.StudentNo = y.sno and e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(" "
        "group by y.sno, sd.StudentName, e.ClassID, e.SectionID, sd.ContactNo1 "
        "order by e.ClassID, e.SectionID, sd.StudentName, y.sno"))
                            .arg(feeLevels, busLevels, classNameSql(QStringLiteral("e")),
                                 sectionNameSql(QStringLiteral("e")),
                                 money(QStringLiteral("sum(coalesce(y.payable, 0) - coalesce(y.paid, 0) "
                                                      "+ coalesce(y.buspayable, 0) - coalesce(y.buspaid, 0))")),
                                 money(QStringLiteral("sum(y.amount)")), money(QStringLiteral("sum(y.con)")),
                                 money(QStringLiteral("sum(y.payable)")), money(QStringLiteral("sum(y.paid)")))
                            .arg(money(QStringLiteral("sum(coalesce(y.payable, 0) - coalesce(y.paid, 0))")),
                                 money(QStringLiteral("sum(y.busdue)")), money(QStringLiteral("sum(y.buscon)")),
                                 money(QStringLiteral("sum(y.buspayable)")), money(QStringLiteral("sum(y.buspaid)")),
                                 money(QStringLiteral("sum(y.buspayable - y.buspaid)")));
    // .arg replaces the lowest marker numbers left, so the first call takes %1 to %9 and the
    // second %10 to %15. The second also scans what the first pasted in, so the level fragments
    // must hold no such marker. The balances need coalesce because paid is null for a fee row
    // without payments: payable - paid would be null, and sum would skip that due.
    return {sql, v};
}

} // namespace vx::feereports
