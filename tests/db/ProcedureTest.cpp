/*
 * Checks calls of stored functions by name, with arguments matched to parameters by name, against
 * a small function that SetUp creates. callProcedure runs one call at once, ProcedureRows collects
 * many rows for one function, and ProcedureCalls collects calls of several functions. The two
 * collectors gather with add and run nothing until send, which empties them for reuse. Tests then
 * read AreaMaster to see what the calls wrote, or catch the DbError of a refusal.
 */
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace vx;

class ProcedureTest : public ::testing::Test {
protected:
    test::TestDatabase tdb;
    void SetUp() override
    {
        // Refuses a name that is already stored and inserts otherwise. The comparison ignores
        // letter case, which the tests with NORTH and WEST depend on.
        ExecuteSql(QStringLiteral(
            "create function sp_TestSave(p_areaid int, p_areaname cvarchar_50, p_amount numeric(15,2)) "
            "returns void language plpgsql as $$ begin "
            "if exists (select 1 from AreaMaster where AreaName = p_areaname) then "
            "raise exception 'Area Name Already Exists'; end if; "
            "insert into AreaMaster (AreaID, AreaName, AreaAmount) values (p_areaid, p_areaname, p_amount); end $$"));
        // Comes after the function is created, so that nothing cached earlier stands in for it.
        clearProcedureCache();
    }
};

TEST_F(ProcedureTest, NamedArgumentsInAnyCase)
{
    // The arguments are out of declaration order, differ in case, and one lacks the "@", yet they
    // must reach p_areaname, p_areaid and p_amount.
    callProcedure(QStringLiteral("SP_TESTSAVE"), {{QStringLiteral("@AreaName"), QStringLiteral("North")},
                                                  {QStringLiteral("@AREAID"), 5},
                                                  {QStringLiteral("amount"), QStringLiteral("1500.75")}});
    QSqlQuery q = runQuery(QStringLiteral("select AreaID, AreaName, AreaAmount from AreaMaster"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 5);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("North"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("1500.75"));
}

TEST_F(ProcedureTest, RefusalReachesTheCallerAsItsExactMessage)
{
    callProcedure(QStringLiteral("sp_TestSave"), {{QStringLiteral("@AreaId"), 1}, {QStringLiteral("@AreaName"), QStringLiteral("North")},
                                                  {QStringLiteral("@Amount"), 0}});
    try {
        // The id is new and just the name repeats, so the refusal can come from nothing but the
        // name check.
        callProcedure(QStringLiteral("sp_TestSave"), {{QStringLiteral("@AreaId"), 2}, {QStringLiteral("@AreaName"), QStringLiteral("NORTH")},
                                                      {QStringLiteral("@Amount"), 0}});
        FAIL() << "no refusal";
    } catch (const DbError& e) {
        // The text raised in the function must arrive alone, without the context lines that
        // PostgreSQL adds to an error.
        EXPECT_EQ(e.message(), QStringLiteral("Area Name Already Exists"));
    }
}

TEST_F(ProcedureTest, EmptyTextForANumberMeansZero)
{
    // An empty text for the int becomes 0, and a single blank for the numeric(15,2) becomes 0.00.
    callProcedure(QStringLiteral("sp_TestSave"), {{QStringLiteral("@AreaId"), QString()}, {QStringLiteral("@AreaName"), QStringLiteral("A")},
                                                  {QStringLiteral("@Amount"), QStringLiteral(" ")}});
    QSqlQuery q = runQuery(QStringLiteral("select AreaID, AreaAmount from AreaMaster"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("0.00"));
}

TEST_F(ProcedureTest, HostileTextIsJustAValue)
{
    const QString hostile = QStringLiteral("x'); drop table AreaMaster; --\\ \"");
    callProcedure(QStringLiteral("sp_TestSave"), {{QStringLiteral("@AreaId"), 1}, {QStringLiteral("@AreaName"), hostile},
                                                  {QStringLiteral("@Amount"), 1}});
    // Reading the name back unchanged also proves that the table is still there.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select AreaName from AreaMaster")).toString(), hostile);
}

TEST_F(ProcedureTest, UnknownNamesAreRefused)
{
    EXPECT_THROW(callProcedure(QStringLiteral("sp_NoSuch"), {}), DbError);
    // The function exists here, but no parameter of it matches @Nope.
    EXPECT_THROW(callProcedure(QStringLiteral("sp_TestSave"), {{QStringLiteral("@Nope"), 1}}), DbError);
    EXPECT_THROW(callProcedure(QStringLiteral("sp_TestSave(1);drop"), {}), DbError);
}

TEST_F(ProcedureTest, RowsRunInOrderInOneStatementAndRefuseLikeASingleCall)
{
    // each call sees the rows of the calls before it: the third row is a repeat of the first
    const QString odd = QStringLiteral("a,b {c} \"d\" \\e 'f' NULL");
    const auto add = [](ProcedureRows& rows, const QVariant& id, const QVariant& name, const QVariant& amount) {
        rows.add({{QStringLiteral("@AreaId"), id}, {QStringLiteral("@AreaName"), name}, {QStringLiteral("@Amount"), amount}});
    };
    ProcedureRows rows(gConn(), QStringLiteral("sp_TestSave"));
    add(rows, 1, QStringLiteral("North"), QStringLiteral("10.50"));
    // Commas, braces, quotes, backslashes and the word NULL all have a meaning in PostgreSQL array
    // text, so this name shows that values survive being sent together.
    add(rows, 2, odd, QStringLiteral(" "));
    // A null of type int stays null, unlike empty text, which would become 0.
    add(rows, QVariant(QMetaType::fromType<int>()), QStringLiteral("East"), 5);
    rows.send();
    EXPECT_EQ(rows.size(), 0);
    // Joining null with || gives null, and string_agg skips nulls, so without coalesce the row
    // with no id would drop out of the result.
    QSqlQuery q = runQuery(QStringLiteral("select string_agg(coalesce(AreaID::text, '-') || ':' || AreaName || ':' || "
                                          "AreaAmount, '|' order by AreaName) from AreaMaster"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2:") + odd + QStringLiteral(":0.00|-:East:5.00|1:North:10.50"));

    add(rows, 4, QStringLiteral("West"), 0);
    // Repeats a name from the same send, so the refusal shows that this call sees the insert of
    // the one before it.
    add(rows, 5, QStringLiteral("WEST"), 0);
    try {
        rows.send();
        FAIL() << "no refusal";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Area Name Already Exists"));
    }
    // the rows of one call name the same parameters
    add(rows, 6, QStringLiteral("South"), 0);
    // Leaves out @Amount, which the row just added has named; add itself refuses it, before
    // anything is sent.
    EXPECT_THROW(rows.add({{QStringLiteral("@AreaId"), 7}, {QStringLiteral("@AreaName"), QStringLiteral("X")}}), DbError);
    EXPECT_THROW(rows.add({{QStringLiteral("@Nope"), 7}}), DbError);
}

TEST_F(ProcedureTest, LoggedRowsReplayAsTheStatementThatRan)
{
    ProcedureRows rows(gConn(), QStringLiteral("sp_TestSave"));
    // The amounts are five times the id, 5 and 10, and the second name carries a quote and braces
    // that the logged text must preserve.
    for (const auto& [id, name] : {std::pair{1, QStringLiteral("North")}, std::pair{2, QStringLiteral("it's {a,b}")}})
        rows.add({{QStringLiteral("@AreaId"), id}, {QStringLiteral("@AreaName"), name}, {QStringLiteral("@Amount"), id * 5}});
    rows.send(true);
    // Two rows leave one log entry, because they went out as one statement.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from TempNetAdminQry")).toInt(), 1);
    const QString logged = queryValue(gConn(), QStringLiteral("select Qry from TempNetAdminQry")).toString();
    // Without this the replay would be refused, as North would already be stored.
    execQuery(gConn(), QStringLiteral("delete from AreaMaster"));
    execQuery(gConn(), logged);
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select string_agg(AreaID || ':' || AreaName || ':' || AreaAmount, '|' "
                                                 "order by AreaID) from AreaMaster")).toString(),
              QStringLiteral("1:North:5.00|2:it's {a,b}:10.00"));
}

TEST_F(ProcedureTest, CallsOfSeveralProceduresGoAsOneStatementInOrder)
{
    ExecuteSql(QStringLiteral("create function sp_TestRename(p_areaid int, p_areaname cvarchar_50) returns void "
                              "language plpgsql as $$ begin update AreaMaster set AreaName = p_areaname "
                              "where AreaID = p_areaid; end $$"));
    // The second function was created after SetUp cleared the cache, so it is cleared once more.
    clearProcedureCache();
    ProcedureCalls calls(gConn());
    calls.add(QStringLiteral("sp_TestSave"), {{QStringLiteral("@AreaId"), 1}, {QStringLiteral("@AreaName"), QStringLiteral("North")},
                                              {QStringLiteral("@Amount"), QStringLiteral(" ")}});
    // the rename sees the save before it, the second save the rename
    calls.add(QStringLiteral("sp_TestRename"), {{QStringLiteral("@AreaId"), 1}, {QStringLiteral("@AreaName"), QStringLiteral("East")}});
    calls.add(QStringLiteral("sp_TestSave"), {{QStringLiteral("@AreaId"), 2}, {QStringLiteral("@AreaName"), QStringLiteral("North")},
                                              {QStringLiteral("@Amount"), 3}});
    calls.send();
    EXPECT_TRUE(calls.isEmpty());
    // Row 1 was saved as North with a blank amount and then renamed, hence East and 0.00; that
    // freed the name North for row 2.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select string_agg(AreaID || ':' || AreaName || ':' || AreaAmount, ',' "
                                                 "order by AreaID) from AreaMaster")).toString(),
              QStringLiteral("1:East:0.00,2:North:3.00"));
    // The same object is used again after its send, and NORTH now collides with the North that row
    // 2 holds.
    calls.add(QStringLiteral("sp_TestSave"), {{QStringLiteral("@AreaId"), 3}, {QStringLiteral("@AreaName"), QStringLiteral("NORTH")},
                                              {QStringLiteral("@Amount"), 0}});
    try {
        calls.send();
        FAIL() << "no refusal";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Area Name Already Exists"));
    }
}
