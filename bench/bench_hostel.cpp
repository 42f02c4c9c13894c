// The resident list's own build (statement, grid fill, totals; unsorted and with two keys) for
// the working year of the school with history, against one hand-written query giving the same
// totals per resident. On top of the school: some residents relieved in September, some leaving
// at the end of November (before the third term), second-term receipts for a third of them (some
// half, some with a discount), discounts on first-term receipts and cancelled first tries.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "hostel/ComerLists.h"
#include "school/RowFragments.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QHash>
#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 7;
constexpr double kTarget = 1.5;

// Residents of the working year other than the all-kinds students (s % 20 == 0), whose open dues
// other benchmarks pay. New receipts draw their references and book-3 numbers as a save would;
// they are collection rows only (no journal).
void addResidentLayer()
{
    const char* const statements[] = {
        "create temporary table hr as select c.ctid as rid, cast(cast(c.StudentNo as text) as bigint) as s, c.Roomid "
        "from HostelComers c where c.Studyyearid = 5",
        "delete from hr where s % 20 = 0",
        "update HostelComers c set DOR = timestamp '2024-09-15', Relieved = 'Y', Reason = 'LEFT' "
        "from hr where c.ctid = hr.rid and hr.s % 37 = 3",
        "update HostelComers c set DOR = timestamp '2024-11-30', Relieved = 'N' from hr "
        "where c.ctid = hr.rid and hr.s % 41 = 7",
        "update HostelFeesCollection x set Discount = 25 from hr "
        "where x.StudentNo = hr.s and x.Studyyearid = 5 and (x.StudentNo + x.HostelFeesid) % 11 = 0",
        // second-term receipts, and cancelled first tries of the first term's
        "create temporary table hn as "
        "select row_number() over (order by d, s) as n, * from ("
        "  select hr.s, p.HostelFeesid as pid, cast(p.EntryDate as date) + cast(5 + hr.s % 20 as int) as d, "
        "  case when (hr.s + p.HostelFeesid) % 7 = 0 then round(p.FeesAmount / 2, 2) else p.FeesAmount end as amt, "
        "  cast(case when (hr.s + p.HostelFeesid) % 11 = 0 then 25 else 0 end as numeric(15,2)) as disc, 'N' as cancel "
        "  from hr join HostelFeesPeriod p on p.Roomid = hr.Roomid and p.Studyyearid = 5 "
        "  where hr.s % 3 = 1 and (p.HostelFeesid - 1) % 3 = 1 "
        "  union all select hr.s, x.HostelFeesid, cast(x.HostelTrandate as date) - 1, x.FeesAmount, 0, 'Y' "
        "  from hr join HostelFeesCollection x on x.StudentNo = hr.s and x.Studyyearid = 5 where hr.s % 29 = 0) as r",
        "insert into HostelFeesCollection (HostelFeesid, TranRefNo, StudentNo, HostelTranno, HostelTrandate, FeesAmount, "
        "FineAmount, Discount, FeesBillsid, Studyyearid, Cancel, Userid, LastUpdate) "
        "select pid, cast(cast(a.Value as text) as bigint) + n, s, b.FeesBillNo + n, d, amt, 0, disc, 3, 5, cancel, 1, d "
        "from hn, AccessControl a, FeesBillsNum b "
        "where a.Accessid = 'TranRefno' and b.FeesBillsID = 3 and b.StudyYearid = 5",
        "update AccessControl set Value = cast(cast(cast(Value as text) as bigint) + (select count(*) from hn) as text) "
        "where Accessid = 'TranRefno'",
        "update FeesBillsNum set FeesBillNo = FeesBillNo + (select count(*) from hn) "
        "where FeesBillsID = 3 and StudyYearid = 5",
        "drop table hr",
        "drop table hn",
    };
    runInTransaction(gConn(), [&] {
        for (const char* s : statements)
            execQuery(gConn(), QLatin1String(s));
    });
}

// Per resident of the year not relieved (placed in the year, not withdrawn, with a master row):
// the periods of his room from joining until relieving, and the live payments and discounts on
// the room's periods of the year; "due|paid less discount|discount|due less paid". A period of a
// student's room belongs to one of his stays there: the one whose span holds its entry date (of
// two the latest join), else the latest; it counts when that stay is listed. The payments are
// read by the period's index, the year's ids as one array; the amounts meet in one grouping of
// rows sorted to it, a sum started only on rows with a value; the year's placements met as one
// fenced set, hashed once (the grouping's rows unknown to the planner, it would probe them once
// a student at scale 2). With the room key the rows are one a room and student, the room named,
// in the keys' order.
QString rawTotalsSql(bool byRoom)
{
    return QStringLiteral(
               "with b as materialized (select btrim(StudentNo::text)::bigint as sno, ctid as rid, Roomid as room, DOJ as j, "
               "  DOR as r, coalesce(Relieved, '') <> 'Y' as listed from HostelComers where Studyyearid = $1), "
               "p as materialized (select HostelFeesid as pid, Roomid as room, EntryDate as d, FeesAmount as amt "
               "  from HostelFeesPeriod where Studyyearid = $1), "
               "h as materialized (select b.sno, b.room, p.pid, p.amt, b.j <= p.d and (b.r is null or b.r > p.d) as owed "
               "  from b join p on p.room = b.room "
               "  where b.listed and not exists (select from b as x where x.sno = b.sno and x.room = b.room "
               "    and x.rid <> b.rid and ((x.j <= p.d and (x.r is null or x.r > p.d))::int, x.j, x.rid) "
               "      > ((b.j <= p.d and (b.r is null or b.r > p.d))::int, b.j, b.rid))), "
               "a as (select %1, h.amt as due, null::numeric as paid, null::numeric as disc from h where h.owed "
               "  union all select %1, null, c.amt, c.disc from (select StudentNo as sno, HostelFeesid as pid, FeesAmount as amt, "
               "      coalesce(Discount, 0) as disc from HostelFeesCollection "
               "      where HostelFeesid = any(array(select pid from p)) and %2 offset 0) as c "
               "    join h on h.sno = c.sno and h.pid = c.pid "
               "  union all select %1, null, null, null from b as h where h.listed) "
               "select t.sno, %3, t.due::text, t.paid::text, t.disc::text "
               "from (select %5, coalesce(sum(a.due) filter (where a.due is not null), 0) as due, "
               "    coalesce(sum(a.paid) filter (where a.paid is not null), 0) as paid, "
               "    coalesce(sum(a.disc) filter (where a.disc <> 0), 0) as disc "
               "  from (select * from a order by %5) as a group by %5) as t "
               "join (select StudentNo from StudentEduDet where Studyyearid = $1 and coalesce(Active, '') <> 'N' offset 0) as e "
               "  on e.StudentNo = t.sno "
               "join StudentDetail sd on sd.StudentNo = t.sno%4")
        .arg(byRoom ? QStringLiteral("h.room, h.sno") : QStringLiteral("h.sno"), school::liveRow(),
             byRoom ? QStringLiteral("rm.RoomName") : QStringLiteral("null"),
             byRoom ? QStringLiteral(" left join HostelRooms as rm on rm.Roomid = t.room order by rm.RoomName, t.sno")
                    : QString(),
             byRoom ? QStringLiteral("room, sno") : QStringLiteral("sno"));
}

// Per resident his totals, and with the room key his room's name.
struct RawTotals {
    QHash<qint64, QString> totals;
    QHash<qint64, QString> rooms;
};

RawTotals rawTotals(bool byRoom)
{
    QSqlQuery q = execQuery(gConn(), rawTotalsSql(byRoom), {kWorkingYear}, RowFetch::AllAtOnce);
    RawTotals out;
    while (nextRow(q)) {
        const qint64 sno = q.value(0).toLongLong();
        const Money due = Money::fromText(q.value(2).toString());
        const Money paid = Money::fromText(q.value(3).toString());
        const Money disc = Money::fromText(q.value(4).toString());
        out.totals.insert(sno, QStringLiteral("%1|%2|%3|%4").arg(due.toString(), (paid - disc).toString(),
                                                                 disc.toString(), (due - paid).toString()));
        if (byRoom)
            out.rooms.insert(sno, q.value(1).toString());
    }
    return out;
}

// Numbered rows only: sub-total rows carry no serial number.
QHash<qint64, QString> residentTotals(const Grid* g, int studentCol)
{
    return rowTotals(g, studentCol, g->cols() - 4, true);
}

// The room (column 2) of each numbered row, by student.
QHash<qint64, QString> residentRooms(const Grid* g)
{
    QHash<qint64, QString> out;
    for (int r = 1; r < g->rows(); ++r) {
        bool numbered = false, keyed = false;
        g->textMatrix(r, 0).toInt(&numbered);
        const qint64 sno = g->textMatrix(r, 1).toLongLong(&keyed);
        if (numbered && keyed && !g->mergeRow(r))
            out.insert(sno, g->textMatrix(r, 2));
    }
    return out;
}

void check(const char* name, const QHash<qint64, QString>& grid, const QHash<qint64, QString>& raw)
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
    MessageService::instance().clearShown(); // the school's generation may have said something
    try {
        addLayer(QStringLiteral("hostel residents"), 2, [] {
            addResidentLayer();
            execQuery(gConn(), QStringLiteral("analyze HostelComers, HostelFeesCollection"));
        });
        gStudyYearId = QString::number(kWorkingYear);
        gShowClass = gShowSection = true;
        const QHash<qint64, QString> raw = rawTotals(false).totals;
        std::printf("%d students a year; %lld residents not relieved in the working year\n", studentsPerYear(),
                    qint64(raw.size()));

        hostel::frmHostelComerRpt w;
        w.tickFields({QStringLiteral("StudentNo")});
        const auto [listMs, listFloor] = pairedRounds(kRounds, [&] { w.cmdView_Click(); }, [&] { rawTotals(false); });
        check("Resident list", residentTotals(w.msfView, 1), raw);
        printTarget(QStringLiteral("Resident list"), listMs, listFloor, kTarget);

        // two keys: the room, then the student within it (columns stay in field order)
        w.tickFields({QStringLiteral("RoomName"), QStringLiteral("StudentNo")});
        w.cmdView_Click();
        w.msfView->setCurrentCell(1, 2);
        w.gridKeyDown(Qt::Key_F5);
        w.msfView->setCurrentCell(1, 1);
        w.gridKeyDown(Qt::Key_F5);
        if (w.sortKeyCaptions() != QStringList{QStringLiteral("RoomName"), QStringLiteral("StudentNo")})
            fail(QStringLiteral("the keys are %1").arg(w.sortKeyCaptions().join(QLatin1Char(','))));
        const auto [keyedMs, keyedFloor] = pairedRounds(kRounds, [&] { w.QryGen(); }, [&] { rawTotals(true); });
        const RawTotals keyed = rawTotals(true);
        check("Resident list, room and student keys", residentTotals(w.msfView, 1), keyed.totals);
        if (residentRooms(w.msfView) != keyed.rooms)
            fail(QStringLiteral("Resident list, room and student keys: the rooms differ from the raw SQL"));
        printTarget(QStringLiteral("Resident list, room and student keys"), keyedMs, keyedFloor, kTarget);
        if (!MessageService::instance().shown().isEmpty())
            fail(QStringLiteral("the window said: %1").arg(MessageService::instance().lastShown()));
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
