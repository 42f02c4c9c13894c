// Renumbering the working year's first receipt book of the school with history (every source of
// receipts in it) against the same set-based updates in raw SQL.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feesetup/ReceiptRenumbering.h"

#include <cstdio>
#include <functional>

using namespace vx;
using namespace vx::bench;

namespace {

// The book's receipts of the working year, as (reference, book, number, date) of each source.
// A row is live unless cancelled ('Y' in either case), tested on the code's text. The year's dates
// are tested on the stored time, a range the server estimates from the column's statistics.
QString registerSql()
{
    const QString live = QStringLiteral("coalesce(cast(Cancel as text), '') not in ('Y', 'y')");
    const auto inYear = [](const char* column) {
        return QStringLiteral("%1 >= '2024-04-01' and %1 < '2025-04-01'").arg(QLatin1String(column));
    };
    return QStringLiteral(
        "select TranRefno r, FeesBillsid b, cast(Tranno as bigint) o, cast(TranDate as date) d from StudentFeesCollection where Studyyearid = 5 and %1 and %2 union all "
        "select TranRefNo, FeesBillsid, BusTranno, cast(BusTrandate as date) from BusFeesCollection where Studyyearid = 5 and %1 and %3 union all "
        "select TranRefno, FeesBillsid, cast(Tranno as bigint), cast(TranDate as date) from FeesArrearCollection where Studyyearid = 5 and %1 and %2 union all "
        "select TranRefNo, FeesBillsid, HostelTranno, cast(HostelTrandate as date) from HostelFeesCollection where Studyyearid = 5 and %1 and %4 union all "
        "select TranRefNo, FeesBillsid, ActivityTranno, cast(ActivityTrandate as date) from ActivityFeesCollection where Studyyearid = 5 and %1 and %5 union all "
        "select TranRefNo, FeesBillsid, Tranno, cast(Trandate as date) from OtherFeesCollection where Studyyearid = 5 and %1 and %2 union all "
        "select TranRefno, FeesBillsid, RecpNo, cast(DateOfJoin as date) from StudentApplication where Studyyearid = 5 and %1 and %6 union all "
        "select Tranrefno, FeesBillsid, RecpNo, cast(DOR as date) from StudentRelieve where StudyYearid = 5 and coalesce(Relieved,'') <> 'N' and TCFee <> 0 and %7")
        .arg(live, inYear("TranDate"), inYear("BusTrandate"), inYear("HostelTrandate"), inYear("ActivityTrandate"),
             inYear("DateOfJoin"), inYear("DOR"));
}

// The updates of every source and the journal from the mapping m (r, b, o, n).
const char* const kUpdates[] = {
    "update StudentFeesCollection t set Tranno = m.n from m where t.TranRefno = m.r and t.FeesBillsid = m.b and cast(t.Tranno as bigint) = m.o",
    "update BusFeesCollection t set BusTranno = m.n from m where t.TranRefNo = m.r and t.FeesBillsid = m.b and t.BusTranno = m.o",
    "update FeesArrearCollection t set Tranno = m.n from m where t.TranRefno = m.r and t.FeesBillsid = m.b and cast(t.Tranno as bigint) = m.o",
    "update HostelFeesCollection t set HostelTranno = m.n from m where t.TranRefNo = m.r and t.FeesBillsid = m.b and t.HostelTranno = m.o",
    "update ActivityFeesCollection t set ActivityTranno = m.n from m where t.TranRefNo = m.r and t.FeesBillsid = m.b and t.ActivityTranno = m.o",
    "update OtherFeesCollection t set Tranno = m.n from m where t.TranRefNo = m.r and t.FeesBillsid = m.b and t.Tranno = m.o",
    "update StudentApplication t set RecpNo = m.n from m where t.TranRefno = m.r and t.FeesBillsid = m.b and t.RecpNo = m.o",
    "update StudentRelieve t set RecpNo = m.n from m where t.Tranrefno = m.r and t.FeesBillsid = m.b and t.RecpNo = m.o",
    // the journal has no book: a reference's rows of the old number are left alone when a line of
    // another book of that reference has the same number
    "update AccTran a set Tranno = m.n from (select r, o, n from m where "
    " not exists (select 1 from StudentFeesCollection x where x.TranRefno = m.r and x.FeesBillsid is distinct from m.b and cast(x.Tranno as bigint) = m.o) "
    " and not exists (select 1 from BusFeesCollection x where x.TranRefNo = m.r and x.FeesBillsid is distinct from m.b and x.BusTranno = m.o) "
    " and not exists (select 1 from FeesArrearCollection x where x.TranRefno = m.r and x.FeesBillsid is distinct from m.b and cast(x.Tranno as bigint) = m.o) "
    " and not exists (select 1 from HostelFeesCollection x where x.TranRefNo = m.r and x.FeesBillsid is distinct from m.b and x.HostelTranno = m.o) "
    " and not exists (select 1 from ActivityFeesCollection x where x.TranRefNo = m.r and x.FeesBillsid is distinct from m.b and x.ActivityTranno = m.o) "
    " and not exists (select 1 from OtherFeesCollection x where x.TranRefNo = m.r and x.FeesBillsid is distinct from m.b and x.Tranno = m.o) "
    " and not exists (select 1 from StudentApplication x where x.TranRefno = m.r and x.FeesBillsid is distinct from m.b and x.RecpNo = m.o) "
    " and not exists (select 1 from StudentRelieve x where x.Tranrefno = m.r and x.FeesBillsid is distinct from m.b and x.RecpNo = m.o)"
    ") as m where a.TranRefno = m.r and a.Tranno = m.o",
};

// Runs the updates over the mapping the select gives (columns r, b, o, n); none when it is empty.
void rewrite(const QString& mapping)
{
    execQuery(gConn(), QStringLiteral("create temporary table m on commit drop as ") + mapping);
    if (!queryValue(gConn(), QStringLiteral("select 1 from m limit 1")).isValid())
        return;
    for (const char* u : kUpdates)
        execQuery(gConn(), QString::fromLatin1(u));
}

// The task by hand: the book's rows locked, the register numbered by the server, and only the
// receipts whose number changes rewritten. The receipts are grouped in register order, so one
// sort serves the grouping and the numbering, and the reference is compared only between rows
// of the same date and number.
void rawRenumber()
{
    runInTransaction(gConn(), [] {
        execQuery(gConn(), QStringLiteral("select 1 from FeesBills where FeesBillsID = 1 for update"));
        execQuery(gConn(), QStringLiteral("select 1 from FeesBillsNum where FeesBillsID = 1 and StudyYearid = 5 for update"));
        rewrite(QStringLiteral("select r, b, o, n from (select r, b, o, row_number() over (order by d, o, r) as n from (%1) x "
                               "where b = 1 and o is not null and r is not null "
                               "group by d, o, r, b) y where o <> n")
                    .arg(registerSql()));
    });
}

// Untimed: every receipt of the book moves a million numbers up, so a renumbering changes each.
void scramble()
{
    runInTransaction(gConn(), [] {
        rewrite(QStringLiteral("select distinct r, b, o, o + 1000000 as n from (%1) x "
                               "where b = 1 and o is not null and r is not null")
                    .arg(registerSql()));
    });
}

// Every line of the book in every source (reference, number, amount) and the journal rows
// of its references, as one digest: what a renumbering leaves.
QString bookNumbers()
{
    return queryValue(gConn(),
                      QStringLiteral("with l as (select 'SF' as k, TranRefno::text as r, Tranno::text as o, FeesAmount::text as a "
                                     " from StudentFeesCollection where FeesBillsid = 1 union all "
                                     "select 'BF', TranRefNo::text, BusTranno::text, FeesAmount::text from BusFeesCollection where FeesBillsid = 1 union all "
                                     "select 'FA', TranRefno::text, Tranno::text, FeesAmount::text from FeesArrearCollection where FeesBillsid = 1 union all "
                                     "select 'HF', TranRefNo::text, HostelTranno::text, FeesAmount::text from HostelFeesCollection where FeesBillsid = 1 union all "
                                     "select 'AF', TranRefNo::text, ActivityTranno::text, FeesAmount::text from ActivityFeesCollection where FeesBillsid = 1 union all "
                                     "select 'OF', TranRefNo::text, Tranno::text, FeesAmount::text from OtherFeesCollection where FeesBillsid = 1 union all "
                                     "select 'AP', TranRefno::text, RecpNo::text, '' from StudentApplication where FeesBillsid = 1 union all "
                                     "select 'TC', Tranrefno::text, RecpNo::text, '' from StudentRelieve where FeesBillsid = 1), "
                                     "j as (select 'J' as k, a.TranRefno::text as r, a.Tranno::text as o, "
                                     " concat_ws('|', a.AcctID, a.Trantype, a.Amount) as a from AccTran as a "
                                     " where a.TranRefno in (select r from l)) "
                                     "select count(*) || ':' || md5(string_agg(concat_ws('|', k, r, o, a), ',' "
                                     " order by k, r, o, a)) from (select * from l union all select * from j) as x"))
        .toString();
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchool(School::History))
        return 1;
    gCanEdit = true; // the renumbering is an edit
    try {
        // the register's load is the window's View and is not timed
        feesetup::ReceiptRegister reg;
        const auto load = [&] { reg.load(gConn(), QStringLiteral("SCHOOL BOOK A"), kWorkingYear, kYearFrom, kYearTo); };
        // what each side leaves is read after its run, outside both sides' time
        QString renumbered, renumberedRaw;
        WrittenRows left{bookNumbers};
        const auto rounds = [&](int count, const std::function<void()>& prepare) {
            return pairedRounds(
                count,
                [&] {
                    reg.update(school::sessionContext());
                    left.into = &renumbered;
                },
                [&] {
                    rawRenumber();
                    left.into = &renumberedRaw;
                },
                [&] {
                    left();
                    prepare();
                });
        };
        const auto [changeMs, changeRawMs] = rounds(3, [&] {
            scramble();
            load();
        });
        left();
        std::printf("%lld receipts in the book's register\n", static_cast<long long>(reg.receipts().size()));
        if (renumbered != renumberedRaw)
            fail(QStringLiteral("renumbering left %1, by hand %2").arg(renumbered, renumberedRaw));
        report(QStringLiteral("receipt book renumbering"), changeMs, changeRawMs, 1.5);
        // The rounds above rewrote every receipt of the book a dozen times. Their dead rows are
        // vacuumed and the checkpoint they owe is taken, untimed, as the server would between two
        // office tasks: otherwise the rounds below read past them, or meet the autovacuum and the
        // checkpoint wherever these land at each size.
        execQuery(gConn(), QStringLiteral("vacuum analyze StudentFeesCollection, BusFeesCollection, FeesArrearCollection, "
                                          "HostelFeesCollection, ActivityFeesCollection, OtherFeesCollection, "
                                          "StudentApplication, StudentRelieve, AccTran"));
        execQuery(gConn(), QStringLiteral("checkpoint"));
        // numbered already: nothing changes. Fifteen rounds: the machine's pace can change within
        // seconds, and the rounds' median ratio wants enough of them on either side of it.
        const QString numbered = bookNumbers();
        const auto [sameMs, sameRawMs] = rounds(15, load);
        left();
        if (renumbered != numbered || renumberedRaw != numbered)
            fail(QStringLiteral("a book numbered already changed: %1, by hand %2, before %3")
                     .arg(renumbered, renumberedRaw, numbered));
        report(QStringLiteral("receipt book renumbering, no change"), sameMs, sameRawMs, 1.5);
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
