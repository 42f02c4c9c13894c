// The presence pivot over a range: codes per working day and period, counts and percentages;
// the shared percentage rule; the manual summary's percentage and save.
#include "AttendanceFixture.h"
#include "attendance/AttendanceCounts.h"
#include "attendance/ManualAttendance.h"
#include "db/Levels.h"
#include "school/SessionContext.h"
#include "db/Connection.h"

using namespace vx;
using namespace vx::test;
using namespace vx::attendance;

namespace {

using AttendanceCountsTest = AttendanceFixture;

// An unset count becomes an empty string and a set one its digits, so the comparisons below can
// tell a count of 0 from one that was not made.
QString countText(const std::optional<int>& c)
{
    return c ? QString::number(*c) : QString();
}

TEST(PercentTextTest, ExactHalvesRoundAwayFromZero)
{
    // Results carry two decimals. 1/32 is exactly 3.125 percent and must give 3.13, where rounding
    // halves to even would give 3.12. A part above the whole is not capped at 100, and a whole of
    // 0 gives an empty text.
    struct Case {
        qint64 part, whole;
        const char* text;
    } cases[] = {
        {7, 8, "87.50"}, {1, 3, "33.33"}, {2, 3, "66.67"}, {1, 16, "6.25"}, {1, 32, "3.13"}, // 3.125
        {1, 8000, "0.01"}, // 0.0125
        {0, 5, "0.00"},    {70, 60, "116.67"}, {5, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(percentText(c.part, c.whole), QString::fromLatin1(c.text)) << c.part << "/" << c.whole;
}

TEST_F(AttendanceCountsTest, PivotCountsEveryCodeOverWorkingDays)
{
    const QDate tue = kMonday.addDays(1), wed = kMonday.addDays(2);
    // The day keeps its calendar row but is switched off, so the AAA stored for it below must
    // reach neither the columns nor the counts.
    run("update DateMaster set DayActive = 0 where DayDate = ?", {tue});
    // The day ids bind in the order of the rows. Student 101 reads APL on Monday and OHP on
    // Wednesday; 103 is outside class X, so the level filter has to drop that row.
    run("insert into Absent (StudentNo, DayMasterid, StudyYearid, i, ii, iii) values "
        "(101, ?, 3, 'A', null, 'L'), (101, ?, 3, 'A', 'A', 'A'), (101, ?, 3, 'o', 'h', ' '), "
        "(103, ?, 3, 'A', 'A', 'A')",
        {dayId(kMonday), dayId(tue), dayId(wed), dayId(kMonday)});
    const PresenceTable t = buildPresence(gConn(), school::sessionContext(), kMonday, wed,
                                          {{LevelClass, QStringLiteral("X")}}, PresenceKind::Detail);
    // Two working days of three periods each give the six columns, ordered by day and then by
    // period.
    ASSERT_EQ(t.columns.size(), 6); // Tuesday is no working day
    EXPECT_EQ(t.columns[0].caption(), QStringLiteral("03/06/2024~I"));
    EXPECT_EQ(t.columns[5].caption(), QStringLiteral("05/06/2024~III"));
    ASSERT_EQ(t.rows.size(), 2);
    const PresenceRow& asha = t.rows[0];
    EXPECT_EQ(asha.codes, QStringLiteral("APLOHP")); // codes read in capitals, a blank one is present
    // In APLOHP the two P and the O make 3 present, beside one A and one L; 3 of 6 is 50.00%.
    EXPECT_EQ(countText(asha.counts.present), QStringLiteral("3"));
    EXPECT_EQ(countText(asha.counts.absent), QStringLiteral("1"));
    EXPECT_EQ(countText(asha.counts.leave), QStringLiteral("1"));
    EXPECT_EQ(countText(asha.counts.total), QStringLiteral("6")); // H counts in the total
    EXPECT_EQ(asha.percentage(), QStringLiteral("50.00%"));
    const PresenceRow& bala = t.rows[1]; // no rows at all
    EXPECT_EQ(bala.codes, QStringLiteral("PPPPPP"));
    EXPECT_EQ(countText(bala.counts.absent), QString()); // never reached
    EXPECT_EQ(bala.percentage(), QStringLiteral("100.00%"));
}

TEST_F(AttendanceCountsTest, PeriodViewListsWithdrawnPlacementsAndEmptyRangeLeavesCountsEmpty)
{
    // The range lies past the calendar, so there is no working day to pivot, yet the students must
    // still be listed.
    const PresenceTable t = buildPresence(gConn(), school::sessionContext(), QDate(2024, 7, 1), QDate(2024, 7, 2),
                                          {{LevelClass, QStringLiteral("X")}}, PresenceKind::Period);
    EXPECT_TRUE(t.columns.isEmpty());
    // The Period kind brings in the withdrawn student as a third row; the Detail kind above lists
    // two for the same class.
    ASSERT_EQ(t.rows.size(), 3);
    EXPECT_EQ(t.rows[2].name, QStringLiteral("Dev"));
    EXPECT_EQ(t.rows[2].className + t.rows[2].sectionName + t.rows[2].contactNo, QStringLiteral("XA9876500004"));
    EXPECT_FALSE(t.rows[0].counts.total.has_value());
    EXPECT_EQ(t.rows[0].percentage(), QString());
}

TEST(ManualPercentageTest, RecomputedFromBothBoxes)
{
    // Attended days of 0 give an empty text here, unlike percentText, which turns 0 of 5 into
    // 0.00. Negative, non-numeric and empty boxes also give an empty text; decimals and
    // surrounding blanks are accepted.
    struct Case {
        const char* total;
        const char* attended;
        const char* percent;
    } cases[] = {
        {"60", "45", "75.00"}, {"90", "81", "90.00"}, {"60", "70", "116.67"}, {"8", "7", "87.50"},
        {"60.5", "30.25", "50.00"}, {" 60 ", "45", "75.00"},
        {"60", "", ""}, {"60", "0", ""}, {"0", "10", ""}, {"60", "-5", ""}, {"60", "4a", ""}, {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manualPercentage(QString::fromLatin1(c.total), QString::fromLatin1(c.attended)),
                  QString::fromLatin1(c.percent))
            << c.total << " / " << c.attended;
}

TEST_F(AttendanceCountsTest, ManualSummaryStoresTheComputedPercentageOnce)
{
    // Student number 0 and an unknown number are refused with the same message.
    EXPECT_EQ(refusalOf([] { saveManualSummary(gConn(), school::sessionContext(), {0, "2024-25", "I", "60", "45"}); }),
              QStringLiteral("Please Select Valid Student No"));
    EXPECT_EQ(refusalOf([] { saveManualSummary(gConn(), school::sessionContext(), {999, "2024-25", "I", "60", "45"}); }),
              QStringLiteral("Please Select Valid Student No"));
    // The caller passes no percentage: the save works out 45 of 60 as 75.00 and stores the year
    // name without its blanks.
    saveManualSummary(gConn(), school::sessionContext(), {101, " 2024-25 ", "I", "60", "45"});
    EXPECT_EQ(firstColumn(QStringLiteral("select StudentNo || '|' || Studyyearid || '|' || StudyYearName || '|' || "
                                    "WorkingDays || '|' || Attendance || '|' || Percentage from ManualAttendDetail")),
              QStringList{"101|3|2024-25|60|45|75.00"});
    // One summary per student and year: another term with other figures is still refused, and the
    // first row remains the only one.
    EXPECT_FALSE(refusalOf([] { saveManualSummary(gConn(), school::sessionContext(), {101, "2024-25", "II", "60", "50"}); })
                     .isEmpty());
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from ManualAttendDetail")), QStringList{"1"});
}

} // namespace
