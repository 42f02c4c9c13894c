// Dates written as the windows show them, against Qt's own formatting of the same pattern.
#include "core/DateText.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(DateTextTest, WritesWhatTheFormatWrites)
{
    const QDate dates[] = {
        QDate(2024, 6, 1),  QDate(2025, 12, 31), QDate(1999, 1, 9), QDate(2000, 2, 29), QDate(999, 3, 4),
        QDate(1, 1, 1),     QDate(9999, 12, 31), QDate(-44, 3, 15), QDate(10000, 1, 1),
    };
    for (const QDate& d : dates)
        EXPECT_EQ(showDate(d), d.toString(QStringLiteral("dd/MM/yyyy"))) << d.toJulianDay();
    EXPECT_EQ(showDate(QDate(2024, 6, 1)), QStringLiteral("01/06/2024"));
    EXPECT_EQ(showDate(QDate()), QString());
    EXPECT_EQ(showDate(QDate(2023, 2, 29)), QString()); // no such day
}
