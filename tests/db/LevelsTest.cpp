/*
 * Checks the SQL that turns a level entry's name into its id and back, and the captions and column
 * names of levels. The SQL comes as bare expressions, so the tests put "select " in front and run
 * it on rows of StGroupDet.
 */
#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace vx;

class LevelsTest : public ::testing::Test {
protected:
    test::TestDatabase tdb;
    QVariant idOf(int level, const QString& name)
    {
        return queryValue(tdb.db(), QStringLiteral("select ") + levelIdByNameSql(level), {name});
    }
};

TEST_F(LevelsTest, NamesResolveWithinTheirOwnLevelIgnoringCaseAndTrailingBlanks)
{
    // 901 and 902 share a name under levels 4 and 5, so the level must decide between them; 903 is
    // stored with a trailing blank.
    ExecuteSql(QStringLiteral("insert into StGroupDet (StGroupDetid, StGroupid, StGroupDetName, Active) values "
                              "(901, 4, 'X A', 'Y'), (902, 5, 'X A', 'Y'), (903, 4, 'Tenth ', 'Y')"));
    struct Case {
        int level;
        const char* name;
        int expected; // 0: none
    } cases[] = {
        {4, "X A", 901}, {5, "X A", 902}, {4, "x a", 901}, {4, "X A  ", 901},
        {4, "tenth", 903}, {5, "Tenth", 0}, {4, "", 0}, {3, "X A", 0},
    };
    for (const Case& c : cases) {
        const QVariant id = idOf(c.level, QString::fromLatin1(c.name));
        // Tested for null because toInt() would turn a missing result into 0 as well.
        if (c.expected == 0)
            EXPECT_TRUE(id.isNull()) << c.level << " " << c.name;
        else
            EXPECT_EQ(id.toInt(), c.expected) << c.level << " " << c.name;
    }
    EXPECT_EQ(queryValue(tdb.db(), QStringLiteral("select ") + levelNameByIdSql(QStringLiteral("903"))).toString(),
              QStringLiteral("Tenth "));
}

TEST_F(LevelsTest, CaptionsOfClassAndSectionComeFromTheSettings)
{
    // The row must exist first, because SetAccessSetting changes nothing for a missing key.
    test::ensureSetting(QStringLiteral("ClassName"), QString());
    SetAccessSetting(QStringLiteral("ClassName"), QStringLiteral("Standard"));
    EXPECT_EQ(levelCaption(LevelClass), QStringLiteral("Standard"));
    EXPECT_EQ(levelCaption(LevelYear), QStringLiteral("Year"));
    EXPECT_EQ(levelColumn(LevelSection), QStringLiteral("SectionID"));
    EXPECT_THROW(levelCaption(6), std::out_of_range);
}
