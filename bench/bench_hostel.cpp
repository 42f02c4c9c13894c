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
// the periods of his room from joining until relieving, and the valid payments and discounts on
// the room's periods of the year; "due|paid less discount|discount|due less paid".
const char* const kRawTotals =
    "with r as (select btrim(c.StudentNo::text)::bigint as sno, c.Roomid, c.DOJ, c.DOR from HostelComers c "
    "  where c.Studyyearid = ? and coalesce(c.Relieved, '') <> 'Y'), "
    "due as (select r.sno, sum(p.FeesAmount) as due from r join HostelFeesPeriod p on p.Roomid = r.Roomid "
    "  and p.Studyyearid = ? and r.DOJ <= p.EntryDate and (r.DOR is null or r.DOR > p.EntryDate) group by r.sno), "
    "pay as (select c.StudentNo as sno, sum(c.FeesAmount) as paid, sum(coalesce(c.Discount, 0)) as disc "
    "  from HostelFeesCollection c join r on r.sno = c.StudentNo "
    "  join HostelFeesPeriod p on p.HostelFeesid = c.HostelFeesid and p.Roomid = r.Roomid and p.Studyyearid = ? "
    "  where coalesce(c.Cancel, '') <> 'Y' group by c.StudentNo) "
    "select r.sno, coalesce(d.due, 0)::text, coalesce(y.paid, 0)::text, coalesce(y.disc, 0)::text from r "
    "join StudentEduDet e on e.StudentNo = r.sno and e.Studyyearid = ? and coalesce(e.Active, '') <> 'N' "
    "join StudentDetail sd on sd.StudentNo = r.sno "
    "left join due d on d.sno = r.sno left join pay y on y.sno = r.sno";

QHash<qint64, QString> rawTotals()
{
    QSqlQuery q = execQuery(gConn(), QString::fromLatin1(kRawTotals),
                            {kWorkingYear, kWorkingYear, kWorkingYear, kWorkingYear}, RowFetch::AllAtOnce);
    QHash<qint64, QString> out;
    while (nextRow(q)) {
        const Money due = Money::fromText(q.value(1).toString());
        const Money paid = Money::fromText(q.value(2).toString());
        const Money disc = Money::fromText(q.value(3).toString());
        out.insert(q.value(0).toLongLong(), QStringLiteral("%1|%2|%3|%4").arg(due.toString(), (paid - disc).toString(),
                                                                            disc.toString(), (due - paid).toString()));
    }
    return out;
}

// Numbered rows only: sub-total rows carry no serial number.
QHash<qint64, QString> residentTotals(const Grid* g, int studentCol)
{
    return rowTotals(g, studentCol, g->cols() - 4, true);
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
        const QHash<qint64, QString> raw = rawTotals();
        std::printf("%d students a year; %lld residents not relieved in the working year\n", studentsPerYear(),
                    qint64(raw.size()));

        hostel::frmHostelComerRpt w;
        w.tickFields({QStringLiteral("StudentNo")});
        const auto [listMs, listFloor] = bestOfBoth(kRounds, [&] { w.cmdView_Click(); }, [&] { rawTotals(); });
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
        const auto [keyedMs, keyedFloor] = bestOfBoth(kRounds, [&] { w.QryGen(); }, [&] { rawTotals(); });
        check("Resident list, room and student keys", residentTotals(w.msfView, 1), raw);
        printTarget(QStringLiteral("Resident list, room and student keys"), keyedMs, keyedFloor, kTarget);
        if (!MessageService::instance().shown().isEmpty())
            fail(QStringLiteral("the window said: %1").arg(MessageService::instance().lastShown()));
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
