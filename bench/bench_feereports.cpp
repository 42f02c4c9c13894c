// The all-fees pending window's own build (gatherers, cross-tab, offscreen fill, finishing) for
// section A of the working year of the school with history (a quarter of the students, so the
// grid stays within the window's cell limit at every scale), every kind ticked (school fees,
// arrears, bus, hostel, activities), against one hand-written query giving the same total per
// student.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feereports/FrmAllFeesPending.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/RowFragments.h"
#include "ui/Messages.h"
#include "ui/Grid.h"
#include "ui/GridTotals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHash>
#include <QRadioButton>
#include <QRegularExpression>
#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

// Handed to pairedRounds in main. The message check and the comparison of totals come after those
// rounds, so they add nothing to either timing.
constexpr int kRounds = 5;

// Per student: the open balance of every fee and term (school fees, arrears) and of every period
// (bus, hostel) that is above 0, and of every activity period; payments up to the day, dues
// dated before it. The section's students are read first and bound as one array (:s), so each
// branch finds them by its own index; the values are written where they are used (:y the year,
// :d the as-of day, :d1 the day after) so the planner sees them; @live(alias) is the shared
// live-row condition.
const char* const kRawTotals =
    "with sf as (select s.StudentNo as sno, s.FeesID as k1, s.FeesTermID as k2, "
    "    s.FeesAmount - coalesce(s.ConAmount, 0) - coalesce(s.ExcAmount, 0) as amt from StudentFeesDetail s "
    "  where @live(s) and s.Studyyearid = :y and s.EntryDate < :d and s.StudentNo = any(cast(:s as bigint[])) "
    "  union all select c.StudentNo, c.FeesID, c.FeesTermID, -c.FeesAmount from StudentFeesCollection c "
    "  where @live(c) and c.TranDate < :d1 and c.StudentNo = any(cast(:s as bigint[])) "
    "    and c.FeesRefno in (select FeesRefno from StudentFeesDetail where Studyyearid = :y and EntryDate < :d and @live())), "
    "fa as (select d.StudentNo as sno, d.FeesID as k1, d.FeesTermID as k2, d.FeesAmount as amt from FeesArrearDetail d "
    "  where d.Studyyearid = :y and d.StudentNo = any(cast(:s as bigint[])) "
    "  union all select c.StudentNo, d.FeesID, d.FeesTermID, -c.FeesAmount from FeesArrearCollection c join FeesArrearDetail d on d.FeesRefno = c.FeesRefno "
    "  where @live(c) and c.StudentNo = any(cast(:s as bigint[])) and c.TranDate < :d1 and d.Studyyearid = :y), "
    "bf as (select c.StudentNo as sno, b.BusFeesid as k1, "
    "    case when coalesce(c.SingleTrip, '') = 'Y' then round(b.FeesAmount / 2, 2) else b.FeesAmount end as amt "
    "  from BusFeesPeriod b join BusComer c on c.Busid = b.Busid and c.Areaid = b.Areaid and c.Studyyearid = b.Studyyearid "
    "  where c.Studyyearid = :y and c.StudentNo = any(cast(:s as bigint[])) and c.DateofJoin <= b.EntryDate "
    "    and b.EntryDate < :d and (c.CancelDate > b.EntryDate or c.CancelDate is null) "
    "  union all select x.StudentNo, x.BusFeesid, -x.FeesAmount from BusFeesCollection x "
    "  where @live(x) and x.StudentNo = any(cast(:s as bigint[])) and x.Studyyearid = :y "
    "    and x.BusTrandate < :d1 and x.BusFeesid in (select BusFeesid from BusFeesPeriod where EntryDate < :d) "
    "  union all select x.StudentNo, x.BusFeesid, -x.FeesAmount from BusFeesConcession x "
    "  where @live(x) and x.StudentNo = any(cast(:s as bigint[])) and x.Studyyearid = :y "
    "    and x.BusFeesid in (select BusFeesid from BusFeesPeriod where EntryDate < :d)), "
    "hf as (select cast(cast(c.StudentNo as text) as bigint) as sno, b.HostelFeesid as k1, b.FeesAmount as amt "
    "  from HostelFeesPeriod b join HostelComers c on c.Roomid = b.Roomid and c.Studyyearid = b.Studyyearid "
    "  where c.Studyyearid = :y and cast(cast(c.StudentNo as text) as bigint) = any(cast(:s as bigint[])) "
    "    and b.EntryDate < :d and c.DOJ <= b.EntryDate and (c.DOR > b.EntryDate or c.DOR is null) "
    "  union all select x.StudentNo, x.HostelFeesid, -x.FeesAmount from HostelFeesCollection x "
    "  where @live(x) and x.StudentNo = any(cast(:s as bigint[])) and x.Studyyearid = :y "
    "    and x.HostelTrandate < :d1 and x.HostelFeesid in (select HostelFeesid from HostelFeesPeriod where EntryDate < :d)), "
    "af as (select c.StudentNo as sno, b.ActivityFeesPeriodid as k1, b.FeesAmount as amt "
    "  from ActivityFeesPeriod b join ActivityFeesDetail c on c.ActivityFeesid = b.ActivityFeesid and c.Studyyearid = b.Studyyearid "
    "  where c.Studyyearid = :y and c.StudentNo = any(cast(:s as bigint[])) and b.EntryDate < :d "
    "    and c.DateOfJoin <= b.EntryDate and (c.DOR > b.EntryDate or c.DOR is null) "
    "  union all select x.StudentNo, x.ActivityFeesPeriodID, -x.FeesAmount from ActivityFeesCollection x "
    "  where @live(x) and x.StudentNo = any(cast(:s as bigint[])) and x.Studyyearid = :y "
    "    and x.ActivityTrandate < :d1 and x.ActivityFeesPeriodID in (select ActivityFeesPeriodid "
    "    from ActivityFeesPeriod where Studyyearid = :y and EntryDate < :d)), "
    "g as (select sno, bal from (select sno, sum(amt) as bal from sf group by sno, k1, k2) x where bal > 0 "
    "  union all select sno, bal from (select sno, sum(amt) as bal from fa group by sno, k1, k2) x where bal > 0 "
    "  union all select sno, bal from (select sno, sum(amt) as bal from bf group by sno, k1) x where bal > 0 "
    "  union all select sno, bal from (select sno, sum(amt) as bal from hf group by sno, k1) x where bal > 0 "
    "  union all select sno, sum(amt) from af group by sno, k1) "
    "select sno, cast(sum(bal) as text) from g group by sno having sum(bal) <> 0";

// The section's students of the working year, as "{1,2,...}".
QString sectionStudents()
{
    // SectionID 101 has to be the section that main picks in the window by its text "A"; if the
    // two name different sections, the totals cannot agree. The coalesce calls keep a student
    // whose Active is null, and an 'N' in either table drops the student.
    QSqlQuery q = execQuery(gConn(), QStringLiteral(
        "select e.StudentNo from StudentEduDet e join StudentDetail sd on sd.StudentNo = e.StudentNo "
        "where e.Studyyearid = ? and e.SectionID = 101 and coalesce(sd.Active, '') <> 'N' and coalesce(e.Active, '') <> 'N'"),
        {kWorkingYear}, RowFetch::AllAtOnce);
    QStringList ids;
    while (nextRow(q))
        ids << q.value(0).toString();
    // The ids are joined without quotes because the text is cast to bigint[] in the query. A
    // section with no students gives "{}", which matches no row, so the raw result is then empty
    // rather than an error.
    return QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Turns the template into runnable SQL in two passes, first the live-row conditions and then the
// markers, and returns only students whose sum is not 0. Overpaid periods are treated by kind: bus
// periods standing at 500 and -200 add 500, because balances of 0 or less are dropped before the
// sum, while the same two activity periods add 300.
QHash<qint64, Money> rawTotals(const QDate& asOf)
{
    QString sql = QString::fromLatin1(kRawTotals);
    static const QRegularExpression live(QStringLiteral("@live\\((\\w*)\\)"));
    // Each replacement changes the length of the text, so the search runs afresh on the new text
    // from the same start, which the replacement does not move. An empty pair of brackets, as in
    // the subquery without an alias, passes an empty alias to liveRow.
    for (auto m = live.match(sql); m.hasMatch(); m = live.match(sql, m.capturedStart()))
        sql.replace(m.capturedStart(), m.capturedLength(), school::liveRow(m.captured(1)));
    const QString students = sectionStudents();
    QVariantList values;
    // The closing \b keeps ":d" from matching the front of ":d1", which would bind the wrong day
    // and leave a stray 1 in the SQL.
    static const QRegularExpression marker(QStringLiteral(":(y|d1|d|s)\\b"));
    // Placeholders are positional, so a value is appended for every occurrence, in text order,
    // even when the same marker comes back. The sf part alone binds year, day, students, day
    // after, students, year, day. Searching on from start + 1 steps just past the "?" put in.
    for (auto m = marker.match(sql); m.hasMatch(); m = marker.match(sql, m.capturedStart() + 1)) {
        const QString name = m.captured(1);
        if (name == QLatin1String("y"))
            values << kWorkingYear;
        else if (name == QLatin1String("s"))
            values << students;
        else
            values << (name == QLatin1String("d") ? asOf : asOf.addDays(1));
        sql.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("?"));
    }
    QSqlQuery q = execQuery(gConn(), sql, values, RowFetch::AllAtOnce);
    // The query groups by student, so each key arrives once and insert overwrites nothing. The sum
    // travels as text and is parsed by Money, which avoids a detour through floating point.
    QHash<qint64, Money> out;
    while (nextRow(q))
        out.insert(q.value(0).toLongLong(), Money::fromText(q.value(1).toString()));
    return out;
}

// The grid's total per student (column 1 the student, the last column the total).
QHash<qint64, Money> gridTotals(const Grid* g)
{
    QHash<qint64, Money> out;
    // Leaves out the first two and last two rows, so a grid of 10 rows is read from row 2 to row
    // 7, and one with fewer than five rows gives an empty result. Amounts are added rather than
    // assigned, so a student spread over several rows still gets one total.
    for (int r = 2; r < g->rows() - 2; ++r)
        out[g->textMatrix(r, 1).toLongLong()] += cellMoney(g, r, g->cols() - 1);
    return out;
}

// The printed sums are for the reader; the verdict is the comparison of the two hashes, student by
// student. Totals of 100 and 200 swapped between two students print the same sum yet fail. A grid
// student with a total of 0 fails too, since the raw query leaves such students out.
bool same(const QHash<qint64, Money>& grid, const QHash<qint64, Money>& raw)
{
    Money a, b;
    for (const Money& m : grid)
        a += m;
    for (const Money& m : raw)
        b += m;
    // The casts make the counts match %lld whatever integer type size() returns in the Qt version
    // used.
    std::printf("%lld students owe %s (raw SQL: %lld students, %s)\n", qint64(grid.size()), qPrintable(a.toString()),
                qint64(raw.size()), qPrintable(b.toString()));
    return grid == raw;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchool(School::History))
        return 1;
    // These globals are set before the window is constructed, so its constructor and the later
    // clicks see the same year and permissions.
    gStudyYearId = QString::number(kWorkingYear);
    gShowClass = gShowSection = true;
    gAllowBusFees = gAllowHostelFees = gAllowActivityFees = true;
    try {
        feereports::FrmAllFeesPending w;
        // One date feeds both the window and rawTotals; changing it for one side only would
        // compare different days.
        const QDate asOf(2025, 3, 1);
        w.dtpEntryDate->setDate(asOf);
        // findData gives -1 when the year is not in the list, which would leave the combo with no
        // selection.
        w.cboStudyYear->setCurrentIndex(w.cboStudyYear->findData(kWorkingYear));
        w.optStudentWise->setChecked(true);
        w.levels->combo(LevelSection)->setEditText(QStringLiteral("A"));
        // The five boxes correspond to the five parts of the raw query (sf, fa, bf, hf, af), so a
        // kind added or removed here must change there as well.
        for (QCheckBox* c : {w.chkFeesDetail, w.chkOldFeesDetail, w.chkBusFeesDetail, w.chkHostelFees, w.chkActivityFees})
            c->setChecked(true);
        std::printf("%d students a year, working year with every kind of due\n", studentsPerYear());
        // The raw side's time includes reading the section's students and building the SQL, not
        // just the main query. Its result is discarded here, while the grid keeps what the last
        // click filled in for the comparison below.
        const auto [viewMs, rawMs] = pairedRounds(kRounds, [&] { w.cmdView_Click(); }, [&] { rawTotals(asOf); });
        // Checked before the totals, so that a message from the window is reported in its own
        // words and not only as a difference in figures.
        if (!MessageService::instance().shown().isEmpty())
            fail(QStringLiteral("the window said: %1").arg(MessageService::instance().lastShown()));
        if (!same(gridTotals(w.msfView), rawTotals(asOf)))
            fail(QStringLiteral("the pending totals differ from the raw SQL"));
        report(QStringLiteral("all-fees pending, section A"), viewMs, rawMs, 1.5);
    } catch (const DbError& e) {
        fail(e.message());
    }
    // Also reached after a caught DbError, so a database failure and a normal run both end with
    // exitCode().
    return exitCode();
}
