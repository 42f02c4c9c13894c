// Renumbering a receipt book of 5,000 receipts against the same set-based updates in raw SQL.
#include "BenchSupport.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feesetup/ReceiptRenumbering.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <limits>

using namespace vx;

namespace {

constexpr int kReceipts = 5000;
const QString kBenchDb = QStringLiteral("vxbenchrenumber");

// The receipt tables with the columns renumbering reads, in a database of their own.
void createTables()
{
    const char* const tables[] = {
        "create table FeesBills (FeesBillsID int primary key, FeesBillsName citext)",
        "create table FeesBillsNum (FeesBillsID int, FeesBillNo int, StudyYearid int)",
        "create table StudentFeesCollection (TranRefno citext, Tranno citext, TranDate timestamp(0), StudentNo bigint, "
        "FeesAmount numeric(15,2), FeesBillsid int, Studyyearid int, Cancel citext)",
        "create table FeesArrearCollection (TranRefno citext, Tranno citext, TranDate timestamp(0), StudentNo bigint, "
        "FeesAmount numeric(15,2), FeesBillsid int, Studyyearid int, Cancel citext)",
        "create table BusFeesCollection (TranRefNo citext, BusTranno int, BusTrandate timestamp(0), StudentNo bigint, "
        "FeesAmount numeric(15,2), FeesBillsid int, Studyyearid int, Cancel citext)",
        "create table HostelFeesCollection (TranRefNo citext, HostelTranno int, HostelTrandate timestamp(0), "
        "StudentNo bigint, FeesAmount numeric(15,2), FeesBillsid int, Studyyearid int, Cancel citext)",
        "create table ActivityFeesCollection (TranRefNo citext, ActivityTranno int, ActivityTrandate timestamp(0), "
        "StudentNo bigint, FeesAmount numeric(15,2), FeesBillsid int, Studyyearid int, Cancel citext)",
        "create table OtherFeesCollection (TranRefNo citext, Tranno int, Trandate timestamp(0), StudentNo bigint, "
        "FeesAmount numeric(15,2), FeesBillsid int, Studyyearid int, Cancel citext)",
        "create table StudentApplication (TranRefno citext, RecpNo int, DateOfJoin timestamp(0), StudentName citext, "
        "ApplicationFee numeric(15,2), FeesBillsid int, Studyyearid int, Cancel citext)",
        "create table StudentRelieve (Tranrefno citext, RecpNo int, DOR timestamp(0), StudentNo bigint, "
        "TCFee numeric(15,2), FeesBillsid int, StudyYearid int, Relieved citext)",
        "create table AccTran (TranRefno citext, Tranno int, Trandate timestamp(0), AcctID citext, Amount numeric(15,2))",
    };
    for (const char* t : tables)
        execQuery(gConn(), QString::fromLatin1(t));
}

// Book 1 gets kReceipts receipts of every source in shuffled date order, each with a journal
// pair; book 2 as many school-fee receipts, which stay as they are.
void fillReceipts()
{
    execQuery(gConn(), QStringLiteral("insert into FeesBills values (1, 'MAIN BOOK'), (2, 'OTHER BOOK')"));
    execQuery(gConn(), QStringLiteral("insert into FeesBillsNum values (1, ?, 1), (2, ?, 1)"), {kReceipts, kReceipts});
    const QString receipts = QStringLiteral(
        "select g, 'R' || g as ref, (g * 7919) % ? + 1 as no, date '2024-04-01' + (g * 104729) % 360 as d, g % 8 as kind "
        "from generate_series(1, ?) g");
    const QVariantList values{kReceipts, kReceipts};
    const auto fill = [&](const QString& insert, int kind) {
        execQuery(gConn(), insert.arg(receipts, QString::number(kind)), values);
    };
    fill(QStringLiteral("insert into StudentFeesCollection select ref, no, d, g, 100, 1, 1, '' from (%1) r where kind in (%2, 7)"), 0);
    fill(QStringLiteral("insert into BusFeesCollection select ref, no, d, g, 40, 1, 1, '' from (%1) r where kind in (%2, 7)"), 1);
    fill(QStringLiteral("insert into FeesArrearCollection select ref, no, d, g, 60, 1, 1, '' from (%1) r where kind = %2"), 2);
    fill(QStringLiteral("insert into HostelFeesCollection select ref, no, d, g, 80, 1, 1, '' from (%1) r where kind = %2"), 3);
    fill(QStringLiteral("insert into ActivityFeesCollection select ref, no, d, g, 20, 1, 1, '' from (%1) r where kind = %2"), 4);
    fill(QStringLiteral("insert into OtherFeesCollection select ref, no, d, g, 30, 1, 1, '' from (%1) r where kind = %2"), 5);
    fill(QStringLiteral("insert into StudentApplication select ref, no, d, 'APPLICANT ' || g, 50, 1, 1, 'N' "
                        "from (%1) r where kind = %2"), 6);
    execQuery(gConn(), QStringLiteral("insert into StudentRelieve select 'T' || g, g, date '2024-05-01', g, 100, 1, 1, 'Y' "
                                      "from generate_series(1, 50) g"));
    execQuery(gConn(), QStringLiteral("insert into AccTran select ref, no, d, a, 100 from (%1) r "
                                      "cross join (values ('CASH'), ('FEES')) x(a)").arg(receipts),
              values);
    execQuery(gConn(), QStringLiteral("insert into StudentFeesCollection select 'S' || g, g, date '2024-06-01', g, 100, "
                                      "2, 1, '' from generate_series(1, ?) g"),
              {kReceipts});
    execQuery(gConn(), QStringLiteral("analyze"));
}

// The same work as plain statements: the register numbered by the server and one update per table.
void rawRenumber()
{
    runInTransaction(gConn(), [] {
        execQuery(gConn(), QStringLiteral("select 1 from FeesBills where FeesBillsID = 1 for update"));
        execQuery(gConn(), QStringLiteral("select 1 from FeesBillsNum where FeesBillsID = 1 and StudyYearid = 1 for update"));
        execQuery(gConn(), QStringLiteral(
            "create temporary table m on commit drop as "
            "select r, b, o, row_number() over (order by d, o, r) as n from ("
            "select TranRefno r, FeesBillsid b, cast(Tranno as bigint) o, cast(TranDate as date) d from StudentFeesCollection where Studyyearid = 1 and coalesce(Cancel,'') <> 'Y' union all "
            "select TranRefNo, FeesBillsid, BusTranno, cast(BusTrandate as date) from BusFeesCollection where Studyyearid = 1 and coalesce(Cancel,'') <> 'Y' union all "
            "select TranRefno, FeesBillsid, cast(Tranno as bigint), cast(TranDate as date) from FeesArrearCollection where Studyyearid = 1 and coalesce(Cancel,'') <> 'Y' union all "
            "select TranRefNo, FeesBillsid, HostelTranno, cast(HostelTrandate as date) from HostelFeesCollection where Studyyearid = 1 and coalesce(Cancel,'') <> 'Y' union all "
            "select TranRefNo, FeesBillsid, ActivityTranno, cast(ActivityTrandate as date) from ActivityFeesCollection where Studyyearid = 1 and coalesce(Cancel,'') <> 'Y' union all "
            "select TranRefNo, FeesBillsid, Tranno, cast(Trandate as date) from OtherFeesCollection where Studyyearid = 1 and coalesce(Cancel,'') <> 'Y' union all "
            "select TranRefno, FeesBillsid, RecpNo, cast(DateOfJoin as date) from StudentApplication where Studyyearid = 1 and coalesce(Cancel,'') <> 'Y' union all "
            "select Tranrefno, FeesBillsid, RecpNo, cast(DOR as date) from StudentRelieve where StudyYearid = 1 and coalesce(Relieved,'') <> 'N' and TCFee <> 0"
            ") x where b = 1 and d between '2024-04-01' and '2025-03-31' group by r, b, o, d"));
        const char* const updates[] = {
            "update StudentFeesCollection t set Tranno = m.n from m where t.TranRefno = m.r and t.FeesBillsid = m.b and cast(t.Tranno as bigint) = m.o",
            "update BusFeesCollection t set BusTranno = m.n from m where t.TranRefNo = m.r and t.FeesBillsid = m.b and t.BusTranno = m.o",
            "update FeesArrearCollection t set Tranno = m.n from m where t.TranRefno = m.r and t.FeesBillsid = m.b and cast(t.Tranno as bigint) = m.o",
            "update HostelFeesCollection t set HostelTranno = m.n from m where t.TranRefNo = m.r and t.FeesBillsid = m.b and t.HostelTranno = m.o",
            "update ActivityFeesCollection t set ActivityTranno = m.n from m where t.TranRefNo = m.r and t.FeesBillsid = m.b and t.ActivityTranno = m.o",
            "update OtherFeesCollection t set Tranno = m.n from m where t.TranRefNo = m.r and t.FeesBillsid = m.b and t.Tranno = m.o",
            "update StudentApplication t set RecpNo = m.n from m where t.TranRefno = m.r and t.FeesBillsid = m.b and t.RecpNo = m.o",
            "update StudentRelieve t set RecpNo = m.n from m where t.Tranrefno = m.r and t.FeesBillsid = m.b and t.RecpNo = m.o",
            "update AccTran a set Tranno = m.n from m where a.TranRefno = m.r and a.Tranno = m.o",
        };
        for (const char* u : updates)
            execQuery(gConn(), QString::fromLatin1(u));
    });
}

bool useDatabase(const QString& name)
{
    gConn().close();
    qputenv("VX_BENCH_DB", name.toUtf8());
    return bench::openBenchConnection();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray previousDb = qgetenv("VX_BENCH_DB");
    if (!bench::openBenchConnection())
        return 1;
    try {
        execQuery(gConn(), QStringLiteral("drop database if exists vxbenchrenumber"));
        execQuery(gConn(), QStringLiteral("create database vxbenchrenumber"));
        if (!useDatabase(kBenchDb))
            return 1;
        execQuery(gConn(), QStringLiteral("create extension if not exists citext"));
        createTables();
        fillReceipts();

        const QDate from(2024, 4, 1), to(2025, 3, 31);
        double renumberMs = std::numeric_limits<double>::max();
        for (int round = 0; round < 5; ++round) {
            feesetup::ReceiptRegister reg;
            reg.load(QStringLiteral("MAIN BOOK"), 1, from, to);
            QElapsedTimer t;
            t.start();
            reg.update();
            renumberMs = std::min(renumberMs, t.nsecsElapsed() / 1e6);
        }
        const double rawMs = bench::bestOf(5, rawRenumber);
        std::printf("%d receipts in one book, %d in another\n", kReceipts, kReceipts);
        bench::printRatio(QStringLiteral("ReceiptRegister::update"), renumberMs, rawMs);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    useDatabase(previousDb.isEmpty() ? QStringLiteral("postgres") : QString::fromUtf8(previousDb));
    execQuery(gConn(), QStringLiteral("drop database if exists vxbenchrenumber"));
    return 0;
}
