// The bus pending report and the bus user list, each through its window's own build (statement,
// grid fill, totals), against hand-written SQL giving the same per-student totals, on the working
// year of the school with history (ten buses over twenty areas, ten periods a year, single trips,
// receipts, concessions). A layer adds to the working year what the lists must get right:
// transfers to another area, users who leave the bus, back-dated second joins, cancelled
// receipts, part payments and more concessions.
#include "BenchSchool.h"
#include "BenchSupport.h"
#include "school/RowFragments.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "transport/BusReports.h"
#include "transport/frmBusComerRpt.h"
#include "ui/Grid.h"
#include "ui/GridTotals.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHash>
#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 7;
constexpr double kTarget = 1.5;

// The layer touches bus users with s % 21 in a few classes, never those with s % 20 == 0 (the
// other benchmarks' all-kinds students). Working-year periods fall on the 11th of April, the
// 10th of May, ... the 6th of January.
const char* const kLayer[] = {
    // one in seven moves to another area from August: the first stay ends the day before
    "update BusComer set Cancel = 'Y', CancelDate = '2024-07-31', CancelReason = 'TRANSFER' "
    "where Studyyearid = 5 and StudentNo % 21 = 9 and StudentNo % 20 <> 0",
    "insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, SingleTrip, Studyyearid) "
    "select (x.a + 1) / 2, x.a, c.StudentNo, '2024-08-01', c.SingleTrip, c.Studyyearid "
    "from BusComer c, lateral (select 1 + (c.Areaid + 6) % 20 as a) as x "
    "where c.Studyyearid = 5 and c.CancelReason = 'TRANSFER'",
    // one in seven leaves the bus at the end of October
    "update BusComer set Cancel = 'Y', CancelDate = '2024-10-31', CancelReason = 'LEFT' "
    "where Studyyearid = 5 and StudentNo % 21 = 15 and StudentNo % 20 <> 0",
    // one in seven has a back-dated single-trip join on the same route: both stay open, the later
    // join sets the fare
    "insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, SingleTrip, Studyyearid) "
    "select Busid, Areaid, StudentNo, '2024-03-01', 'Y', Studyyearid from BusComer "
    "where Studyyearid = 5 and StudentNo % 21 = 12 and StudentNo % 20 <> 0",
    // one in seven had the receipt of the third and fourth months cancelled
    "create temporary table tcancel as select distinct TranRefNo from BusFeesCollection "
    "where Studyyearid = 5 and StudentNo % 21 = 3 and StudentNo % 20 <> 0 and (BusFeesid - 1) % 10 = 2",
    "update BusFeesCollection set Cancel = 'Y' where TranRefNo in (select TranRefNo from tcancel)",
    "update AccTran set Cancel = 'Y' where TranRefno in (select TranRefNo from tcancel)",
    // two in seven paid a third of the fifth month, on receipts numbered on from the counters
    "create temporary table tpart as "
    "select row_number() over (order by c.StudentNo) as k, c.StudentNo as s, p.BusFeesid as pid, "
    "  cast(p.EntryDate as date) + 4 as dt, "
    "  round(case when c.SingleTrip = 'Y' then round(p.FeesAmount / 2, 2) else p.FeesAmount end / 3, 2) as amount "
    "from BusComer c join BusFeesPeriod p on p.Busid = c.Busid and p.Areaid = c.Areaid and p.Studyyearid = c.Studyyearid "
    "where c.Studyyearid = 5 and c.StudentNo % 21 in (6, 18) and c.StudentNo % 20 <> 0 and (p.BusFeesid - 1) % 10 = 4 "
    "  and c.DateofJoin <= p.EntryDate and (c.CancelDate is null or c.CancelDate > p.EntryDate)",
    "create temporary table tbase as select "
    "  (select Value::bigint from AccessControl where Accessid = 'TranRefno') as ref, "
    "  (select FeesBillNo from FeesBillsNum where FeesBillsID = 3 and StudyYearid = 5) as no",
    "insert into BusFeesCollection (BusFeesid, TranRefNo, StudentNo, BusTranno, BusTrandate, FeesAmount, FineAmount, "
    "  Discount, FeesBillsid, Studyyearid, Userid, LastUpdate, Cancel) "
    "select t.pid, (b.ref + t.k)::text, t.s, b.no + t.k, t.dt, t.amount, 0, 0, 3, 5, 1, t.dt, 'N' from tpart t, tbase b",
    "insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, Paymode, Trantype, "
    "  Narration, StudyYearid, AcctranNo, Userid, LastUpdate, Cancel) "
    "select (b.ref + t.k)::text, b.no + t.k, t.dt, t.s, case when x.n = 0 then 'CASH' else 'BUS' end, "
    "  case when x.n = 0 then 'BUS' else 'CASH' end, t.amount, 'BP', 'C', case when x.n = 0 then 'D' else 'C' end, "
    "  '', 5, x.n, 1, t.dt, '' "
    "from tpart t, tbase b, (values (0), (1)) as x(n)",
    "update AccessControl set Value = ((select ref from tbase) + (select count(*) from tpart))::text "
    "where Accessid = 'TranRefno'",
    "update FeesBillsNum set FeesBillNo = FeesBillNo + (select count(*) from tpart) "
    "where FeesBillsID = 3 and StudyYearid = 5",
    // half of those also have a concession of 50.00 on the sixth month
    "insert into BusFeesConcession (BusFeesid, StudentNo, BusTranno, BusTrandate, FeesAmount, Studyyearid, Cancel) "
    "select p.BusFeesid, c.StudentNo, 0, p.EntryDate, 50, c.Studyyearid, 'N' from BusComer c "
    "join BusFeesPeriod p on p.Busid = c.Busid and p.Areaid = c.Areaid and p.Studyyearid = c.Studyyearid "
    "where c.Studyyearid = 5 and c.StudentNo % 21 = 18 and c.StudentNo % 20 <> 0 and (p.BusFeesid - 1) % 10 = 5",
    "drop table tcancel, tpart, tbase",
    "analyze BusComer, BusFeesCollection, BusFeesConcession, AccTran",
};

void addTransportLayer()
{
    addLayer(QStringLiteral("transport"), 1, [] {
        runInTransaction(gConn(), [] {
            for (const char* statement : kLayer)
                execQuery(gConn(), QLatin1String(statement));
        });
    });
}

// Per student the pending balance as of the day: periods of the year with an amount due by then,
// each owed by the latest covering join (no later covering join of the student on that route; it
// sets the fare), less the year's valid payments and concessions on them; kept when not zero.
QHash<qint64, QString> rawPending(const QDate& asOf)
{
    QSqlQuery q = execQuery(gConn(), QStringLiteral(
        "with due as not materialized (select BusFeesid from BusFeesPeriod "
        "  where Studyyearid = $1 and EntryDate < $2 and FeesAmount > 0), "
        "x as (select c.StudentNo as sno, case when c.SingleTrip = 'Y' then round(p.FeesAmount / 2, 2) else p.FeesAmount end as amt "
        "  from BusComer c join BusFeesPeriod p on p.Busid = c.Busid and p.Areaid = c.Areaid and p.Studyyearid = c.Studyyearid "
        "  where c.Studyyearid = $1 and p.EntryDate < $2 and p.FeesAmount > 0 and c.DateofJoin <= p.EntryDate "
        "    and (c.CancelDate is null or c.CancelDate > p.EntryDate) "
        "    and not exists (select from BusComer l where l.StudentNo = c.StudentNo and l.Busid = c.Busid "
        "      and l.Areaid = c.Areaid and l.Studyyearid = $1 and l.DateofJoin > c.DateofJoin and l.DateofJoin <= p.EntryDate "
        "      and (l.CancelDate is null or l.CancelDate > p.EntryDate)) "
        "  union all select StudentNo, -FeesAmount from BusFeesCollection "
        "    where %1 and Studyyearid = $1 and BusFeesid in (select BusFeesid from due) "
        "  union all select StudentNo, -FeesAmount from BusFeesConcession "
        "    where %1 and Studyyearid = $1 and BusFeesid in (select BusFeesid from due)), "
        "per as (select sno, sum(amt) as bal from x group by sno) "
        "select per.sno, per.bal::text from per "
        "join StudentEduDet e on e.StudentNo = per.sno and e.Studyyearid = $1 and e.Active <> 'N' "
        "join StudentDetail d on d.StudentNo = per.sno and d.Active <> 'N' "
        "where per.bal <> 0").arg(school::liveRow()),
        {kWorkingYear, asOf.addDays(1)}, RowFetch::AllAtOnce);
    QHash<qint64, QString> out;
    while (nextRow(q))
        out.insert(q.value(0).toLongLong(), Money::fromText(q.value(1).toString()).toString());
    return out;
}

// Per student placed in the year over every enrolment of the year (relieved ones listed): the
// dues (each period on the latest covering join of the student on its route; a single trip
// halves the enrolment's sum), the live payments and concessions of the year's periods on the
// routes he joined; "due|paid|conceded|balance". Each enrolment's periods are grouped on its row
// with its trip flag as plain text (a case-blind key would be folded on every period row) and the
// flag tested once a group. The payments and concessions are read by the period's index, the
// year's ids as one array, and met as one set with the year's periods and, by one hash, with the
// routes the students joined. Every amount meets the others in one grouping of rows sorted by
// student, a sum started only on rows with a value.
QHash<qint64, QString> rawUserList()
{
    QSqlQuery q = execQuery(gConn(), QStringLiteral(
        "with a as (select b.StudentNo as sno, "
        "    case when lower(b.SingleTrip::text) = 'y' then round(sum(p.FeesAmount) / 2, 2) else sum(p.FeesAmount) end as due, "
        "    null::numeric as paid, null::numeric as con "
        "  from BusComer as b join BusFeesPeriod as p on p.Busid = b.Busid and p.Areaid = b.Areaid and p.Studyyearid = $1 "
        "  where b.Studyyearid = $1 and b.DateofJoin <= p.EntryDate and (b.CancelDate is null or b.CancelDate > p.EntryDate) "
        "    and not exists (select from BusComer as x where x.StudentNo = b.StudentNo and x.Busid = b.Busid "
        "      and x.Areaid = b.Areaid and x.Studyyearid = $1 and x.DateofJoin <= p.EntryDate "
        "      and (x.CancelDate is null or x.CancelDate > p.EntryDate) and (x.DateofJoin, x.ctid) > (b.DateofJoin, b.ctid)) "
        "  group by b.ctid, b.StudentNo, b.SingleTrip::text "
        "  union all select c.sno, null, c.paid, c.con "
        "  from (select StudentNo as sno, BusFeesid as pid, FeesAmount as paid, null::numeric as con from BusFeesCollection "
        "      where BusFeesid = any(array(select BusFeesid from BusFeesPeriod where Studyyearid = $1)) and %1 "
        "    union all select StudentNo, BusFeesid, null, FeesAmount from BusFeesConcession "
        "      where BusFeesid = any(array(select BusFeesid from BusFeesPeriod where Studyyearid = $1)) and %1) as c "
        "  join BusFeesPeriod as p on p.BusFeesid = c.pid and p.Studyyearid = $1 "
        // the routes a fenced set, hashed once, rather than an index probe for every amount
        "  where exists (select from (select StudentNo, Busid, Areaid from BusComer where Studyyearid = $1 offset 0) as b "
        "    where b.StudentNo = c.sno and b.Busid = p.Busid and b.Areaid = p.Areaid) "
        "  union all select StudentNo, null, null, null from BusComer where Studyyearid = $1) "
        "select t.sno, t.due::text, t.paid::text, t.con::text "
        "from (select a.sno, coalesce(sum(a.due) filter (where a.due is not null), 0) as due, "
        "    coalesce(sum(a.paid) filter (where a.paid is not null), 0) as paid, "
        "    coalesce(sum(a.con) filter (where a.con is not null), 0) as con "
        "  from (select * from a order by sno) as a group by a.sno) as t "
        // the year's placements hashed once as a fenced set: unfenced, the planner probes the index
        // once per student at size 2
        "join (select StudentNo from StudentEduDet where Studyyearid = $1 and coalesce(Active, '') <> 'N' offset 0) e "
        "  on e.StudentNo = t.sno "
        "join StudentDetail sd on sd.StudentNo = t.sno")
                                .arg(school::liveRow()),
        {kWorkingYear}, RowFetch::AllAtOnce);
    QHash<qint64, QString> out;
    while (nextRow(q)) {
        const Money due = Money::fromText(q.value(1).toString());
        const Money paid = Money::fromText(q.value(2).toString());
        const Money con = Money::fromText(q.value(3).toString());
        out.insert(q.value(0).toLongLong(), QStringLiteral("%1|%2|%3|%4").arg(due.toString(), paid.toString(),
                                                                            con.toString(), (due - paid - con).toString()));
    }
    return out;
}

// The grid's student number (column 1) and value columns from firstValue on, per data row.
QHash<qint64, QString> gridRows(const Grid* g, int firstValue)
{
    return rowTotals(g, 1, firstValue, false);
}

void checkSame(const char* name, const QHash<qint64, QString>& grid, const QHash<qint64, QString>& raw)
{
    if (!sameTotals(name, grid, raw))
        fail(QStringLiteral("%1: the totals differ from the raw SQL").arg(QLatin1String(name)));
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchool(School::History))
        return 1;
    gStudyYearId = QString::number(kWorkingYear);
    gShowClass = gShowSection = true;
    try {
        addTransportLayer();
        std::printf("%d students a year, bus users of the working year with transfers, leavers and part payments\n",
                    studentsPerYear());

        const QDate asOf(2024, 12, 31);
        transport::frmBusFeesPendingRpt pending;
        pending.DtpPendingDate->setDate(asOf);
        pending.tickFields({QStringLiteral("StudentNo")});
        const auto [pendingMs, pendingFloor] =
            pairedRounds(kRounds, [&] { pending.cmdView_Click(); }, [&] { rawPending(asOf); });
        checkSame("Pending report", gridRows(pending.msfView, pending.msfView->cols() - 1), rawPending(asOf));
        printTarget(QStringLiteral("Pending report"), pendingMs, pendingFloor, kTarget);

        transport::frmBusComerRpt users;
        users.tickFields({QStringLiteral("StudentNo")});
        users.chkRelieveStudent->setChecked(true);
        const auto [usersMs, usersFloor] = pairedRounds(kRounds, [&] { users.cmdView_Click(); }, [&] { rawUserList(); });
        checkSame("Bus user list", gridRows(users.msfView, users.msfView->cols() - 4), rawUserList());
        printTarget(QStringLiteral("Bus user list"), usersMs, usersFloor, kTarget);
        if (!MessageService::instance().shown().isEmpty())
            fail(QStringLiteral("the window said: %1").arg(MessageService::instance().lastShown()));
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
