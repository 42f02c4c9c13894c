/*
 * Holds two database sessions side by side to show that a work table belongs to the session that
 * built it, then sets a work table beside a permanent one with the same name. The helper count
 * reads rows over a given connection, so an expectation says whose copy it sees. The order of
 * statements matters, because rebuilding and dropping act on what the earlier calls left.
 */
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "db/WorkTable.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {
int count(QSqlDatabase db, const QString& table)
{
    return queryValue(db, QStringLiteral("select count(*) from ") + quoteIdent(table)).toInt();
}
} // namespace

TEST(WorkTable, EachConnectionHasItsOwnRows)
{
    test::TestDatabase tdb;
    {
        QSqlDatabase other = tdb.openSecondConnection(QStringLiteral("worktable-other"));

        createWorkTable(QStringLiteral("TempFeeList"), QStringLiteral("StudentName cvarchar_100, Amount numeric(19,4)"));
        execQuery(gConn(), QStringLiteral("insert into TempFeeList values (?, ?), (?, ?)"),
                  {QStringLiteral("Asha"), QStringLiteral("10.50"), QStringLiteral("Ravi"), QStringLiteral("20")});
        // to_regclass gives null for a name the session cannot see, so the table just made on the
        // main connection must be unknown to the other one.
        EXPECT_TRUE(queryValue(other, QStringLiteral("select to_regclass('tempfeelist') is null")).toBool());

        createWorkTable(other, QStringLiteral("TempFeeList"), QStringLiteral("StudentName cvarchar_100, Amount numeric(19,4)"));
        execQuery(other, QStringLiteral("insert into TempFeeList values (?, ?)"), {QStringLiteral("Other"), QStringLiteral("1")});
        EXPECT_EQ(count(gConn(), QStringLiteral("TempFeeList")), 2);
        EXPECT_EQ(count(other, QStringLiteral("TempFeeList")), 1);

        // Rebuilding starts empty; the text columns ignore case like every other table.
        createWorkTable(QStringLiteral("TempFeeList"), QStringLiteral("StudentName cvarchar_100, Amount numeric(19,4)"));
        EXPECT_EQ(count(gConn(), QStringLiteral("TempFeeList")), 0);
        execQuery(gConn(), QStringLiteral("insert into TempFeeList values ('Asha', 1)"));
        EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from TempFeeList where StudentName = ?"),
                             {QStringLiteral("ASHA")}).toInt(), 1);

        other.close();
    }
    // Comes after the inner block so that the QSqlDatabase copy in other is gone; Qt warns about a
    // connection still in use otherwise.
    QSqlDatabase::removeDatabase(QStringLiteral("worktable-other"));
}

TEST(WorkTable, CreateFromSelectAndNeverTouchASharedTableOfTheSameName)
{
    test::TestDatabase tdb;
    execQuery(gConn(), QStringLiteral("create table StudentList (StudentNo int)"));
    execQuery(gConn(), QStringLiteral("insert into public.StudentList values (1), (2), (3)"));

    createWorkTableAs(QStringLiteral("StudentList"), QStringLiteral("select 7 as StudentNo"));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select StudentNo from StudentList")).toInt(), 7);
    // The second build replaces the first, so one row is left and not two.
    createWorkTableAs(QStringLiteral("StudentList"), QStringLiteral("select 8 as StudentNo"));
    EXPECT_EQ(count(gConn(), QStringLiteral("StudentList")), 1);
    dropWorkTable(gConn(), QStringLiteral("StudentList"));
    // The work table is gone by now. This drop must do nothing and not fall through to the
    // permanent StudentList, whose three rows are counted next.
    dropWorkTable(gConn(), QStringLiteral("StudentList"));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from public.StudentList")).toInt(), 3);

    EXPECT_THROW(createWorkTable(QStringLiteral("x; drop table StudentList"), QStringLiteral("a int")), DbError);
}
