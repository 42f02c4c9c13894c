/*
 * Builds the work tables of what students owe, have paid and still owe for school fees, arrears,
 * bus, activities and hostel, with SQL put together from shared text fragments. One union of dues,
 * each row already carrying its payments, feeds the three builders. Two of them group it straight
 * into a table, by kind or by fee and term; the third filters it, keeps the entry dates and then
 * reworks its own table in steps. A due counts only where the student is active and has an active
 * placement in the due's own year. The inserts name no columns, so the column texts and the select
 * lists must keep the same order.
 */
#include "txnreports/FullFees.h"

#include "db/Levels.h"
#include "db/Sql.h"
#include "db/WorkTable.h"
#include "school/RowFragments.h"

namespace vx::txnreports {

namespace {

// The collections of a kind summed per key columns, live rows only.
QString paidBy(const QString& table, const QString& keys)
{
    // Summing before the join keeps one payment row per key, so a due is not repeated for each
    // receipt: a due of 500 with receipts of 200 and 100 joins once, as 500 owed and 300 paid.
    // Joining the receipts directly would count the 500 twice. The keys must carry the alias c,
    // and the caller names the subquery.
    return QStringLiteral("(select %2, sum(c.FeesAmount) as paid from %1 c where %3 group by %2)")
        .arg(table, keys, school::liveRow(QStringLiteral("c")));
}

// The leading columns of both work tables. They are filled by position, so a column added or moved
// here needs the same change in every insert below.
const QString kFullFeesColumns =
    QStringLiteral("Company citext, SNo int, Detail citext, StudentNo bigint, StudentName cvarchar_60, Studyyearid int, "
                   "StudyYearName cvarchar_50, FromDate timestamp(0), Class cvarchar_60, Section cvarchar_60");
// Kept apart from the leading columns because the term-wise table puts the fee and term names
// between the two.
const QString kFullFeesAmounts = QStringLiteral("FeesAmount numeric(15,2), FeesPaid numeric(15,2), Balance numeric(15,2)");

// The dues x joined to the active placement e of their year, of an active student, with the
// year y and the class gc and section gs names.
const QString kDuesPlacement = QStringLiteral(
    " join StudentEduDet e on e.StudentNo = x.studentno and e.Studyyearid = x.studyyearid "
    "and ") + activeRow("e") + QStringLiteral(" "
    "join StudentDetail sd on sd.StudentNo = x.studentno and ") + activeRow("sd") + QStringLiteral(" "
    "left join StudyYear y on y.Studyyearid = x.studyyearid "
    "left join StGroupDet gc on gc.StGroupDetId = e.ClassID "
    "left join StGroupDet gs on gs.StGroupDetId = e.SectionID ");

// Both tables are created whichever builder runs, though each builder fills just one of them.
void createBoth(QSqlDatabase db)
{
    createWorkTable(db, QStringLiteral("TempFullFeesDetail"), kFullFeesColumns + QStringLiteral(", ") + kFullFeesAmounts);
    createWorkTable(db, QStringLiteral("TempFullFeesDetailNew"),
                    kFullFeesColumns + QStringLiteral(", FeesName citext, FeesTermName citext, ") + kFullFeesAmounts);
}

// A name as a grouping key: equal for names equal but for case, as their own comparison has it,
// and compared byte by byte, so a sort or a group over many keys stays cheap.
QString nameKey(const QString& column)
{
    // The "C" collation compares bytes rather than applying language rules. Lowercasing first is
    // what makes "Bus Fee" and "BUS FEE" fall into one group.
    return QStringLiteral("lower(cast(%1 as text)) collate \"C\"").arg(column);
}

// The dues joined to the active placement of their year, grouped per student, year and kind (and
// fee and term or period), names regardless of case, in the statement's order.
void fill(QSqlDatabase db, const QString& table, const QString& companyName, bool termWise)
{
    // Starts with a comma because it is appended directly after x.sno in both the grouping and the
    // ordering; for the table by kind it is empty and the statement closes up without it.
    const QString headKeys = termWise ? QStringLiteral(", %1, %2").arg(nameKey(QStringLiteral("x.feesname")),
                                                                       nameKey(QStringLiteral("x.termname")))
                                      : QString();
    // These keys are grouped on but not selected; the select takes min() of each name, so one
    // spelling stands for the group. The detail key also matters for the figures: bus and hostel
    // dues share number 3 and are kept on separate lines only by their detail text.
    const QString nameKeys = QStringList{nameKey(QStringLiteral("x.detail")), nameKey(QStringLiteral("e.StudentName")),
                                         nameKey(QStringLiteral("y.StudyYearName")),
                                         nameKey(QStringLiteral("gc.StGroupDetName")),
                                         nameKey(QStringLiteral("gs.StGroupDetName"))}
                                 .join(QStringLiteral(", "));
    // The fragments go in through a single arg call, which does not scan inserted text for further
    // place markers. The company name is the only bound value. Balance is computed from the two
    // sums, so an overpaid group shows a negative one.
    execQuery(db,
              QStringLiteral("insert into %1 select ?, x.sno, min(x.detail), x.studentno, min(e.StudentName), "
                             "x.studyyearid, min(y.StudyYearName), y.FromDate, min(gc.StGroupDetName), "
                             "min(gs.StGroupDetName), %2sum(x.due), sum(x.paid), sum(x.due) - sum(x.paid) from (%3) as x%4"
                             "group by x.studentno, y.FromDate, x.sno%5, x.studyyearid, %6 "
                             "order by x.studentno, y.FromDate, x.sno%5")
                  .arg(table, termWise ? QStringLiteral("min(x.feesname), min(x.termname), ") : QString(),
                       fullFeesDuesSql(), kDuesPlacement, headKeys, nameKeys),
              {companyName});
}

} // namespace

// Returns a bare select without bound values, so callers can wrap it in parentheses and bind only
// their own. The first branch sets the column names and the citext type of the texts; the other
// branches match it by position. Bus, activity and hostel rows carry a null feesid, which filters
// on fee heads must allow for.
QString fullFeesDuesSql()
{
    // Used by both the school-fee and the arrear branch, so each must alias its due table as d.
    const QString live = school::liveRow(QStringLiteral("d"));
    // The hostel table holds the student number as text. The case guards the cast: " 1042 " gives
    // 1042, while "A17" gives null instead of failing the whole statement. Eighteen digits is the
    // longest run certain to fit a bigint. A null number matches no placement, so such a row drops
    // out in the builders.
    const QString hostelStudent =
        QStringLiteral("(case when trim(h.StudentNo) ~ '^[0-9]{1,18}$' then cast(trim(h.StudentNo) as bigint) end)");
    // Each half fills its own place markers, so %1 to %4 mean different things in the two.
    // Payments are left joined with a fallback of 0, which keeps unpaid dues. In the second half
    // the join date is included and the leaving date is not: with a bus joined on 1 June and
    // cancelled on 1 September, a period entered on 1 June is owed and one entered on 1 September
    // is not. The activity name is fetched with limit 1 so that several name rows cannot multiply
    // a due.
    return QStringLiteral(
               // school fees and arrears: each live due, paid by its FeesRefno
               "select 1 as sno, cast('STUDENT FEE' as citext) as detail, d.StudentNo as studentno, d.Studyyearid as studyyearid, "
               "cast(fm.FeesName as citext) as feesname, cast(ft.FeesTermName as citext) as termname, %1 as due, "
               "coalesce(p.paid, 0) as paid, d.EntryDate as entrydate, d.FeesID as feesid "
               "from StudentFeesDetail d left join FeesMaster fm on fm.FeesID = d.FeesID "
               "left join FeesTermMaster ft on ft.FeesTermID = d.FeesTermID "
               "left join %2 p on p.FeesRefno = d.FeesRefno where %3 "
               "union all "
               "select 2, 'OLD FEE ARREAR', d.StudentNo, d.Studyyearid, fm.FeesName, ft.FeesTermName, coalesce(d.FeesAmount, 0), "
               "coalesce(p.paid, 0), d.EntryDate, d.FeesID "
               "from FeesArrearDetail d left join FeesMaster fm on fm.FeesID = d.FeesID "
               "left join FeesTermMaster ft on ft.FeesTermID = d.FeesTermID "
               "left join %4 p on p.FeesRefno = d.FeesRefno where %3 ")
               .arg(school::netDue(QStringLiteral("d"), true), paidBy(QStringLiteral("StudentFeesCollection"), QStringLiteral("c.FeesRefno")),
                    live, paidBy(QStringLiteral("FeesArrearCollection"), QStringLiteral("c.FeesRefno")))
         + QStringLiteral(
               // bus, activity and hostel: each period of an enrolment's bus and area (activity, room)
               // and year from its join to its leaving, paid per period, student and year
               "union all "
               "select 3, 'BUS FEE', b.StudentNo, b.Studyyearid, f.BusFeesName, f.BusFeesName, coalesce(f.FeesAmount, 0), "
               "coalesce(p.paid, 0), f.EntryDate, null "
               "from BusComer b join BusFeesPeriod f on f.Busid = b.Busid and f.Areaid = b.Areaid "
               "and f.Studyyearid = b.Studyyearid and f.EntryDate >= b.DateofJoin "
               "and (b.CancelDate is null or f.EntryDate < b.CancelDate) "
               "left join %1 p on p.BusFeesid = f.BusFeesid and p.StudentNo = b.StudentNo and p.Studyyearid = f.Studyyearid "
               "union all "
               "select 4, 'ACTIVITY FEE', a.StudentNo, a.Studyyearid, f.ActivityFeesName, af.ActivityFeesName, "
               "coalesce(f.FeesAmount, 0), coalesce(p.paid, 0), f.EntryDate, null "
               "from ActivityFeesDetail a join ActivityFeesPeriod f on f.ActivityFeesid = a.ActivityFeesid "
               "and f.Studyyearid = a.Studyyearid and f.EntryDate >= a.DateOfJoin and (a.DOR is null or a.DOR > f.EntryDate) "
               "left join lateral (select n.ActivityFeesName from ActivityFees n "
               "  where n.ActivityFeesid = f.ActivityFeesid limit 1) af on true "
               "left join %2 p on p.ActivityFeesPeriodID = f.ActivityFeesPeriodid and p.StudentNo = a.StudentNo "
               "and p.Studyyearid = f.Studyyearid "
               "union all "
               "select 3, 'Hostel FEE', %4, h.Studyyearid, f.HostelFeesName, f.HostelFeesName, coalesce(f.FeesAmount, 0), "
               "coalesce(p.paid, 0), f.EntryDate, null "
               "from HostelComers h join HostelFeesPeriod f on f.Roomid = h.Roomid and f.Studyyearid = h.Studyyearid "
               "and f.EntryDate >= h.DOJ and (h.DOR is null or h.DOR > f.EntryDate) "
               "left join %3 p on p.HostelFeesid = f.HostelFeesid and p.StudentNo = %4 and p.Studyyearid = f.Studyyearid")
               .arg(paidBy(QStringLiteral("BusFeesCollection"), QStringLiteral("c.BusFeesid, c.StudentNo, c.Studyyearid")),
                    paidBy(QStringLiteral("ActivityFeesCollection"),
                           QStringLiteral("c.ActivityFeesPeriodID, c.StudentNo, c.Studyyearid")),
                    paidBy(QStringLiteral("HostelFeesCollection"), QStringLiteral("c.HostelFeesid, c.StudentNo, c.Studyyearid")),
                    hostelStudent);
}

// Fills TempFullFeesDetailNew with one line per head, term and entry date, then reworks it. Here
// hostel becomes number 4 and activity 5, so bus keeps 3 to itself, and a school-fee line takes
// its fee's name as detail. The class and section choose students by their working-year placement,
// but the dues of those students in other years are included too.
void buildFullFeesSummary(QSqlDatabase db, const FullFeesSummaryRequest& r)
{
    // the working year's students of the class and section named
    QString students;
    // Values are collected in the order their markers appear in the statement: company first, then
    // the student filter, then the dues filter. Changing the order of the fragments means changing
    // the order of these lists.
    QVariantList studentValues;
    // With both names blank the filter stays empty and no student is excluded; the "where true" in
    // the insert lets either filter be appended or left out.
    if (!r.className.trimmed().isEmpty() || !r.sectionName.trimmed().isEmpty()) {
        students = QStringLiteral(" and x.studentno in (select w.StudentNo from StudentEduDet w where w.Studyyearid = ?");
        studentValues << r.studyYearId;
        if (!r.className.trimmed().isEmpty()) {
            students += QStringLiteral(" and w.ClassID = %1").arg(levelIdByNameSql(LevelClass));
            studentValues << r.className;
        }
        if (!r.sectionName.trimmed().isEmpty()) {
            students += QStringLiteral(" and w.SectionID = %1").arg(levelIdByNameSql(LevelSection));
            studentValues << r.sectionName;
        }
        students += QLatin1Char(')');
    }
    QString dues;
    QVariantList dueValues;
    // Limits dues by entry date only; payments on a kept due count in full, whatever their date.
    if (r.upTo.isValid()) {
        // Comparing with the start of the next day keeps the whole last day: for 31 March the test
        // is before 1 April, so an entry at 15:30 on 31 March is in. A due without an entry date
        // is left out once this filter applies.
        dues += QStringLiteral(" and x.entrydate < ?");
        dueValues << r.upTo.addDays(1);
    }
    // An unset list means no filter on heads. Numbers above 2 are let through because bus, hostel
    // and activity dues have no fee head and would otherwise fail the comparison.
    if (r.tickedFees) {
        dues += QStringLiteral(" and (x.sno > 2 or x.feesid = any(cast(? as bigint[])))");
        dueValues << idArray(*r.tickedFees);
    }
    // the working year's name, first day and the student's placement in it
    const QString working =
        QStringLiteral("left join StudyYear wy on wy.Studyyearid = ? "
                       "left join StudentEduDet we on we.StudentNo = t.StudentNo and we.Studyyearid = wy.Studyyearid ");
    // the placement of a line's year, active, of an active student
    const QString yearPlacement =
        QStringLiteral("join StudentEduDet e on e.StudentNo = t.StudentNo and e.Studyyearid = t.Studyyearid "
                       "and ") + activeRow("e") + QStringLiteral(" "
                       "join StudentDetail sd on sd.StudentNo = t.StudentNo and ") + activeRow("sd") + QStringLiteral(" "
                       "left join StudyYear y on y.Studyyearid = t.Studyyearid ");
    // Supplies the Class and Section columns of the paid and balance lines. The names are looked
    // up from e.ClassID and e.SectionID, so those statements must group by both ids.
    const QString placementNames = levelNameByIdSql(QStringLiteral("e.ClassID")) + QStringLiteral(", ")
                                 + levelNameByIdSql(QStringLiteral("e.SectionID"));
    // The order of the steps matters, since each reads the rows left by the one before: dues,
    // removal of empty lines, old balance, removal of what it replaced, paid, balance.
    runInTransaction(db, [&] {
        // This table has the same name as the term-wise one but an extra EntryDate at the end,
        // which the steps below use to split the lines at the from-date.
        createWorkTable(db, QStringLiteral("TempFullFeesDetailNew"),
                        kFullFeesColumns + QStringLiteral(", FeesName citext, FeesTermName citext, ") + kFullFeesAmounts
                            + QStringLiteral(", EntryDate timestamp(0)"));
        // the dues per head and term or period and entry date; school-fee lines named by their head
        execQuery(db,
                  QStringLiteral("insert into TempFullFeesDetailNew select ?, x.sno, x.detail, x.studentno, e.StudentName, "
                                 "x.studyyearid, y.StudyYearName, y.FromDate, gc.StGroupDetName, gs.StGroupDetName, "
                                 "x.feesname, x.termname, sum(x.due), sum(x.paid), sum(x.due) - sum(x.paid), x.entrydate "
                                 "from (select case when d.detail = 'Hostel FEE' then 4 when d.sno = 4 then 5 else d.sno end "
                                 "  as sno, case when d.sno = 1 then d.feesname else d.detail end as detail, d.studentno, "
                                 "  d.studyyearid, d.feesname, d.termname, d.due, d.paid, d.entrydate, d.feesid "
                                 "  from (%1) as d) as x%4"
                                 "where true%2%3 "
                                 "group by x.sno, x.detail, x.studentno, e.StudentName, x.studyyearid, y.StudyYearName, "
                                 "y.FromDate, gc.StGroupDetName, gs.StGroupDetName, x.feesname, x.termname, x.entrydate")
                          .arg(fullFeesDuesSql(), students, dues, kDuesPlacement),
                  QVariantList{r.companyName} + studentValues + dueValues);
        // Both amounts must be zero. A line with nothing due but 200 paid stays, as its balance of
        // -200 still counts.
        execQuery(db, QStringLiteral("delete from TempFullFeesDetailNew where FeesAmount = 0 and FeesPaid = 0"));
        // what was left before the from-date, per student and entry date
        execQuery(db,
                  QStringLiteral("insert into TempFullFeesDetailNew select ?, 0, 'OLD BALANCE', t.StudentNo, "
                                 "min(sd.StudentName), wy.Studyyearid, min(wy.StudyYearName), min(wy.FromDate), %1, '', '', "
                                 "sum(t.FeesAmount - t.FeesPaid), 0, sum(t.FeesAmount - t.FeesPaid), null "
                                 "from TempFullFeesDetailNew t left join StudentDetail sd on sd.StudentNo = t.StudentNo %2"
                                 "where t.EntryDate < ? group by t.StudentNo, t.EntryDate, wy.Studyyearid, we.ClassID, "
                                 "we.SectionID")
                      .arg(levelNameByIdSql(QStringLiteral("we.ClassID")) + QStringLiteral(", ")
                               + levelNameByIdSql(QStringLiteral("we.SectionID")),
                           working),
                  {r.companyName, r.studyYearId, r.fromDate});
        // The old balance lines now stand for these rows, so keeping them would count the amounts
        // twice. A line of 1000 with 400 paid becomes an old balance of 600 with nothing paid, and
        // is then deleted here. The old balance lines survive because their entry date is null,
        // which never satisfies the comparison; giving them a date could remove them.
        execQuery(db, QStringLiteral("delete from TempFullFeesDetailNew where EntryDate < ?"), {r.fromDate});
        // a paid line per student and year, then the balance over every line but the paid ones
        execQuery(db,
                  QStringLiteral("insert into TempFullFeesDetailNew select ?, 10, 'PAID', t.StudentNo, e.StudentName, "
                                 "t.Studyyearid, y.StudyYearName, y.FromDate, %1, '', '', sum(t.FeesPaid), sum(t.FeesPaid), "
                                 "0, null from TempFullFeesDetailNew t %2"
                                 "group by t.StudentNo, e.StudentName, t.Studyyearid, y.StudyYearName, y.FromDate, "
                                 "e.ClassID, e.SectionID")
                      .arg(placementNames, yearPlacement),
                  {r.companyName});
        // The paid line has to be skipped: its amount less its payment is 0, but its FeesPaid
        // would be added a second time. With an old balance of 600 and a due of 1000 with 400
        // paid, both in the working year, the paid line shows 400, and this line gets an amount of
        // 600 + 600 = 1200 and 400 paid.
        execQuery(db,
                  QStringLiteral("insert into TempFullFeesDetailNew select ?, 11, 'BALANCE', t.StudentNo, e.StudentName, "
                                 "t.Studyyearid, y.StudyYearName, y.FromDate, %1, '', '', sum(t.FeesAmount - t.FeesPaid), "
                                 "sum(t.FeesPaid), sum(t.FeesAmount - t.Balance), null from TempFullFeesDetailNew t %2"
                                 "where t.SNo <> 10 "
                                 "group by t.StudentNo, e.StudentName, t.Studyyearid, y.StudyYearName, y.FromDate, "
                                 "e.ClassID, e.SectionID")
                      .arg(placementNames, yearPlacement),
                  {r.companyName});
    });
}

// One line per student, year and kind, over the dues of every year and without filters.
void buildFullFees(QSqlDatabase db, const QString& companyName)
{
    runInTransaction(db, [&] {
        createBoth(db);
        fill(db, QStringLiteral("TempFullFeesDetail"), companyName, false);
    });
}

// As the table by kind, but split further by fee and term. For bus and hostel periods both names
// are the period's own; for activities the fee is the period and the term is the activity.
void buildFullFeesTermWise(QSqlDatabase db, const QString& companyName)
{
    runInTransaction(db, [&] {
        createBoth(db);
        fill(db, QStringLiteral("TempFullFeesDetailNew"), companyName, true);
    });
}

} // namespace vx::txnreports
