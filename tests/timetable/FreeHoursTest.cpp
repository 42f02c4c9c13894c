// The free hours of a week day: one column per period keyed by id (equal names side by side),
// breaks counted, staff ordered by free hours then id.
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "support/TestDb.h"
#include "timetable/FreeHours.h"
#include "ui/Messages.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::timetable;

namespace {

TEST(FreeHoursTest, ColumnsByIdAndStaffByFreeHours)
{
    test::TestDatabase tdb;
    auto run = [](const char* sql) { runQuery(QLatin1String(sql)); };
    run("insert into StaffDetail (Staffid, StaffName) values (1, 'Rao'), (2, 'Devi'), (3, 'Anu')");
    // two periods of one name and time, and a break
    run("insert into TimeTableMaster (TimeTableID, StartTime, EndTime, Period, Type) values "
        "(1, '1900-01-01 09:30', '1900-01-01 10:10', 'I', 'C'), (2, '1900-01-01 09:30', '1900-01-01 10:10', 'I', 'C'), "
        "(3, '1900-01-01 10:10', '1900-01-01 10:20', 'Tea', 'B')");
    run("insert into TimeTableEntry (Periodid, Dayid, TimeTableId, Staffid, Classid, Sectionid) values "
        "(1, 1, 1, 2, 1, 1), (2, 1, 2, 2, 1, 1), (3, 1, 3, 2, 1, 1), (4, 1, 1, 3, 1, 1), (5, 2, 2, 3, 1, 1)");
    try {
        freeHours(gConn(), QStringLiteral(" "));
        ADD_FAILURE() << "no day was refused";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Please Enter the Day Name"));
    }
    const FreeHoursTable t = freeHours(gConn(), QStringLiteral("monday"));
    ASSERT_EQ(t.columns.size(), 3);
    EXPECT_EQ(t.columns[0].caption, QStringLiteral("I -  9:30AM-10:10AM"));
    EXPECT_EQ(t.columns[1].caption, t.columns[0].caption);
    ASSERT_EQ(t.rows.size(), 2); // Devi is busy all day
    EXPECT_EQ(t.rows[0].staffName, QStringLiteral("Rao"));
    EXPECT_EQ(t.rows[0].freeHours, 3);
    EXPECT_EQ(t.rows[1].staffName, QStringLiteral("Anu"));
    EXPECT_EQ(t.rows[1].free, (QList<int>{0, 1, 1})); // Tuesday's entry does not count
}

} // namespace
