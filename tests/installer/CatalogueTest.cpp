// The created schema matches the expected catalogue, table by table and column by column.
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "installer/SchemaTexts.h"
#include "support/TestDb.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vx;

namespace {
// One line of the data file, which reads as name|column type|column type, with the columns in
// table order.
struct ExpectedTable {
    QString name;
    QStringList columns; // "name type"
};

// Reads the expected tables in file order. A file that cannot be opened gives an empty list
// instead of an error; the size check in the test below turns that into a failure.
QList<ExpectedTable> expectedTables()
{
    QList<ExpectedTable> out;
    QFile f(QStringLiteral(VX_TEST_DATA "/table_columns.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // trimmed() also takes off the carriage return of a file with Windows line ends, which
        // would otherwise stick to the last column's type.
        QStringList parts = line.trimmed().split(QLatin1Char('|'));
        // Braces evaluate their items from left to right, so takeFirst() has removed the name
        // before the rest is copied as the columns.
        ExpectedTable t{parts.takeFirst(), parts};
        out.append(t);
    }
    return out;
}
} // namespace

TEST(Catalogue, EveryTableHasItsColumnsInOrder)
{
    test::TestDatabase tdb;
    const QList<ExpectedTable> expected = expectedTables();
    ASSERT_EQ(expected.size(), 138);
    ASSERT_EQ(install::tableTexts().size(), 138);

    QStringList actualTables;
    // The oid order stands for the order of creation, and relkind 'r' leaves out indexes,
    // sequences and views.
    QSqlQuery tables = runQuery(QStringLiteral(
        "select c.relname from pg_class c join pg_namespace n on n.oid = c.relnamespace "
        "where n.nspname = 'public' and c.relkind = 'r' order by c.oid"));
    while (tables.next())
        actualTables << tables.value(0).toString();

    QStringList expectedNames;
    for (const ExpectedTable& t : expected)
        expectedNames << t.name;
    EXPECT_EQ(actualTables, expectedNames);

    for (const ExpectedTable& t : expected) {
        QStringList columns;
        // System columns have an attnum below 1, and dropped ones stay in pg_attribute, so both
        // are filtered out. format_type gets the type modifier too, so a changed length fails as
        // well as a changed type.
        QSqlQuery q = runQuery(QStringLiteral(
            "select a.attname || ' ' || format_type(a.atttypid, a.atttypmod) from pg_attribute a "
            "where a.attrelid = cast(? as regclass) and a.attnum > 0 and not a.attisdropped order by a.attnum"),
            {t.name});
        while (q.next())
            columns << q.value(0).toString();
        EXPECT_EQ(columns, t.columns) << t.name.toStdString();
    }
}

TEST(Catalogue, CreationOrderAndProgressSteps)
{
    const auto& tables = install::tableTexts();
    ASSERT_GE(tables.size(), install::kCoreTableCount);
    int core = 0, rest = 0;
    for (int i = 0; i < tables.size(); ++i)
        (i < install::kCoreTableCount ? core : rest) += tables[i].progressStep;
    // The two sums are held apart: a table with a step that moves across the core boundary fails
    // here, though the total of 255 stays the same.
    EXPECT_EQ(core, 125);
    EXPECT_EQ(rest, 130);
    EXPECT_EQ(tables.first().name, QStringLiteral("StGroup"));
    EXPECT_EQ(tables[install::kCoreTableCount - 1].name, QStringLiteral("DayMaster"));
    EXPECT_EQ(tables.last().name, QStringLiteral("TempOfflineAdminQry"));
}

TEST(Catalogue, TextColumnsIgnoreCaseButKeepTheirLength)
{
    test::TestDatabase tdb;
    // The key is seeded as TranRefno; every spelling reaches that one row.
    ExecuteSql(QStringLiteral("update AccessControl set Value = '5' where Accessid = 'TRANREFNO'"));
    for (const char* key : {"tranrefno", "TRANREFNO", "TranRefNo"}) {
        EXPECT_EQ(queryValue(gConn(), QStringLiteral("select Value from AccessControl where Accessid = ?"),
                             {QString::fromLatin1(key)}).toString(), QStringLiteral("5")) << key;
        EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from AccessControl where Accessid = ?"),
                             {QString::fromLatin1(key)}).toInt(), 1) << key;
    }
    EXPECT_THROW(ExecuteSql(QStringLiteral("insert into AccessControl (Accessid) values (?)"),
                            {QString(21, QLatin1Char('k'))}), DbError);
    // The seeded level CLASS (id 4) already holds the name in another case.
    EXPECT_THROW(ExecuteSql(QStringLiteral("insert into StGroup (StGroupId, StGroupName) values (6, 'class')")), DbError);
    // Id 6 is accepted now, so the refusal above came from the name and not from the id. Below, id
    // 7 is free as well, which leaves only the name to clash.
    ExecuteSql(QStringLiteral("insert into StGroup (StGroupId, StGroupName) values (6, 'Hostel')"));
    EXPECT_THROW(ExecuteSql(QStringLiteral("insert into StGroup (StGroupId, StGroupName) values (7, 'HOSTEL')")), DbError);
}
