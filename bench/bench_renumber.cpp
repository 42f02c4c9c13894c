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

using namespace vx;
using namespace vx::bench;

namespace {

// The same work as plain statements: the register numbered by the server and one update per table.
void rawRenumber()
{
    runInTransaction(gConn(), [] {
        execQuery(gConn(), QStringLiteral("select 1 from FeesBills where FeesBillsID = 1 for update"));
        execQuery(gConn(), QStringLiteral("select 1 from FeesBillsNum where FeesBillsID = 1 and StudyYearid = 5 for update"));
        execQuery(gConn(), QStringLiteral(
            "create temporary table m on commit drop as "
            "select r, b, o, row_number() over (order by d, o, r) as n from ("
            "select TranRefno r, FeesBillsid b, cast(Tranno as bigint) o, cast(TranDate as date) d from StudentFeesCollection where Studyyearid = 5 and coalesce(Cancel,'') <> 'Y' union all "
            "select TranRefNo, FeesBillsid, BusTranno, cast(BusTrandate as date) from BusFeesCollection where Studyyearid = 5 and coalesce(Cancel,'') <> 'Y' union all "
            "select TranRefno, FeesBillsid, cast(Tranno as bigint), cast(TranDate as date) from FeesArrearCollection where Studyyearid = 5 and coalesce(Cancel,'') <> 'Y' union all "
            "select TranRefNo, FeesBillsid, HostelTranno, cast(HostelTrandate as date) from HostelFeesCollection where Studyyearid = 5 and coalesce(Cancel,'') <> 'Y' union all "
            "select TranRefNo, FeesBillsid, ActivityTranno, cast(ActivityTrandate as date) from ActivityFeesCollection where Studyyearid = 5 and coalesce(Cancel,'') <> 'Y' union all "
            "select TranRefNo, FeesBillsid, Tranno, cast(Trandate as date) from OtherFeesCollection where Studyyearid = 5 and coalesce(Cancel,'') <> 'Y' union all "
            "select TranRefno, FeesBillsid, RecpNo, cast(DateOfJoin as date) from StudentApplication where Studyyearid = 5 and coalesce(Cancel,'') <> 'Y' union all "
            "select Tranrefno, FeesBillsid, RecpNo, cast(DOR as date) from StudentRelieve where StudyYearid = 5 and coalesce(Relieved,'') <> 'N' and TCFee <> 0"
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

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchool(School::History))
        return 1;
    gCanEdit = true; // the renumbering is an edit
    try {
        // taken in turn; the register's load is the window's View and is not timed
        feesetup::ReceiptRegister reg;
        double updateMs = -1, rawMs = -1;
        for (int i = 0; i < 5; ++i) {
            const double raw = bestOf(1, rawRenumber);
            rawMs = rawMs < 0 ? raw : std::min(rawMs, raw);
            reg.load(QStringLiteral("SCHOOL BOOK A"), kWorkingYear, kYearFrom, kYearTo);
            const double update = bestOf(1, [&] { reg.update(); });
            updateMs = updateMs < 0 ? update : std::min(updateMs, update);
        }
        std::printf("%lld receipts in the book's register\n", static_cast<long long>(reg.receipts().size()));
        report(QStringLiteral("receipt book renumbering"), updateMs, rawMs, 2.0);
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
