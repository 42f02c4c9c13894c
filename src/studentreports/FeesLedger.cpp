/*
 * Gathers what placed students owe and have paid for school fees, old arrears, bus and activities
 * into the work table TempFeesDetail. buildFeesLedger creates the table, then runs one insert per
 * kind; each names its source x, works out the paid sum and the latest receipt, and ends with the
 * same placement join. The values of an insert must follow its placeholders: company, year, the
 * source's filters, then the placement. placedStudents is a separate lookup by the same year and
 * level choice.
 */
#include "studentreports/FeesLedger.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feereports/FeeReportSql.h"
#include "school/FeesDetailTable.h"
#include "school/RowFragments.h"

namespace vx::studentreports {

namespace {

// The placement part every kind shares: x is the kind's source, with studentno.
struct Placement {
    QString sql;
    QVariantList values;
};

// The text goes right behind the joins of a source named x and brings its own where, so a kind's
// own conditions belong inside its source. The inner joins drop the lines of students without an
// active placement in the working year.
Placement placement(const school::SessionContext& ctx, const LedgerChoice& choice)
{
    Placement p;
    p.sql = QStringLiteral(" join StudentEduDet as e on e.StudentNo = x.StudentNo"
                           " join StudentDetail as sd on sd.StudentNo = e.StudentNo and %1 and %2"
                           " where e.Studyyearid = ?")
                .arg(activeRow("sd"), activeRow("e"));
    p.values << ctx.studyYearId;
    p.sql += levelFilterSql(QStringLiteral("e"), choice.levels, p.values);
    if (choice.studentNo) {
        p.sql += QStringLiteral(" and e.StudentNo = ?");
        p.values << *choice.studentNo;
    }
    return p;
}

// Fills two columns of the insert, class and section; a level without a match gives null and keeps
// the line.
const QString kNames = QStringLiteral(
    "(select StGroupDetName from StGroupDet where StGroupDetid = e.Classid), "
    "(select StGroupDetName from StGroupDet where StGroupDetid = e.Sectionid)");

} // namespace

int buildFeesLedger(QSqlDatabase db, const school::SessionContext& ctx, const LedgerChoice& choice,
                    const school::BookFeeFilter& filter)
{
    // Must come before the inserts, which name the table without creating it.
    school::createFeesDetailTable(db);
    const Placement place = placement(ctx, choice);
    const QString student = choice.studentNo ? QStringLiteral(" and s.StudentNo = ?") : QString();
    // A chosen student is bound twice: here for the test inside the source, and in place.values
    // for the placement. The list is taken by value, so the caller's own stays unchanged.
    const auto withStudent = [&](QVariantList v) {
        if (choice.studentNo)
            v << *choice.studentNo;
        return v;
    };
    int lines = 0;
    // There is no column list, so each select must give the table's columns in their order.
    const auto insert = [&](const QString& sql, const QVariantList& values) {
        QSqlQuery q = execQuery(db, QStringLiteral("insert into TempFeesDetail ") + sql, values);
        lines += q.numRowsAffected();
    };

    // one receipt per line: the latest by date, then number
    const QString live = school::liveRow(u"c");
    {
        QVariantList v{choice.companyName, ctx.studyYearId};
        // Adds the filter's values behind company and year; the student's must wait until this is
        // done, as the source tests the fee before the student.
        const QString feeFilter = feereports::feeFilterSql(QStringLiteral("s.FeesID"), filter, v);
        v = withStudent(v) + place.values;
        // With a due of 5000 and receipts of 2000 in June and 1500 in July, paid is 3500 and the
        // July receipt is shown. The lateral join "on true" keeps a due without receipts, with
        // paid 0 and an empty receipt, and its limit 1 stops several receipts from repeating the
        // line. The balance starts from netDue, not from the FeesAmount shown. The source takes
        // s.* so that netDue finds its columns in x.
        insert(QStringLiteral(
                   "select ?, 1, 'SCHOOL FEE', x.StudentNo, e.StudentName, x.FeesRefno, "
                   "  (select FeesName from FeesMaster where FeesID = x.FeesID), "
                   "  (select FeesTermName from FeesTermMaster where FeesTermID = x.FeesTermID), %1, "
                   "  x.FeesAmount, r.Tranno, r.TranDate, x.paid, %2 - x.paid "
                   "from (select s.*, (select coalesce(sum(c.FeesAmount), 0) from StudentFeesCollection as c "
                   "        where c.FeesRefno = s.FeesRefno and %3) as paid "
                   "      from StudentFeesDetail as s where s.Studyyearid = ? and %4 and %5%6) as x "
                   "left join lateral (select cast(c.Tranno as text) as Tranno, c.TranDate from StudentFeesCollection as c "
                   "  where c.FeesRefno = x.FeesRefno and %3 order by c.TranDate desc, c.Tranno desc limit 1) as r on true")
                   .arg(kNames, school::netDue(u"x"), live, school::liveRow(u"s"), feeFilter, student)
                   + place.sql + QStringLiteral(" order by x.StudentNo, x.FeesTermID, x.FeesID, x.FeesRefno"),
               v);
    }
    {
        const QVariantList v = withStudent({choice.companyName, ctx.studyYearId}) + place.values;
        // Same pattern on the arrear tables, but the fee filter is not applied and the balance is
        // plain FeesAmount less paid.
        insert(QStringLiteral(
                   "select ?, 2, 'OLD FEE ARREAR', x.StudentNo, e.StudentName, x.FeesRefno, "
                   "  (select FeesName from FeesMaster where FeesID = x.FeesID), "
                   "  (select FeesTermName from FeesTermMaster where FeesTermID = x.FeesTermID), %1, "
                   "  x.FeesAmount, r.Tranno, r.TranDate, x.paid, x.FeesAmount - x.paid "
                   "from (select s.*, (select coalesce(sum(c.FeesAmount), 0) from FeesArrearCollection as c "
                   "        where c.FeesRefno = s.FeesRefno and %2) as paid "
                   "      from FeesArrearDetail as s where s.Studyyearid = ? and %3%4) as x "
                   "left join lateral (select cast(c.Tranno as text) as Tranno, c.TranDate from FeesArrearCollection as c "
                   "  where c.FeesRefno = x.FeesRefno and %2 order by c.TranDate desc, c.Tranno desc limit 1) as r on true")
                   .arg(kNames, live, school::liveRow(u"s"), student)
                   + place.sql + QStringLiteral(" order by x.StudentNo, x.FeesTermID, x.FeesID, x.FeesRefno"),
               v);
    }
    // The bus and activity sources both call their enrolment b, so they share this condition; its
    // value comes from withStudent.
    const QString busStudent = choice.studentNo ? QStringLiteral(" and b.StudentNo = ?") : QString();
    {
        const QVariantList v = withStudent({choice.companyName, ctx.studyYearId}) + place.values;
        // Several students can share a period, so receipts are matched by student and year as well
        // as by BusFeesid; the period alone would count other students' payments. Enrolled on 15
        // July and cancelled on 1 October, a student gets a line for a period dated 1 August but
        // none for 1 July or 1 October.
        insert(QStringLiteral(
                   "select ?, 3, 'BUS FEE', x.StudentNo, e.StudentName, x.BusFeesid, "
                   "  (select AreaName from AreaMaster where Areaid = x.Areaid), x.BusFeesName, %1, "
                   "  x.FeesAmount, r.Tranno, r.TranDate, x.paid, x.FeesAmount - x.paid "
                   "from (select b.Areaid, b.StudentNo, c.BusFeesid, c.BusFeesName, c.FeesAmount, c.Studyyearid, "
                   "        (select coalesce(sum(p.FeesAmount), 0) from BusFeesCollection as p "
                   "          where p.BusFeesid = c.BusFeesid and p.StudentNo = b.StudentNo and %2 "
                   "            and p.Studyyearid = c.Studyyearid) as paid "
                   "      from BusComer as b join BusFeesPeriod as c on c.Busid = b.Busid and c.Areaid = b.Areaid "
                   "        and c.Studyyearid = b.Studyyearid "
                   "      where b.Studyyearid = ? and cast(b.DateofJoin as date) <= cast(c.EntryDate as date) "
                   "        and (b.CancelDate is null or cast(b.CancelDate as date) > cast(c.EntryDate as date))%3) as x "
                   "left join lateral (select cast(p.BusTranno as text) as Tranno, p.BusTrandate as TranDate "
                   "  from BusFeesCollection as p where p.BusFeesid = x.BusFeesid and p.StudentNo = x.StudentNo "
                   "    and p.Studyyearid = x.Studyyearid and %2 "
                   "  order by p.BusTrandate desc, p.BusTranno desc limit 1) as r on true")
                   .arg(kNames, school::liveRow(u"p"), busStudent)
                   + place.sql + QStringLiteral(" order by x.StudentNo, x.BusFeesid"),
               v);
    }
    {
        const QVariantList v = withStudent({choice.companyName, ctx.studyYearId}) + place.values;
        // ActivityFeesDetail takes the place of the bus enrolment and DOR that of the cancel date:
        // a period counts when dated on or after the join and before DOR, or with no end when DOR
        // is null. Receipts are again matched by period, student and year, in the paid sum and the
        // latest receipt alike, so the two tests must change together.
        insert(QStringLiteral(
                   "select ?, 4, 'ACTIVITY FEE', x.StudentNo, e.StudentName, x.ActivityFeesPeriodid, "
                   "  (select ActivityFeesName from ActivityFees where ActivityFeesid = x.ActivityFeesid), "
                   "  x.ActivityFeesName, %1, x.FeesAmount, r.Tranno, r.TranDate, x.paid, x.FeesAmount - x.paid "
                   "from (select b.ActivityFeesid, b.StudentNo, c.ActivityFeesPeriodid, c.ActivityFeesName, "
                   "        c.FeesAmount, c.Studyyearid, "
                   "        (select coalesce(sum(p.FeesAmount), 0) from ActivityFeesCollection as p "
                   "          where p.ActivityFeesPeriodID = c.ActivityFeesPeriodid and p.StudentNo = b.StudentNo "
                   "            and %2 and p.Studyyearid = c.Studyyearid) as paid "
                   "      from ActivityFeesDetail as b join ActivityFeesPeriod as c "
                   "        on c.ActivityFeesid = b.ActivityFeesid and c.Studyyearid = b.Studyyearid "
                   "        and cast(b.DateOfJoin as date) <= cast(c.EntryDate as date) "
                   "      where b.Studyyearid = ? "
                   "        and (b.DOR is null or cast(b.DOR as date) > cast(c.EntryDate as date))%3) as x "
                   "left join lateral (select cast(p.ActivityTranno as text) as Tranno, p.ActivityTrandate as TranDate "
                   "  from ActivityFeesCollection as p where p.ActivityFeesPeriodID = x.ActivityFeesPeriodid "
                   "    and p.StudentNo = x.StudentNo and p.Studyyearid = x.Studyyearid and %2 "
                   "  order by p.ActivityTrandate desc, p.ActivityTranno desc limit 1) as r on true")
                   .arg(kNames, school::liveRow(u"p"), busStudent)
                   + place.sql + QStringLiteral(" order by x.StudentNo, x.ActivityFeesPeriodid"),
               v);
    }
    return lines;
}

BoundSql feesLedgerRows(const QString& classCaption, const QString& sectionCaption)
{
    return school::feesDetailRows(classCaption, sectionCaption);
}

QList<PlacedStudent> placedStudents(const school::SessionContext& ctx, const LevelChoices& levels)
{
    QVariantList v{ctx.studyYearId};
    // Kept as a step of its own before the query: it adds its values to v behind the year, whose
    // placeholder comes first in the text.
    const QString levelSql = levelFilterSql(QStringLiteral("e"), levels, v);
    // The number breaks ties between equal names, so the list keeps a steady order from one call
    // to the next.
    QSqlQuery q = runQuery(QStringLiteral("select e.StudentNo, e.StudentName from StudentEduDet as e "
                                          "join StudentDetail as sd on sd.StudentNo = e.StudentNo "
                                          "where ") + activeRow("e") + QStringLiteral(" and e.Studyyearid = ?")
                               + levelSql + QStringLiteral(" order by e.StudentName, e.StudentNo"),
                           v);
    QList<PlacedStudent> out;
    while (nextRow(q))
        out.append({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

} // namespace vx::studentreports
