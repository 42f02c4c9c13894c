// Two workstations saving at the same moment never take the same new id or reference number.
#include "ProcTestSupport.h"
#include "db/Connection.h"

using namespace vx;
using namespace vx::test;

namespace {
// Runs the first call in an open transaction on the main connection, the second on another
// connection while the first is still open, then commits both.
QString runOverlapping(const TestDatabase& tdb, const QString& proc, const Args& first, const Args& second)
{
    EXPECT_TRUE(gConn().transaction());
    callProcedure(gConn(), proc, first);
    SecondWorkstation other(tdb, QStringLiteral("overlap-") + proc, [&](QSqlDatabase db) { callProcedure(db, proc, second); });
    // the second save must be running while the first is open: wait until it waits for this one
    EXPECT_TRUE(other.waitsFor(gConn())) << qPrintable(proc);
    EXPECT_TRUE(gConn().commit());
    return other.finish();
}
} // namespace

TEST(ProcConcurrency, OverlappingSavesTakeDifferentIds)
{
    TestDatabase tdb;
    setSetting(QStringLiteral("StudentRefno"), QStringLiteral("0"));
    setSetting(QStringLiteral("Accountid"), QStringLiteral("0"));
    auto bus = [](const QString& name) {
        return argsFor(QStringLiteral("sp_insertBusMaster"), {{QStringLiteral("@BusName"), name}, {QStringLiteral("@Userid"), 1}});
    };
    auto student = [](qint64 no) {
        return argsFor(QStringLiteral("SP_InsertStudentDetail"),
                       {{QStringLiteral("@StudentNo"), no}, {QStringLiteral("@StudentName"), QStringLiteral("S")},
                        {QStringLiteral("@Edit"), QStringLiteral("N")}, {QStringLiteral("@ApplicationNo"), QStringLiteral("0")}});
    };
    auto otherFee = [](const QString& name) {
        return argsFor(QStringLiteral("sp_InsertOtherFeesMaster"), {{QStringLiteral("@OtherFeesName"), name}, {QStringLiteral("@userid"), 1}});
    };
    const struct Case {
        QString proc;
        Args first, second;
        QString ids;
    } cases[] = {
        {QStringLiteral("sp_insertBusMaster"), bus(QStringLiteral("BUS A")), bus(QStringLiteral("BUS B")),
         QStringLiteral("select string_agg(Busid || ':' || BusName, ',' order by Busid) from BusMaster")},
        {QStringLiteral("SP_InsertStudentDetail"), student(1001), student(1002),
         QStringLiteral("select string_agg(StRefNo || ':' || StudentNo, ',' order by StRefNo) from StudentDetail")},
        {QStringLiteral("sp_InsertOtherFeesMaster"), otherFee(QStringLiteral("UNIFORM")), otherFee(QStringLiteral("BOOKS")),
         QStringLiteral("select string_agg(OtherFeesID || ':' || Acctid, ',' order by OtherFeesID) from OtherFeesMaster")},
    };
    const QString expected[] = {QStringLiteral("1:BUS A,2:BUS B"), QStringLiteral("1:1001,2:1002"), QStringLiteral("1:1,2:2")};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proc.toStdString());
        EXPECT_SAME(runOverlapping(tdb, c.proc, c.first, c.second), QString());
        EXPECT_SAME(one(c.ids), expected[i++]);
    }
}
