// Tick lists: filled from a query or from texts, none ticked, read back in list order.
#include "ui/TickList.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <QListWidget>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// The framework builds a new fixture object for each test, so tdb exists before the body runs and
// goes away after it.
class TickListTest : public ::testing::Test {
protected:
    test::TestDatabase tdb;
};

// Joins text and tick state so that one comparison covers both: a ticked LAB reads "LAB+", an
// unticked one "LAB".
QStringList texts(const QListWidget& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text() + (list.item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
    return out;
}

} // namespace

TEST_F(TickListTest, FilledListsStartUntickedAndReadBackInOrder)
{
    // The ids go in as 7, 3, 9, so the expected order can only come from the query's order by.
    ExecuteSql(QStringLiteral("insert into FeesMaster (FeesID, FeesName) values (7, 'LAB'), (3, 'TUITION'), (9, 'GAMES')"));
    QListWidget list;
    list.addItem(QStringLiteral("left over"));
    fillTickList(&list, QStringLiteral("select FeesName, FeesID from FeesMaster where FeesID > ? order by FeesID"), {1},
                 0, 1);
    EXPECT_EQ(texts(list), (QStringList{"TUITION", "LAB", "GAMES"}));
    for (int i = 0; i < list.count(); ++i)
        EXPECT_TRUE(list.item(i)->flags() & Qt::ItemIsUserCheckable);
    // Ticked from the bottom up, yet both read-backs follow the list order.
    list.item(2)->setCheckState(Qt::Checked);
    list.item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(tickedTexts(&list), (QStringList{"TUITION", "GAMES"}));
    EXPECT_EQ(tickedIds(&list), (QList<qint64>{3, 9}));
    tickAll(&list, true);
    EXPECT_EQ(tickedIds(&list), (QList<qint64>{3, 7, 9}));
    tickAll(&list, false);
    EXPECT_EQ(tickedTexts(&list), QStringList());

    // from texts: what the list held goes, the new entries are unticked
    list.item(1)->setCheckState(Qt::Checked);
    fillTickList(&list, QStringList{QStringLiteral("BUS"), QStringLiteral("HOSTEL")});
    EXPECT_EQ(texts(list), (QStringList{"BUS", "HOSTEL"}));
}
