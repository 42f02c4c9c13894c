// The bus pending report and the bus user list, each through its window's own build (statement,
// grid fill, totals), against hand-written SQL giving the same per-student totals.
// 5,000 students, 20 buses over 40 areas, 3 years of 10 periods, transfers, single trips,
// back-dated joins, receipts with part payments and cancellations, concessions.
#include "BenchSupport.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "transport/BusReports.h"
#include "transport/frmBusComerRpt.h"
#include "ui/Grid.h"
#include "ui/GridTotals.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHash>
#include <cstdio>

using namespace vx;

namespace {

const QString kBenchDb = QStringLiteral("vxbench_transport");
constexpr int kStudents = 5000;
constexpr int kYear = 3;
constexpr double kTarget = 1.5;

void sql(const char* text)
{
    execQuery(gConn(), QLatin1String(text));
}

void createSchool()
{
    sql("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) values "
        "(1, '2022-23', '2022-04-01', '2023-03-31'), (2, '2023-24', '2023-04-01', '2024-03-31'), "
        "(3, '2024-25', '2024-04-01', '2025-03-31')");
    sql("insert into StGroup (StGroupId, StGroupName, Active) values (1, 'YEAR', 'N'), (2, 'SEMESTER', 'N'), "
        "(3, 'DEPARTMENT', 'N'), (4, 'CLASS', 'Y'), (5, 'SECTION', 'Y')");
    sql("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) "
        "select g, 'Class ' || g, 4 from generate_series(1, 12) g "
        "union all select 100 + g, chr(64 + g), 5 from generate_series(1, 4) g");
    sql("insert into StudentDetail (StRefNo, StudentNo, StudentName, ContactNo1, Active) "
        "select g, 10000 + g, 'Student ' || g, '98' || lpad(g::text, 8, '0'), case when g % 211 = 0 then 'N' else 'Y' end "
        "from generate_series(1, 5000) g");
    sql("insert into StudentEduDet (StRefNo, StudentNo, StudentName, ClassID, SectionID, Studyyearid, Active) "
        "select g * 10 + y, 10000 + g, 'Student ' || g, 1 + (g + y) % 12, 101 + g % 4, y, "
        "  case when g % 97 = 0 then 'N' else 'Y' end "
        "from generate_series(1, 5000) g, generate_series(1, 3) y");
    sql("insert into AccountMaster (Acctid, AcctName, AcctGroupid) select 'B' || g, 'BUS ' || g || ' A/C', 5 "
        "from generate_series(1, 20) g");
    sql("insert into BusMaster (Busid, BusName, BusSeat, Acctid) select g, 'Bus ' || g, 50, 'B' || g "
        "from generate_series(1, 20) g");
    sql("insert into AreaMaster (Areaid, AreaName, AreaAmount, Active) select g, 'Area ' || g, 400 + g * 5, 'Y' "
        "from generate_series(1, 40) g");
    // bus b serves areas 2b-1 and 2b
    sql("insert into BusTravelArea (Busid, AreaId) select (a + 1) / 2, a from generate_series(1, 40) a");
    // ten monthly periods per bus, area and year from June; ids unique over the years
    sql("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, EntryDate, LastDate, FeesAmount, Studyyearid) "
        "select (a + 1) / 2, a, (y - 1) * 400 + (a - 1) * 10 + m, 'Month ' || m, "
        "  date '2022-06-01' + make_interval(years => y - 1, months => m - 1), "
        "  date '2022-06-15' + make_interval(years => y - 1, months => m - 1), 400 + a * 5 + m + (m % 3) * 0.01, y "
        "from generate_series(1, 40) a, generate_series(1, 3) y, generate_series(1, 10) m");
    // four students in five use the bus each year; one in ten a single trip
    sql("insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, SingleTrip, Studyyearid) "
        "select (a + 1) / 2, a, 10000 + g, date '2022-06-01' + make_interval(years => y - 1), "
        "  case when g % 10 = 3 then 'Y' else 'N' end, y "
        "from generate_series(1, 5000) g, generate_series(1, 3) y, lateral (select 1 + (g + y) % 40 as a) as x "
        "where g % 5 <> 0");
    // one in twenty moves to another area in October (the earlier stay ends the day before)
    sql("update BusComer set Cancel = 'Y', CancelDate = DateofJoin + interval '4 months' - interval '1 day', "
        "  CancelReason = 'Transfer' where StudentNo % 20 = 1");
    sql("insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, SingleTrip, Studyyearid) "
        "select (a + 1) / 2, a, c.StudentNo, c.DateofJoin + interval '4 months', c.SingleTrip, c.Studyyearid "
        "from BusComer c, lateral (select 1 + (c.Areaid + 6) % 40 as a) as x "
        "where c.StudentNo % 20 = 1 and c.Cancel = 'Y'");
    // one in fifty has a back-dated second join on the same route: both stay open
    sql("insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, SingleTrip, Studyyearid) "
        "select Busid, Areaid, StudentNo, DateofJoin - interval '1 month', 'N', Studyyearid from BusComer "
        "where StudentNo % 50 = 7 and Cancel is null");
    // receipts: most periods paid, some in part, some cancelled; a few concessions
    sql("insert into BusFeesCollection (BusFeesid, TranRefNo, StudentNo, BusTranno, BusTrandate, FeesAmount, FineAmount, "
        "  Discount, FeesBillsid, Studyyearid, Cancel) "
        "select p.BusFeesid, 'R' || (c.StudentNo * 40 + p.BusFeesid % 40), c.StudentNo, p.BusFeesid, p.EntryDate + interval '5 days', "
        "  case when p.BusFeesid % 7 = 0 then 100 when coalesce(c.SingleTrip, '') = 'Y' then round(p.FeesAmount / 2, 2) "
        "       else p.FeesAmount end, 0, case when p.BusFeesid % 13 = 0 then 10 else 0 end, 0, c.Studyyearid, "
        "  case when (c.StudentNo + p.BusFeesid) % 31 = 0 then 'Y' else 'N' end "
        "from BusComer c join BusFeesPeriod p on p.Busid = c.Busid and p.Areaid = c.Areaid and p.Studyyearid = c.Studyyearid "
        "where c.DateofJoin <= p.EntryDate and (c.CancelDate is null or c.CancelDate > p.EntryDate) "
        "  and (c.StudentNo + p.BusFeesid) % 5 <> 0");
    sql("insert into BusFeesConcession (BusFeesid, TranRefNo, StudentNo, BusTranno, BusTrandate, FeesAmount, Discount, "
        "  Studyyearid, Cancel) "
        "select p.BusFeesid, 'C' || c.StudentNo, c.StudentNo, 0, p.EntryDate, 50, 0, c.Studyyearid, 'N' "
        "from BusComer c join BusFeesPeriod p on p.Busid = c.Busid and p.Areaid = c.Areaid and p.Studyyearid = c.Studyyearid "
        "where c.DateofJoin <= p.EntryDate and (c.CancelDate is null or c.CancelDate > p.EntryDate) "
        "  and (c.StudentNo + p.BusFeesid) % 5 = 0 and c.StudentNo % 3 = 0");
    sql("analyze");
}

// Per student the pending balance as of the day: periods of the year due by then owed once each
// (the latest covering join sets the fare), less the year's valid payments and concessions on
// them; per student and period kept when the period has an amount, per student when not zero.
QHash<qint64, Money> rawPending(const QDate& asOf)
{
    QSqlQuery q = execQuery(gConn(), QStringLiteral(
        "with owed as (select distinct on (c.StudentNo, p.BusFeesid) c.StudentNo as sno, p.BusFeesid as pid, "
        "    case when c.SingleTrip = 'Y' then round(p.FeesAmount / 2, 2) else p.FeesAmount end as amt "
        "  from BusComer c join BusFeesPeriod p on p.Busid = c.Busid and p.Areaid = c.Areaid and p.Studyyearid = c.Studyyearid "
        "  where c.Studyyearid = 3 and p.EntryDate < ? and c.DateofJoin <= p.EntryDate "
        "    and (c.CancelDate is null or c.CancelDate > p.EntryDate) "
        "  order by c.StudentNo, p.BusFeesid, c.DateofJoin desc), "
        "due as (select BusFeesid from BusFeesPeriod where EntryDate < ?), "
        "x as (select sno, pid, amt from owed "
        "  union all select StudentNo, BusFeesid, -FeesAmount from BusFeesCollection "
        "    where Cancel <> 'Y' and Studyyearid = 3 and BusFeesid in (select BusFeesid from due) "
        "  union all select StudentNo, BusFeesid, -FeesAmount from BusFeesConcession "
        "    where Cancel <> 'Y' and Studyyearid = 3 and BusFeesid in (select BusFeesid from due)) "
        "select x.sno, sum(x.amt)::text from x "
        "join StudentEduDet e on e.StudentNo = x.sno and e.Studyyearid = 3 and e.Active <> 'N' "
        "join StudentDetail d on d.StudentNo = x.sno and d.Active <> 'N' "
        "join BusFeesPeriod p on p.BusFeesid = x.pid and p.FeesAmount > 0 "
        "group by x.sno having sum(x.amt) <> 0"),
        {asOf.addDays(1), asOf.addDays(1)}, RowFetch::AllAtOnce);
    QHash<qint64, Money> out;
    while (nextRow(q))
        out.insert(q.value(0).toLongLong(), Money::fromText(q.value(1).toString()));
    return out;
}

// Per student over every enrolment of the year: the dues (each period once, on the latest
// covering join; a single trip halves the enrolment's sum), the valid payments and concessions
// on the periods of the year of the routes he joined; "due|paid|conceded|balance".
QHash<qint64, QString> rawUserList()
{
    QSqlQuery q = execQuery(gConn(), QStringLiteral(
        "with owed as (select distinct on (c.StudentNo, p.BusFeesid) c.StudentNo as sno, c.DateofJoin as joined, "
        "    c.Busid as bus, c.Areaid as area, c.SingleTrip = 'Y' as single, p.FeesAmount as amt "
        "  from BusComer c join BusFeesPeriod p on p.Busid = c.Busid and p.Areaid = c.Areaid and p.Studyyearid = c.Studyyearid "
        "  where c.Studyyearid = 3 and c.DateofJoin <= p.EntryDate and (c.CancelDate is null or c.CancelDate > p.EntryDate) "
        "  order by c.StudentNo, p.BusFeesid, c.DateofJoin desc), "
        "due as (select sno, sum(case when single then round(s / 2, 2) else s end) as due "
        "  from (select sno, joined, bus, area, single, sum(amt) as s from owed group by 1, 2, 3, 4, 5) as e group by sno), "
        "routes as (select distinct StudentNo, Busid, Areaid from BusComer where Studyyearid = 3), "
        "periods as (select BusFeesid, Busid, Areaid from BusFeesPeriod where Studyyearid = 3), "
        "paid as (select c.StudentNo as sno, sum(c.FeesAmount) as paid from BusFeesCollection c "
        "  join periods p on p.BusFeesid = c.BusFeesid "
        "  join routes r on r.StudentNo = c.StudentNo and r.Busid = p.Busid and r.Areaid = p.Areaid "
        "  where c.Cancel <> 'Y' group by 1), "
        "con as (select c.StudentNo as sno, sum(c.FeesAmount) as con from BusFeesConcession c "
        "  join periods p on p.BusFeesid = c.BusFeesid "
        "  join routes r on r.StudentNo = c.StudentNo and r.Busid = p.Busid and r.Areaid = p.Areaid "
        "  where c.Cancel <> 'Y' group by 1) "
        "select s.sno, coalesce(d.due, 0)::text, coalesce(pd.paid, 0)::text, coalesce(cn.con, 0)::text "
        "from (select distinct b.StudentNo as sno from BusComer b "
        "      join StudentEduDet e on e.StudentNo = b.StudentNo and e.Studyyearid = 3 and e.Active <> 'N' "
        "      join StudentDetail d on d.StudentNo = b.StudentNo where b.Studyyearid = 3) as s "
        "left join due d on d.sno = s.sno left join paid pd on pd.sno = s.sno left join con cn on cn.sno = s.sno"),
        {}, RowFetch::AllAtOnce);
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
    return bench::rowTotals(g, 1, firstValue, false);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    MessageService::instance().setScripted(true);
    return bench::runOnOwnDatabase(kBenchDb, [] {
        createSchool();
        gStudyYearId = QString::number(kYear);
        gShowClass = gShowSection = true;
        std::printf("%d students x 3 years, 20 buses, 40 areas, 10 periods a year\n", kStudents);

        const QDate asOf(2025, 3, 31);
        transport::frmBusFeesPendingRpt pending;
        pending.DtpPendingDate->setDate(asOf);
        if (!qEnvironmentVariableIsEmpty("VX_BENCH_KEEP"))
            std::printf("%s\n", qPrintable(pending.pendingRows(QString(), {}).sql));
        pending.tickFields({QStringLiteral("StudentNo")});
        const auto [pendingMs, pendingFloor] =
            bench::bestOfBoth(7, [&] { pending.cmdView_Click(); }, [&] { rawPending(asOf); });
        QHash<qint64, QString> rawBalances;
        const QHash<qint64, Money> raw = rawPending(asOf);
        for (auto it = raw.cbegin(); it != raw.cend(); ++it)
            rawBalances.insert(it.key(), it.value().toString());
        bool same = bench::sameTotals("Pending report", gridRows(pending.msfView, pending.msfView->cols() - 1), rawBalances);
        bool fast = bench::printTarget(QStringLiteral("Pending report"), pendingMs, pendingFloor, kTarget);

        transport::frmBusComerRpt users;
        users.tickFields({QStringLiteral("StudentNo")});
        users.chkRelieveStudent->setChecked(true);
        const auto [usersMs, usersFloor] = bench::bestOfBoth(7, [&] { users.cmdView_Click(); }, [&] { rawUserList(); });
        same = bench::sameTotals("Bus user list", gridRows(users.msfView, users.msfView->cols() - 4), rawUserList()) && same;
        fast = bench::printTarget(QStringLiteral("Bus user list"), usersMs, usersFloor, kTarget) && fast;
        if (!MessageService::instance().shown().isEmpty())
            std::printf("message: %s\n", qPrintable(MessageService::instance().lastShown()));
        std::printf("transport: %s\n", fast ? "ok" : "MISS");
        // a missed target is reported (MISS) for the work list; a differing total fails
        return same ? bench::exitCode() : 2;
    });
}
