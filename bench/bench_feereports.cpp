// The all-fees pending window's own build (gatherers, cross-tab, offscreen fill, finishing) for
// the latest year and for all years, against one hand-written query giving the same totals.
// 5,000 students x 3 years x 10 fee heads (each in one of two terms), part payments, discounts,
// cancellations.
#include "BenchSupport.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feereports/FrmAllFeesPending.h"
#include "ui/Grid.h"
#include "ui/GridTotals.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QHash>
#include <QRadioButton>
#include <cstdio>

using namespace vx;

namespace {

constexpr int kStudents = 5000;

void sql(const char* text)
{
    execQuery(gConn(), QLatin1String(text));
}

// The tables the report reads, as temporary tables of the connection, with their rows.
void makeSchool()
{
    sql("create temporary table AccessControl (Accessid text, AccessName text, AccessType text, Value text)");
    sql("create temporary table StudyYear (Studyyearid int, StudyYearName text, FromDate timestamp, ToDate timestamp)");
    sql("insert into StudyYear values (1, '2022-23', '2022-04-01', '2023-03-31'), (2, '2023-24', '2023-04-01', "
        "'2024-03-31'), (3, '2024-25', '2024-04-01', '2025-03-31')");
    sql("create temporary table StGroupDet (StGroupDetId int primary key, StGroupDetName text, StGroupid int)");
    sql("insert into StGroupDet select 100 + g, 'Class ' || g, 4 from generate_series(1, 12) g");
    sql("insert into StGroupDet select 200 + g, 'Sec ' || g, 5 from generate_series(1, 4) g");
    sql("create temporary table FeesMaster (FeesID int, FeesName text, ShortName text)");
    sql("insert into FeesMaster select g, 'Fee ' || g, 'F' || g from generate_series(1, 10) g");
    sql("create temporary table FeesTermMaster (FeesTermID int, FeesTermName text)");
    sql("insert into FeesTermMaster values (1, 'Term I'), (2, 'Term II')");
    sql("create temporary table StudentDetail (StudentNo bigint primary key, StudentName text, ApplicationNo text, "
        "ContactNo1 text, RegNo bigint, Active text)");
    sql("insert into StudentDetail select g, 'Student ' || g, 'AD' || g, '98' || lpad(g::text, 8, '0'), g, "
        "case when g % 97 = 0 then 'N' else 'Y' end from generate_series(1, 5000) g");
    sql("create temporary table StudentEduDet (StudentNo bigint, StudentName text, Yearid int, SemesterID int, "
        "DepartmentID int, ClassID int, SectionID int, Studyyearid int, Active text)");
    sql("insert into StudentEduDet select g, 'Student ' || g, 0, 0, 0, 101 + (g + y) % 12, 201 + g % 4, y, "
        "case when g % 89 = 0 then 'N' else 'Y' end from generate_series(1, 5000) g, generate_series(1, 3) y");
    sql("create temporary table StudentFeesDetail (StRefNo bigint, StudentNo bigint, FeesRefno int, FeesID int, "
        "FeesTermID int, FeesAmount numeric(15,2), ConAmount numeric(15,2), ExcAmount numeric(15,2), EntryDate timestamp, "
        "LastDate timestamp, Studyyearid int, Cancel text)");
    sql("insert into StudentFeesDetail select n, s, n, f, t, 500 + f * 10 + t, case when s % 7 = 0 then 50 end, 0, "
        "date '2022-06-01' + (y - 1) * 365 + t * 90, null, y, case when n % 53 = 0 then 'Y' else 'N' end "
        "from (select row_number() over () as n, s, y, f, t from generate_series(1, 5000) s, generate_series(1, 3) y, "
        "generate_series(1, 10) f, lateral (select 1 + f % 2 as t) as tt) as x");
    sql("create index on StudentFeesDetail (FeesRefno)");
    sql("create temporary table StudentFeesCollection (StudentNo bigint, FeesRefno int, FeesID int, FeesTermID int, "
        "Tranno text, TranDate timestamp, FeesAmount numeric(15,2), FineAmount numeric(15,2), Discount numeric(15,2), "
        "Studyyearid int, Cancel text)");
    // a part payment on two dues in three, a discount on some, some cancelled
    sql("insert into StudentFeesCollection select StudentNo, FeesRefno, FeesID, FeesTermID, 'R' || FeesRefno, "
        "EntryDate + interval '5 days', case when FeesRefno % 5 = 0 then FeesAmount else FeesAmount / 2 end, 0, "
        "case when FeesRefno % 11 = 0 then 10 else 0 end, Studyyearid, case when FeesRefno % 17 = 0 then 'Y' else 'N' end "
        "from StudentFeesDetail where FeesRefno % 3 <> 0");
    sql("create temporary table FeesArrearDetail (StudentNo bigint, FeesRefno int, FeesID int, FeesTermID int, "
        "FeesAmount numeric(15,2), EntryDate timestamp, LastDate timestamp, Studyyearid int)");
    sql("create temporary table FeesArrearCollection (StudentNo bigint, FeesRefno int, TranDate timestamp, "
        "FeesAmount numeric(15,2), Discount numeric(15,2), Studyyearid int, Cancel text)");
    sql("create temporary table StudentRelieve (StudentNo bigint, DOR timestamp, LongLeave text, StudyYearid int)");
    sql("create temporary table BusComer (Busid int, Areaid int, StudentNo bigint, DateofJoin timestamp, "
        "SingleTrip text, CancelDate timestamp, Cancel text, Studyyearid int)");
    sql("create temporary table BusFeesPeriod (Busid int, Areaid int, BusFeesid int, BusFeesName text, "
        "EntryDate timestamp, FeesAmount numeric(15,2), Studyyearid int)");
    sql("create temporary table BusFeesCollection (BusFeesid int, StudentNo bigint, BusTrandate timestamp, "
        "FeesAmount numeric(15,2), Discount numeric(15,2), Studyyearid int, Cancel text)");
    sql("create temporary table BusFeesConcession (like BusFeesCollection)");
    sql("create temporary table HostelComers (Roomid int, StudentNo text, DOJ timestamp, DOR timestamp, Studyyearid int)");
    sql("create temporary table HostelFeesPeriod (Roomid int, HostelFeesid int, HostelFeesName text, "
        "EntryDate timestamp, FeesAmount numeric(15,2), Studyyearid int)");
    sql("create temporary table HostelFeesCollection (HostelFeesid int, StudentNo bigint, HostelTrandate timestamp, "
        "FeesAmount numeric(15,2), Discount numeric(15,2), Studyyearid int, Cancel text)");
    sql("create temporary table ActivityFees (ActivityFeesid int, ActivityFeesName text)");
    sql("create temporary table ActivityFeesPeriod (ActivityFeesid int, ActivityFeesPeriodid int, ActivityFeesName text, "
        "EntryDate timestamp, FeesAmount numeric(15,2), Studyyearid int)");
    sql("create temporary table ActivityFeesDetail (StudentNo bigint, ActivityFeesid int, DateOfJoin timestamp, "
        "DOR timestamp, Studyyearid int)");
    sql("create temporary table ActivityFeesCollection (ActivityFeesPeriodID int, StudentNo bigint, "
        "ActivityTrandate timestamp, FeesAmount numeric(15,2), Discount numeric(15,2), Studyyearid int, Cancel text)");
    sql("analyze");
}

// Per student (and year with allYears) the open school fees as one query: dues of rows dated
// before the day less valid payments up to it, per fee and term when above 0.
QHash<QString, Money> rawTotals(bool allYears, const QDate& asOf)
{
    const QString sqlText = QStringLiteral(
        "with st as (select e.StudentNo from StudentEduDet e join StudentDetail sd on sd.StudentNo = e.StudentNo "
        "            where e.Studyyearid = 3 and coalesce(sd.Active, '') <> 'N' and coalesce(e.Active, '') <> 'N'), "
        "x as (select s.StudentNo as sno, %1 as yr, s.FeesID as f, s.FeesTermID as t, "
        "             s.FeesAmount - coalesce(s.ConAmount, 0) - coalesce(s.ExcAmount, 0) as amt "
        "      from StudentFeesDetail s where coalesce(s.Cancel, '') <> 'Y' %2 and s.EntryDate < ? "
        "        and s.StudentNo in (select StudentNo from st) "
        "      union all select c.StudentNo, %3, c.FeesID, c.FeesTermID, -c.FeesAmount from StudentFeesCollection c "
        "      where coalesce(c.Cancel, '') <> 'Y' and c.StudentNo in (select StudentNo from st) and c.TranDate < ? "
        "        and c.FeesRefno in (select FeesRefno from StudentFeesDetail where EntryDate < ? "
        "          and coalesce(Cancel, '') <> 'Y' %2)), "
        "g as (select sno, yr, sum(amt) as bal from x group by sno, yr, f, t having sum(amt) > 0) "
        "select g.sno || '|' || g.yr, sum(g.bal)::text from g "
        "join StudentEduDet e on e.StudentNo = g.sno and e.Studyyearid = %4 and coalesce(e.Active, '') <> 'N' "
        "group by g.sno, g.yr")
                                .arg(allYears ? "s.Studyyearid" : "0", allYears ? "" : "and Studyyearid = 3",
                                     allYears ? "c.Studyyearid" : "0", allYears ? "g.yr" : "3");
    QSqlQuery q = execQuery(gConn(), sqlText, {asOf, asOf.addDays(1), asOf});
    QHash<QString, Money> out;
    while (nextRow(q))
        out.insert(q.value(0).toString(), Money::fromText(q.value(1).toString()));
    return out;
}

// The grid's totals per student (all years: per student and year), read back from the cells.
QHash<QString, Money> gridTotals(const Grid* g, bool allYears)
{
    QHash<QString, Money> out;
    QHash<QString, int> yearOf{{"2022-23", 1}, {"2023-24", 2}, {"2024-25", 3}};
    for (int r = 2; r < g->rows() - 2; ++r) {
        const QString key = g->textMatrix(r, 1) + '|'
                          + (allYears ? QString::number(yearOf.value(g->textMatrix(r, 6))) : QStringLiteral("0"));
        out[key] += cellMoney(g, r, g->cols() - 1);
    }
    return out;
}

bool compare(const char* name, const QHash<QString, Money>& grid, const QHash<QString, Money>& raw)
{
    Money a, b;
    for (const Money& m : grid)
        a += m;
    for (const Money& m : raw)
        b += m;
    const bool same = grid == raw;
    std::printf("%s: %lld rows, grand total %s (raw %lld rows, %s)%s\n", name, qint64(grid.size()),
                qPrintable(a.toString()), qint64(raw.size()), qPrintable(b.toString()), same ? "" : "  DIFFERENT");
    return same;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    MessageService::instance().setScripted(true);
    if (!bench::openBenchConnection())
        return 1;
    gStudyYearId = QStringLiteral("3");
    gShowClass = gShowSection = true;
    makeSchool();

    feereports::FrmAllFeesPending w;
    const QDate asOf(2025, 3, 1);
    w.dtpEntryDate->setDate(asOf);
    std::printf("%d students x 3 years x 10 fee heads\n", kStudents);
    bool same = true;
    for (bool allYears : {false, true}) {
        w.optAllyear->setChecked(allYears);
        w.optStudentWise->setChecked(!allYears);
        const auto [viewMs, floorMs] =
            bench::bestOfBoth(7, [&] { w.cmdView_Click(); }, [&] { rawTotals(allYears, asOf); });
        if (!MessageService::instance().shown().isEmpty()) {
            std::printf("message: %s\n", qPrintable(MessageService::instance().lastShown()));
            return 1;
        }
        const char* name = allYears ? "All Year" : "Latest year";
        same = compare(name, gridTotals(w.msfView, allYears), rawTotals(allYears, asOf)) && same;
        bench::printRatio(QString::fromLatin1(name), viewMs, floorMs);
    }
    return same ? 0 : 2;
}
