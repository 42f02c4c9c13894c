// The working year's trial balance on the school with history (builder and work table) against
// one hand-written statement that writes the same rows: accounts netted per side, group
// headings, totals and balances, the final total.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "accounts/TrialBalance.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"

#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 7;

// Spliced into the create statement for RawTrialBalance. The raw insert names its target columns
// and stops at ClosingDebit, so companyName, fromdate, Todate and ReportHead stay null there.
const char* const kColumns =
    "SNo int, DisplayOrder int, AcctGroupid int, AcctGroupName cvarchar_50, Particulars citext, "
    "OpeningCredit numeric(17,2), OpeningDebit numeric(17,2), Credit numeric(17,2), Debit numeric(17,2), TotSno int, "
    "ClosingCredit numeric(17,2), ClosingDebit numeric(17,2), companyName cvarchar_50, fromdate timestamp(0), "
    "Todate timestamp(0), ReportHead cvarchar_50";

// The journal netted per account, before and within the period, read by the client: a select may
// run in parallel, an insert from a select may not. Values: From four times, year, day after To.
const char* const kRawJournal =
    "select AcctID as acct, "
    "  sum(case when Trandate < ? and Trantype = 'C' then Amount else 0 end) as oc, "
    "  sum(case when Trandate < ? and Trantype = 'D' then Amount else 0 end) as od, "
    "  sum(case when Trandate >= ? and Trantype = 'C' then Amount else 0 end) as rc, "
    "  sum(case when Trandate >= ? and Trantype = 'D' then Amount else 0 end) as rd "
    "  from AccTran where StudyYearid = ? and %1 and Trandate < ? group by AcctID";

// Values: the journal figures as five arrays, year.
const char* const kRawRows =
    "insert into RawTrialBalance (SNo, DisplayOrder, AcctGroupid, AcctGroupName, Particulars, OpeningCredit, "
    "OpeningDebit, Credit, Debit, TotSno, ClosingCredit, ClosingDebit) "
    "with j as (select * from unnest(?::citext[], ?::numeric[], ?::numeric[], ?::numeric[], ?::numeric[]) "
    "  as j(acct, oc, od, rc, rd)), "
    "o as (select Acctid as acct, sum(coalesce(Credit, 0)) as c, sum(coalesce(Debit, 0)) as d from AccountOpening "
    "  where StudyYearid = ? and %1 group by Acctid), "
    "a as (select coalesce(j.acct, o.acct) as acct, coalesce(j.oc, 0) + coalesce(o.c, 0) - coalesce(j.od, 0) "
    "  - coalesce(o.d, 0) as ob, coalesce(j.rc, 0) - coalesce(j.rd, 0) as rb from j full join o on o.acct = j.acct), "
    "f as (select a.acct, m.AcctName as name, m.AcctGroupid as gid, g.displayOrder as dord, g.AcctGroupName as gname, "
    "  g.AcctGroupid is not null as grouped, greatest(a.ob, 0) as ocr, greatest(-a.ob, 0) as odr, "
    "  greatest(a.rb, 0) as rcr, greatest(-a.rb, 0) as rdr, greatest(a.ob + a.rb, 0) as ccr, "
    "  greatest(-(a.ob + a.rb), 0) as cdr, a.ob <> 0 or a.rb <> 0 as shown "
    "  from a left join (select distinct on (Acctid) Acctid, AcctName, AcctGroupid from AccountMaster "
    "  order by Acctid, AcctGroupid) m on m.Acctid = a.acct left join AccountGroup g on g.AcctGroupid = m.AcctGroupid), "
    "t as (select gid, min(dord) as dord, min(gname) as gname, sum(ocr) as ocr, sum(odr) as odr, sum(rcr) as rcr, "
    "  sum(rdr) as rdr, sum(ccr) as ccr, sum(cdr) as cdr from f where grouped group by gid having bool_or(shown)) "
    "select 1, dord, gid, case when grouped then gname else '' end, '      ' || coalesce(nullif(name, ''), acct), "
    "  ocr, odr, rcr, rdr, 5, ccr, cdr from f where shown "
    "union all select 1, dord, gid, '', gname, null, null, null, null, 1, null, null from t "
    "union all select 2, dord, gid, '', 'Total For ' || gname, ocr, odr, rcr, rdr, 10, ccr, cdr from t "
    "union all select 3, dord, gid, '', 'Grand Total ', greatest(ocr - odr, 0), greatest(odr - ocr, 0), "
    "  greatest(rcr - rdr, 0), greatest(rdr - rcr, 0), 11, greatest(ccr - cdr, 0), greatest(cdr - ccr, 0) "
    "  from t where rcr <> 0 and rdr <> 0 "
    "union all select 125, 10000, 10000, '', 'Final Total', sum(ocr), sum(odr), sum(rcr), sum(rdr), 13, sum(ccr), "
    "  sum(cdr) from f";

// The columns on which the two tables are compared. A null AcctGroupName counts as an empty one,
// and the four heading columns the raw insert never fills are left out.
const QString kTrialBalanceColumns =
    QStringLiteral("SNo, DisplayOrder, AcctGroupid, coalesce(AcctGroupName, ''), Particulars, OpeningCredit, "
                   "OpeningDebit, Credit, Debit, TotSno, ClosingCredit, ClosingDebit");

} // namespace

// Each timed side leaves its rows in a work table of its own, and the last round's tables are
// compared once the timing is over. Without the school it returns 1 before any query runs.
int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchool(School::History))
        return 1;
    try {
        const int journal = queryValue(gConn(), QStringLiteral("select count(*) from AccTran")).toInt();
        const int year = queryValue(gConn(), QStringLiteral("select count(*) from AccTran where StudyYearid = ?"),
                                    {kWorkingYear}).toInt();
        const int accounts = queryValue(gConn(), QStringLiteral("select count(*) from AccountMaster")).toInt();
        std::printf("%d journal rows, %d of the working year; %d accounts\n", journal, year, accounts);
        // Declared outside the rounds because each build overwrites it and the row count printed
        // at the end comes from the last one.
        QList<accounts::TrialRow> rows;
        const auto [buildMs, rawMs] = pairedRounds(
            kRounds,
            [&] {
                rows = accounts::trialBalance(gConn(), kYearFrom, kYearTo, accounts::TrialView::All, kWorkingYear);
                // Timed with the build, since the raw side also ends with its rows written to a
                // table.
                accounts::writeTrialBalanceTable(gConn(), rows);
            },
            [&] {
                // Each round creates the table again, so the previous round's must go first; "if
                // exists" covers the first round. The pg_temp prefix keeps the drop to this
                // session's temporary table.
                execQuery(gConn(), QStringLiteral("drop table if exists pg_temp.RawTrialBalance"));
                // The values follow the order of the question marks. The upper bound is the day
                // after kYearTo with "<", so an entry at 15:00 on the last day still counts, which
                // "<= kYearTo" at midnight would miss.
                QSqlQuery q = execQuery(gConn(), QString::fromLatin1(kRawJournal).arg(school::liveRow()),
                                        {kYearFrom, kYearFrom, kYearFrom, kYearFrom, kWorkingYear, kYearTo.addDays(1)});
                // Each row keeps the select's order (acct, oc, od, rc, rd), which is the order in
                // which unnest names its columns in the insert.
                QList<QVariantList> figures;
                while (q.next())
                    figures << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
                execQuery(gConn(), QStringLiteral("create temporary table RawTrialBalance (%1)").arg(QLatin1String(kColumns)));
                // Turns the rows into one array per column, so the statement takes the same six
                // values however many accounts there are. The year goes last, for the openings'
                // StudyYearid.
                QVariantList values = columnArrays(figures, 5);
                values << kWorkingYear;
                // Credits count as positive and debits as negative, and each net lands on one
                // side. With oc 100, od 30 and an opening credit of 50, ob is 120; with rc 20 and
                // rd 200, rb is -180. The row then shows opening credit 120, period debit 180 and
                // closing debit 60. The full join keeps accounts that have only openings or only
                // journal entries, and an account with both nets zero gets no row.
                execQuery(gConn(), QString::fromLatin1(kRawRows).arg(school::liveRow()), values);
            });
        // Equal times would mean little if the two sides wrote different rows, so any difference
        // is reported as a failure. It runs outside the timed rounds and adds nothing to either
        // figure.
        if (const int differ = differingRows(QStringLiteral("TempTrialBalance"), QStringLiteral("RawTrialBalance"), kTrialBalanceColumns))
            fail(QStringLiteral("the trial balance and its raw rows differ in %1 rows").arg(differ));
        std::printf("%lld rows\n", static_cast<long long>(rows.size()));
        report(QStringLiteral("trial balance (rows and work table)"), buildMs, rawMs, 1.5);
    } catch (const DbError& e) {
        // A DbError from any query above, inside or outside the rounds, ends the measuring here,
        // and the program still leaves through exitCode().
        fail(e.message());
    }
    return exitCode();
}
