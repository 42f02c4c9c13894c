// The fee lists' services: the working year comes from the session they are given (whatever the
// program's global says), and the pending report's students as the address sheet takes them.
#include "FeeReportFixture.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "feereports/PendingReport.h"
#include "feereports/StudentFeeLists.h"

#include <functional>

using namespace vx;
using namespace vx::test;
using namespace vx::feereports;

namespace {

// The distinct student numbers in column of the statement's rows, in number order.
QList<qint64> studentsOf(const BoundSql& st, int column)
{
    QSqlQuery q = execQuery(gConn(), st.sql, st.values);
    QList<qint64> out;
    while (nextRow(q))
        if (const qint64 no = q.value(column).toLongLong(); no != 0 && !out.contains(no))
            out << no;
    std::sort(out.begin(), out.end());
    return out;
}

class StudentFeeListsTest : public FeeReportFixture {
protected:
    void SetUp() override
    {
        FeeReportFixture::SetUp();
        // 1001 only in year 2, 1002 only in the global's year 3: each owes and has paid a part
        student(1001, "Asha", 41, 51, 2);
        feeRow(1001, 1, 1, 1, "1000", QDate(2023, 6, 1), 2);
        feePaid(1001, 1, 1, 1, "400", QDate(2023, 6, 10), "0", "N", 2);
        student(1002, "Binu", 41, 51, kWorkYear);
        feeRow(1002, 2, 1, 1, "900", QDate(2024, 6, 1));
        feePaid(1002, 2, 1, 1, "300", QDate(2024, 6, 10));
    }
};

TEST_F(StudentFeeListsTest, RowsAreThoseOfTheSessionsYear)
{
    school::SessionContext session;
    session.studyYearId = 2;
    const school::BookFeeFilter all;
    const QDate asOf(2025, 1, 1);
    const struct Case {
        const char* list;
        std::function<BoundSql()> rows;
        int column;
    } cases[] = {
        {"collection", [&] { return collectionListRows(session, QDate(2023, 1, 1), asOf, all, {}, {}); }, 0},
        {"fees detail", [&] { return feesDetailRows(session, all, {}, false); }, 0},
        {"pending", [&] { return pendingListRows(session, asOf, all, {}, {}); }, 0},
        {"dues", [&] { return dueListRows(session, all, {}, {}); }, 0},
        {"fee position", [&] { return feePositionRows(session, asOf, {}); }, 0},
    };
    ASSERT_EQ(gStudyYearId, QString::number(kWorkYear));
    for (const Case& c : cases)
        EXPECT_EQ(studentsOf(c.rows(), c.column), QList<qint64>{1001}) << c.list;
    session.studyYearId = kWorkYear;
    for (const Case& c : cases)
        EXPECT_EQ(studentsOf(c.rows(), c.column), QList<qint64>{1002}) << c.list;
}

// The address sheet's pending students: the newest year's school fees as of the day, the levels
// narrowing, a settled student left out.
TEST_F(StudentFeeListsTest, PendingStudentsAreThoseOfTheNewestYearWithABalance)
{
    student(1003, "Chitra", 42, 52, kWorkYear);
    feeRow(1003, 3, 2, 1, "500", QDate(2024, 6, 1));
    student(1004, "Deepa", 41, 51, kWorkYear);
    feeRow(1004, 4, 1, 1, "200", QDate(2024, 6, 1));
    feePaid(1004, 4, 1, 1, "200", QDate(2024, 6, 2));
    feeRow(1004, 5, 2, 2, "700", QDate(2025, 2, 1)); // due after the day

    EXPECT_EQ(newestStudyYear(gConn()), kWorkYear);
    const struct Case {
        const char* name;
        LevelChoices levels;
        QList<qint64> students;
    } cases[] = {
        {"every level", {}, {1002, 1003}},
        {"class X", {{4, "X"}}, {1002}},
        {"section B", {{5, "B"}}, {1003}},
        {"a class of no one", {{4, "Nobody"}}, {}},
    };
    for (const Case& c : cases) {
        PendingRequest r;
        r.studyYearId = newestStudyYear(gConn());
        r.asOf = QDate(2025, 1, 1);
        r.levels = c.levels;
        QList<qint64> got = pendingStudents(gConn(), r);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.students) << c.name;
    }
}

} // namespace
