// The resident list's own build (statement, grid fill, totals; unsorted and with two keys)
// against one hand-written query giving the same totals per resident: 2,000 residents in 100
// rooms of 12 monthly periods, receipts with part payments, discounts and cancellations, some
// residents relieved, beside last year's residents and receipts.
#include "BenchSupport.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "hostel/ComerLists.h"
#include "ui/Grid.h"
#include "ui/GridTotals.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QHash>
#include <cstdio>

using namespace vx;

namespace {

const QString kBenchDb = QStringLiteral("vxbench_hostel");
constexpr int kYear = 3;
constexpr int kRounds = 7;
constexpr double kTarget = 2.0;

void sql(const char* text)
{
    execQuery(gConn(), QLatin1String(text));
}

// Years 2 and 3 with 2,500 students each; 2,000 of them live in the hostel each year, twenty to a
// room, joining over the first six weeks; one in 37 leaves in September (relieved). Every room has
// twelve monthly periods a year; receipts pay the periods up to December, one in seven half, one
// in eleven with a discount, one in 29 cancelled.
void createSchool()
{
    sql("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) values "
        "(2, '2023-24', '2023-04-01', '2024-03-31'), (3, '2024-25', '2024-04-01', '2025-03-31')");
    sql("insert into StGroup (StGroupId, StGroupName, Active) values (1, 'YEAR', 'N'), (2, 'SEMESTER', 'N'), "
        "(3, 'DEPARTMENT', 'N'), (4, 'CLASS', 'Y'), (5, 'SECTION', 'Y')");
    sql("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) "
        "select g, 'Class ' || g, 4 from generate_series(1, 12) g "
        "union all select 100 + g, chr(64 + g), 5 from generate_series(1, 4) g");
    sql("insert into StudentDetail (StRefNo, StudentNo, StudentName, ContactNo1, Active) "
        "select g, 10000 + g, 'Student ' || g, '98' || lpad(g::text, 8, '0'), 'Y' from generate_series(1, 2500) g");
    sql("insert into StudentEduDet (StRefNo, StudentNo, StudentName, ClassID, SectionID, Studyyearid, Active) "
        "select g * 10 + y, 10000 + g, 'Student ' || g, 1 + (g + y) % 12, 101 + g % 4, y, "
        "  case when g % 97 = 0 then 'N' else 'Y' end "
        "from generate_series(1, 2500) g, generate_series(2, 3) y");
    sql("insert into HostelRooms (Roomid, RoomNo, RoomName, Members, RoomAmount, Acctid) "
        "select r, 'R' || r, 'ROOM ' || r, 20, 3000 + 10 * r, 'HOSTEL' from generate_series(1, 100) r");
    sql("insert into HostelFeesPeriod (Roomid, HostelFeesid, HostelFeesName, EntryDate, LastDate, FeesAmount, Studyyearid) "
        "select r, (y - 2) * 1200 + (r - 1) * 12 + m, 'MONTH ' || m, "
        "  date '2023-04-05' + make_interval(years => y - 2, months => m - 1), "
        "  date '2023-04-20' + make_interval(years => y - 2, months => m - 1), 3000 + 10 * r + (m % 3) * 0.25, y "
        "from generate_series(1, 100) r, generate_series(2, 3) y, generate_series(1, 12) m");
    sql("insert into HostelComers (Roomid, StudentNo, DOJ, Studyyearid) "
        "select 1 + (g + y) % 100, (10000 + g)::text, (date '2023-04-01' + make_interval(years => y - 2))::date + g % 42, y "
        "from generate_series(1, 2000) g, generate_series(2, 3) y");
    sql("update HostelComers set DOR = make_date(2021 + Studyyearid, 9, 15), Relieved = 'Y', Reason = 'LEFT' "
        "where btrim(StudentNo::text)::bigint % 37 = 3");
    sql("insert into HostelFeesCollection (HostelFeesid, TranRefNo, StudentNo, HostelTranno, HostelTrandate, FeesAmount, "
        "  FineAmount, Discount, FeesBillsid, Studyyearid, Cancel, Userid, LastUpdate) "
        "select p.HostelFeesid, 'H' || (s.sno - 10000) || 'P' || p.HostelFeesid, s.sno, p.HostelFeesid, p.EntryDate + interval '6 days', "
        "  case when (s.sno + p.HostelFeesid) % 7 = 0 then round(p.FeesAmount / 2, 2) else p.FeesAmount end, 0, "
        "  case when (s.sno + p.HostelFeesid) % 11 = 0 then 25 else 0 end, 0, c.Studyyearid, "
        "  case when (s.sno + p.HostelFeesid) % 29 = 0 then 'Y' else 'N' end, 1, p.EntryDate "
        "from HostelComers c cross join lateral (select btrim(c.StudentNo::text)::bigint as sno) as s "
        "join HostelFeesPeriod p on p.Roomid = c.Roomid and p.Studyyearid = c.Studyyearid "
        "where p.EntryDate < make_date(2022 + c.Studyyearid, 1, 1) and c.DOJ <= p.EntryDate "
        "  and (c.DOR is null or c.DOR > p.EntryDate)");
    sql("analyze");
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
    QSqlQuery q = execQuery(gConn(), QString::fromLatin1(kRawTotals), {kYear, kYear, kYear, kYear}, RowFetch::AllAtOnce);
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
    return bench::rowTotals(g, studentCol, g->cols() - 4, true);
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
        const QHash<qint64, QString> raw = rawTotals();
        std::printf("2 years of 2,000 residents in 100 rooms, 12 periods a year; %lld residents not relieved\n",
                    qint64(raw.size()));

        hostel::frmHostelComerRpt w;
        w.tickFields({QStringLiteral("StudentNo")});
        const auto [listMs, listFloor] = bench::bestOfBoth(kRounds, [&] { w.cmdView_Click(); }, [&] { rawTotals(); });
        bool equal = bench::sameTotals("Resident list", residentTotals(w.msfView, 1), raw);
        bool fast = bench::printTarget(QStringLiteral("Resident list"), listMs, listFloor, kTarget);

        // two keys: the room, then the student within it (columns stay in field order)
        w.tickFields({QStringLiteral("RoomName"), QStringLiteral("StudentNo")});
        w.cmdView_Click();
        w.msfView->setCurrentCell(1, 2);
        w.gridKeyDown(Qt::Key_F5);
        w.msfView->setCurrentCell(1, 1);
        w.gridKeyDown(Qt::Key_F5);
        equal = w.sortKeyCaptions() == QStringList{QStringLiteral("RoomName"), QStringLiteral("StudentNo")} && equal;
        const auto [keyedMs, keyedFloor] = bench::bestOfBoth(kRounds, [&] { w.QryGen(); }, [&] { rawTotals(); });
        equal = bench::sameTotals("Resident list, room and student keys", residentTotals(w.msfView, 1), raw) && equal;
        fast = bench::printTarget(QStringLiteral("Resident list, room and student keys"), keyedMs, keyedFloor, kTarget)
               && fast;
        if (!MessageService::instance().shown().isEmpty())
            std::printf("message: %s\n", qPrintable(MessageService::instance().lastShown()));
        std::printf("hostel: %s\n", fast ? "ok" : "MISS");
        // a missed target is reported (MISS) as open work; a differing total fails
        return equal ? 0 : 2;
    });
}
