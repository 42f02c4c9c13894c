// The trial balance of a year (builder and work table) against one hand-written aggregate of
// its Final Total, on a throw-away database of 200,000 journal rows over 500 accounts.
#include "BenchSupport.h"
#include "accounts/TrialBalance.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vx;
using namespace vx::accounts;

namespace {

double medianOf(int rounds, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i)
        times.push_back(bench::bestOf(1, work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void createBooks()
{
    const QStringList statements = {
        QStringLiteral("create extension if not exists citext"),
        QStringLiteral("create domain cvarchar_1 as citext check (length(value) <= 1)"),
        QStringLiteral("create domain cvarchar_2 as citext check (length(value) <= 2)"),
        QStringLiteral("create domain cvarchar_7 as citext check (length(value) <= 7)"),
        QStringLiteral("create domain cvarchar_10 as citext check (length(value) <= 10)"),
        QStringLiteral("create domain cvarchar_20 as citext check (length(value) <= 20)"),
        QStringLiteral("create domain cvarchar_50 as citext check (length(value) <= 50)"),
        QStringLiteral("create domain cvarchar_100 as citext check (length(value) <= 100)"),
        QStringLiteral("create table AccTran (TranRefno cvarchar_10, Tranno int, Trandate timestamp(0), StudentNo bigint, "
                       "AcctID cvarchar_7, Contra cvarchar_7, Amount numeric(15,2), TranMode cvarchar_2, Paymode cvarchar_2, "
                       "Trantype cvarchar_1, ChequeNo cvarchar_20, ChqDate timestamp(0), Narration cvarchar_100, "
                       "StudyYearid int, AcctranNo smallint, Userid int, LastUpdate timestamp(0), Cancel cvarchar_1)"),
        QStringLiteral("create table AccountOpening (Acctid cvarchar_7, Debit numeric(15,2), Credit numeric(15,2), "
                       "Narration cvarchar_100, Entryorder int, Companyid int, Cancel cvarchar_1, StudyYearid int, "
                       "userid int, LastUpdated timestamp(0))"),
        QStringLiteral("create table AccountMaster (Acctid cvarchar_7, AcctName cvarchar_50, AcctGroupid int, "
                       "InTB cvarchar_1, Userid int, LastUpdate timestamp(0))"),
        QStringLiteral("create table AccountGroup (AcctGroupid int primary key, AcctGroupName cvarchar_50, "
                       "GroupLedger cvarchar_1, GroupType cvarchar_1, displayOrder int, GroupUnder cvarchar_7, "
                       "Userid int, LastUpdate timestamp(0))"),
        QStringLiteral("insert into AccountGroup (AcctGroupid, AcctGroupName, GroupLedger, displayOrder) "
                       "select g, 'Group ' || g, (array['B', 'T', 'P'])[1 + g % 3], g from generate_series(1, 24) g"),
        QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid, InTB) "
                       "select a::text, 'Account ' || a, 1 + a % 24, 'Y' from generate_series(1, 500) a"),
        // balanced openings in two units
        QStringLiteral("insert into AccountOpening (Acctid, Debit, Credit, Companyid, StudyYearid, Cancel) "
                       "select a::text, case when a % 2 = 0 then 1000 else 0 end, case when a % 2 = 1 then 1000 else 0 end, "
                       "1 + a % 2, 3, '' from generate_series(1, 500) a"),
        // 100,000 postings: every tenth of the year before, every twentieth cancelled
        QStringLiteral("insert into AccTran (TranRefno, Tranno, Trandate, AcctID, Contra, Amount, TranMode, Trantype, "
                       "StudyYearid, AcctranNo, Cancel) "
                       "select p::text, p, date '2024-04-01' + (p % 365), (1 + p % 500)::text, (1 + (p * 7) % 499)::text, "
                       "(p % 977) + 0.25, 'FR', s.t, case when p % 10 = 0 then 2 else 3 end, s.n, "
                       "case when p % 20 = 0 then 'Y' else '' end "
                       "from generate_series(1, 100000) p cross join (values ('D', 0), ('C', 1)) as s(t, n)"),
        QStringLiteral("update AccTran set AcctID = Contra, Contra = AcctID where Trantype = 'C'"),
        QStringLiteral("analyze"),
    };
    for (const QString& s : statements)
        execQuery(gConn(), s);
}

// The Final Total's six sums in one statement.
const char* const kRawFinalTotal =
    "with j as (select AcctID as acct, "
    "sum(case when Trandate < $1 and Trantype = 'C' then Amount else 0 end) as oc, "
    "sum(case when Trandate < $1 and Trantype = 'D' then Amount else 0 end) as od, "
    "sum(case when Trandate >= $1 and Trantype = 'C' then Amount else 0 end) as rc, "
    "sum(case when Trandate >= $1 and Trantype = 'D' then Amount else 0 end) as rd "
    "from AccTran where StudyYearid = 3 and coalesce(Cancel, '') <> 'Y' and Trandate < $2 group by AcctID), "
    "o as (select Acctid as acct, sum(coalesce(Credit, 0)) as c, sum(coalesce(Debit, 0)) as d from AccountOpening "
    "where StudyYearid = 3 and coalesce(Cancel, '') <> 'Y' group by Acctid), "
    "a as (select coalesce(j.oc, 0) + coalesce(o.c, 0) - coalesce(j.od, 0) - coalesce(o.d, 0) as ob, "
    "coalesce(j.rc, 0) - coalesce(j.rd, 0) as rb from j full join o on o.acct = j.acct) "
    "select sum(greatest(ob, 0)), sum(greatest(-ob, 0)), sum(greatest(rb, 0)), sum(greatest(-rb, 0)), "
    "sum(greatest(ob + rb, 0)), sum(greatest(-(ob + rb), 0)) from a";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!bench::openBenchConnection())
        return 1;
    const QString name = QStringLiteral("vx_bench_accounts_%1").arg(QCoreApplication::applicationPid());
    execQuery(gConn(), QStringLiteral("create database %1").arg(quoteIdent(name)));
    gConn().close();
    qputenv("VX_BENCH_DB", name.toUtf8());
    int rc = 0;
    if (bench::openBenchConnection()) {
        try {
            createBooks();
            const QDate from(2024, 4, 1), to(2025, 3, 31);
            QList<TrialRow> rows;
            const double builderMs = medianOf(5, [&] {
                rows = accounts::trialBalance(gConn(), from, to, accounts::TrialView::All, 3);
                accounts::writeTrialBalanceTable(gConn(), rows);
            });
            QStringList raw;
            const QString sql = QString::fromLatin1(kRawFinalTotal)
                                    .replace(QStringLiteral("$1"), QStringLiteral("?::date"))
                                    .replace(QStringLiteral("$2"), QStringLiteral("?::date + 1"));
            const double rawMs = medianOf(5, [&] {
                QSqlQuery q = execQuery(gConn(), sql, {from, from, from, from, to});
                raw.clear();
                if (nextRow(q))
                    for (int c = 0; c < 6; ++c)
                        raw << Money::fromVariant(q.value(c)).toString();
            });
            const TrialRow& total = rows.last();
            const QStringList built{total.opening->credit.toString(), total.opening->debit.toString(),
                                    total.range->credit.toString(),   total.range->debit.toString(),
                                    total.closing->credit.toString(), total.closing->debit.toString()};
            std::printf("200000 journal rows, 500 accounts; Final Total %s\n", qPrintable(built.join(QLatin1Char(' '))));
            bench::printRatio(QStringLiteral("TrialBalance (median)"), builderMs, rawMs);
            if (built != raw) {
                std::fprintf(stderr, "totals differ: raw SQL gives %s\n", qPrintable(raw.join(QLatin1Char(' '))));
                rc = 1;
            }
        } catch (const DbError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            rc = 1;
        }
        gConn().close();
    }
    qputenv("VX_BENCH_DB", "postgres");
    if (bench::openBenchConnection())
        execQuery(gConn(), QStringLiteral("drop database if exists %1").arg(quoteIdent(name)));
    return rc;
}
