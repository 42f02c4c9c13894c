// The transport steps that remove or close rows need the delete right: without it each refuses
// with "Access Denied" and changes nothing; with it each goes through, in the statement log when
// that is on.
#include "TransportFixture.h"
#include "transport/BusConcession.h"
#include "transport/BusMasterService.h"
#include "transport/BusRegister.h"
#include "db/Connection.h"
#include "school/SessionContext.h"

using namespace vx;
using namespace vx::test;
using namespace vx::transport;

namespace {

// act is run twice, first without the right and then with it. state is a query whose result must
// stay the same after the first run and change after the second.
struct RightCase {
    const char* name;
    std::function<void()> act;
    const char* state; // rows the step changes
};

// Counts the logged statements, so a test can tell that a refused step added none and a completed
// one at least one.
int loggedStatements()
{
    return queryValue(gConn(), QStringLiteral("select count(*) from TempNetAdminQry")).toInt();
}

class DeleteRightsTest : public TransportFixture {
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        student(1001, "Asha");
        student(1002, "Binu");
        busJoin(1001, "2024-06-01");
        busJoin(1002, "2024-06-01");
        // Stored under the default reference '9' of periodPaid(), which is the reference the
        // ConcessionDelete case cancels.
        periodPaid(QStringLiteral("BusFeesConcession"), 1001, 501, "100.00");
        sql("insert into BusFeesSetting (BusFeesSetID, BusFeesName, EntryDate, LastDate, Studyyearid) "
            "values (61, 'September', '2024-09-01', '2024-09-15', 3)");
    }

    void TearDown() override
    {
        // The base TearDown() does not reset this flag, and as a global it would outlive the test.
        gNetSave = false;
        TransportFixture::TearDown();
    }
};

TEST_F(DeleteRightsTest, EachStepNeedsTheDeleteRight)
{
    const school::EnrolmentKey asha{1001, kYear, QDate(2024, 6, 1), {1, 1}};
    const school::EnrolmentKey binu{1002, kYear, QDate(2024, 6, 1), {1, 1}};
    // Reads the mark and the date of both students, so a relieve shows whether it sets one or both
    // rows.
    const char* enrolled = "select StudentNo || '|' || coalesce(Cancel, '') || '|' || coalesce(to_char(CancelDate, "
                           "'YYYY-MM-DD'), '') from BusComer order by 1";
    // The cases share one database and run in this order. Relieve closes Asha's enrolment first;
    // Binu's is still open then, so the batch has a row left to change. The concession query
    // leaves out cancelled rows, so its count goes from 1 to 0.
    const RightCase cases[] = {
        {"ConcessionDelete", [] { cancelBusConcession(gConn(), clerkContext(), QStringLiteral("9")); },
         "select count(*) || '|' || coalesce(max(Cancel), '') from BusFeesConcession "
         "where coalesce(Cancel, '') <> 'Y'"},
        {"PeriodDelete", [] { deletePeriod(gConn(), vx::school::sessionContext(), 503); }, "select BusFeesid from BusFeesPeriod order by 1"},
        {"TravelLinkDelete", [] { deleteTravelArea(gConn(), vx::school::sessionContext(), 2, 1); }, "select Busid || '-' || AreaId from BusTravelArea order by 1"},
        {"FeeSetDelete", [] { deleteFeeSet(gConn(), vx::school::sessionContext(), 61); }, "select BusFeesSetID from BusFeesSetting order by 1"},
        {"Relieve",
         [&] {
             BusRegister reg(gConn(), school::SessionContext{.userId = 7, .studyYearId = kYear, .yearFrom = {}, .yearTo = {}, .logStatements = gNetSave});
             reg.relieve(asha, QDate(2024, 9, 1), QStringLiteral("Moved"));
         },
         enrolled},
        {"BatchRelieve",
         [&] {
             BusRegister reg(gConn(), school::SessionContext{.userId = 7, .studyYearId = kYear, .yearFrom = {}, .yearTo = {}, .logStatements = gNetSave});
             reg.relieveBatch({asha, binu}, QDate(2024, 9, 2));
         },
         enrolled},
    };
    // The contexts are built inside the lambdas when they run, so setting the log flag after the
    // table of cases still reaches each step.
    gNetSave = true;
    for (const RightCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = firstColumn(QLatin1String(c.state));
        const int logged = loggedStatements();
        gCanDelete = false;
        // refusalOf() gives the text of the refusal; the empty text expected further down means
        // that the step went through.
        EXPECT_EQ(refusalOf(c.act), QStringLiteral("Access Denied"));
        EXPECT_EQ(firstColumn(QLatin1String(c.state)), before);
        EXPECT_EQ(loggedStatements(), logged);
        gCanDelete = true;
        EXPECT_EQ(refusalOf(c.act), QString());
        EXPECT_NE(firstColumn(QLatin1String(c.state)), before);
        EXPECT_GT(loggedStatements(), logged);
    }
}

} // namespace
