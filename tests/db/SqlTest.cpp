/*
 * Tests the SQL layer against a PostgreSQL test database: the statement log, access settings,
 * array parameters, error texts, the next free id and saves in a transaction. With gNetSave on,
 * statements run through ExecuteSql are written to TempNetAdminQry, and the log tests read that
 * table back. Server errors arrive as DbError with a bare message and an SQLSTATE code; runSave
 * turns them into a rollback, a shown message and a false result. The log depends on a global flag
 * and an environment variable, so the fixture resets both after each test.
 */
#include "db/AccessSettings.h"
#include "ui/Session.h"
#include "db/Connection.h"
#include "core/Globals.h"
#include "ui/Messages.h"
#include "db/QueryRows.h"
#include "db/Procedure.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

using namespace vx;

class SqlTest : public ::testing::Test {
protected:
    void SetUp() override { MessageService::instance().reset(); }
    // Runs after a failed assertion too, so the log flag and the workstation name do not reach the
    // next test.
    void TearDown() override
    {
        gNetSave = false;
        qunsetenv("node-id");
    }
    test::TestDatabase tdb;

    // Reads one log column in the order of writing. The column name is put into the statement as
    // text, so pass fixed names only. The read goes through runQuery, which adds no log row of its
    // own; otherwise a second call in the same test would find more rows than the first.
    QStringList logRows(const QString& column)
    {
        QStringList out;
        QSqlQuery q = runQuery(QStringLiteral("select %1 from TempNetAdminQry order by Sno").arg(column));
        while (nextRow(q))
            out << q.value(0).toString();
        return out;
    }
};

TEST_F(SqlTest, StatementLogOffWritesNothing)
{
    ExecuteSql(QStringLiteral("insert into AreaMaster (AreaID, AreaName) values (?, ?)"), {1, QStringLiteral("North")});
    EXPECT_TRUE(logRows(QStringLiteral("Qry")).isEmpty());
}

TEST_F(SqlTest, StatementLogReadsBackExactly)
{
    gNetSave = true;
    qputenv("node-id", "LAB-07");
    // The log holds the statement with its values written in as SQL literals: It's becomes
    // 'It''s', the number 7 stays bare, and backslashes and double quotes are left alone. Quotes
    // already doubled in the statement are not doubled again.
    ExecuteSql(QStringLiteral("update AccessControl set AccessName = 'O''Brien''s' where Accessid = ?"),
               {QStringLiteral("It's")});
    ExecuteSql(QStringLiteral("insert into AreaMaster (AreaID, AreaName) values (?, ?)"),
               {7, QStringLiteral("St. Mary's; \\ \"x\"")});
    EXPECT_EQ(logRows(QStringLiteral("Qry")),
              QStringList({QStringLiteral("update AccessControl set AccessName = 'O''Brien''s' where Accessid = 'It''s'"),
                           QStringLiteral("insert into AreaMaster (AreaID, AreaName) values (7, 'St. Mary''s; \\ \"x\"')")}));
    EXPECT_EQ(logRows(QStringLiteral("Systemid")), QStringList({QStringLiteral("07"), QStringLiteral("07")}));
    // The log keeps at most the first 20 characters of the database name.
    EXPECT_EQ(logRows(QStringLiteral("dbname")).value(0), gDbName.left(20));
}

TEST_F(SqlTest, WorkstationTagIsTheLastTwoCharacters)
{
    gNetSave = true;
    // A null node means that the variable is not set, which gives an empty tag. A name shorter
    // than two characters is taken whole.
    struct Case {
        const char* node;
        const char* tag;
    } cases[] = {{nullptr, ""}, {"LAB-07", "07"}, {"X", "X"}, {"PC12", "12"}};
    QStringList expected;
    for (const Case& c : cases) {
        if (c.node)
            qputenv("node-id", c.node);
        else
            qunsetenv("node-id");
        // The variable must be read anew for each statement, since it changes between the cases of
        // one process.
        ExecuteSql(QStringLiteral("select 1"));
        expected << QString::fromLatin1(c.tag);
    }
    EXPECT_EQ(logRows(QStringLiteral("Systemid")), expected);
}

TEST_F(SqlTest, SecretSettingsAreNeverLogged)
{
    // The rows are made before the log is switched on, so this preparation cannot appear in it.
    for (const char* key : {"CLOUDSMSPWD", "CLOUDSMSDBPWD"})
        test::ensureSetting(QString::fromLatin1(key), QString());
    gNetSave = true;
    // Both ways of writing a setting are tried, and one key in small letters, since the check for
    // secret keys must ignore case as the lookup does.
    UpdateAccessSetting(QStringLiteral("CLOUDSMSPWD"), QStringLiteral("CLOUD SMS PASSWORD"), QStringLiteral("s3cret-a"));
    UpdateAccessSetting(QStringLiteral("cloudsmsdbpwd"), QStringLiteral("CLOUD SMS DB PWD"), QStringLiteral("s3cret-b"));
    SetAccessSetting(QStringLiteral("CLOUDSMSDBPWD"), QStringLiteral("s3cret-c"));
    SetAccessSetting(QStringLiteral("CLOUDSMSPWD"), QStringLiteral("s3cret-d"));
    // Leaving the statement out of the log must not stop the value from being stored.
    EXPECT_EQ(GetAccessSetting(QStringLiteral("CLOUDSMSPWD"), QString()), QStringLiteral("s3cret-d"));
    EXPECT_TRUE(logRows(QStringLiteral("Qry")).isEmpty());
    // other settings are logged as before
    UpdateAccessSetting(QStringLiteral("WORDFORMAT"), QStringLiteral("NUM TO WORD FORMAT"), QStringLiteral("2"));
    EXPECT_EQ(logRows(QStringLiteral("Qry")).size(), 1);
}

// Several settings read at once give what reading each one gives: keys without regard to case,
// a NULL value as empty text, a missing key left out (its default then applies).
TEST_F(SqlTest, SettingsReadTogetherMatchEachReadAlone)
{
    test::ensureSetting(QStringLiteral("WORDFORMAT"), QStringLiteral("2"));
    SetAccessSetting(QStringLiteral("WORDFORMAT"), QStringLiteral("2"));
    test::ensureSetting(QStringLiteral("NetSave"), QStringLiteral("Y"));
    test::ensureSetting(QStringLiteral("CLOUDSMSDB"), QString());
    // A NULL value and a missing row are set up side by side: the first must come back as empty
    // text, the second must let the caller's default apply.
    ExecuteSql(QStringLiteral("update AccessControl set Value = null where Accessid = 'CLOUDSMSDB'"));
    ExecuteSql(QStringLiteral("delete from AccessControl where Accessid = 'CLOUDSMSUSERID'"));
    // The last key holds a quote, a placeholder sign and array braces, which must be taken as
    // plain text. It matches no row, just like the deleted key, so three of the five keys remain
    // in the result.
    const QStringList keys{QStringLiteral("wordformat"), QStringLiteral("NETSAVE"), QStringLiteral("CLOUDSMSDB"),
                           QStringLiteral("CLOUDSMSUSERID"), QStringLiteral("it's ? {a,b}")};
    const QHash<QString, QString> together = GetAccessSettings(keys);
    for (const QString& key : keys)
        EXPECT_EQ(together.value(key, QStringLiteral("default")), GetAccessSetting(key, QStringLiteral("default")))
            << qPrintable(key);
    // The result is keyed by the caller's spelling, here in small letters, although the row was
    // stored in capitals.
    EXPECT_EQ(together.value(QStringLiteral("wordformat")), QStringLiteral("2"));
    EXPECT_TRUE(together.contains(QStringLiteral("CLOUDSMSDB")));
    EXPECT_TRUE(together.value(QStringLiteral("CLOUDSMSDB")).isEmpty());
    EXPECT_FALSE(together.contains(QStringLiteral("CLOUDSMSUSERID")));
    EXPECT_EQ(together.size(), 3);
}

// The start-up's read ahead gives what the read itself gives, to the first read of the same keys
// only: a later read, or one of other keys, reads the server again.
TEST_F(SqlTest, SettingsReadAheadAreTakenOnceBySameKeys)
{
    test::ensureSetting(QStringLiteral("WORDFORMAT"), QStringLiteral("2"));
    SetAccessSetting(QStringLiteral("WORDFORMAT"), QStringLiteral("2"));
    test::ensureSetting(QStringLiteral("CLOUDSMSDB"), QString());
    ExecuteSql(QStringLiteral("update AccessControl set Value = null where Accessid = 'CLOUDSMSDB'"));
    ExecuteSql(QStringLiteral("delete from AccessControl where Accessid = 'CLOUDSMSUSERID'"));
    const QStringList keys{QStringLiteral("wordformat"), QStringLiteral("CLOUDSMSDB"), QStringLiteral("CLOUDSMSUSERID")};
    const QHash<QString, QString> read = GetAccessSettings(keys);

    // Keeps the value 2 for exactly this list of keys; the change to 3 below does not touch what
    // was read ahead.
    readAccessSettingsAhead(gConn(), keys);
    SetAccessSetting(QStringLiteral("WORDFORMAT"), QStringLiteral("3"));
    // Another list of keys goes to the server and sees 3, without using up the values read ahead.
    EXPECT_EQ(GetAccessSettings({QStringLiteral("WORDFORMAT")}).value(QStringLiteral("WORDFORMAT")), QStringLiteral("3"));
    EXPECT_EQ(GetAccessSettings(keys), read); // as read ahead, before the change
    // The read before this one consumed them, so now the server answers with 3.
    EXPECT_EQ(GetAccessSettings(keys).value(QStringLiteral("wordformat")), QStringLiteral("3"));
}

TEST_F(SqlTest, HostileValuesRoundTripUnchanged)
{
    // Mixes quotes, a comment mark, wildcards and placeholder signs, which as a bound value must
    // remain mere data. It is cut to the 50 characters that AreaName can hold, which leaves it
    // ending in the single quote of O'Neil.
    const QString hostile = QStringLiteral("'; drop table AreaMaster; -- \\' \"\" %_ ? $1 \\x00 O'Neil");
    ExecuteSql(QStringLiteral("insert into AreaMaster (AreaID, AreaName) values (?, ?)"), {1, hostile.left(50)});
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select AreaName from AreaMaster where AreaID = ?"), {1}).toString(),
              hostile.left(50));
}

// Bound arrays: every kind of value comes back from the server as itself, in its place.
TEST_F(SqlTest, ColumnArraysRoundTripEveryKindOfValue)
{
    // Covers a negative number near the limit of 64 bits, a year below 1000, text with the signs
    // that array syntax itself uses, and typed nulls. The amounts are passed as text, so that
    // 12.50 keeps its two decimals.
    const QList<QVariantList> rows{
        {qint64(-9223372036854775807LL), QDate(2024, 4, 1), QStringLiteral("plain"), QStringLiteral("12.50")},
        {qulonglong(42), QDate(2025, 12, 31), QStringLiteral("back\\slash \"quoted\" {a,b} NULL"), QStringLiteral("0.00")},
        {int(0), QDate(999, 1, 9), QStringLiteral(""), QVariant(QMetaType::fromType<QString>())},
        {QVariant(QMetaType::fromType<qint64>()), QVariant(QMetaType::fromType<QDate>()), QStringLiteral("O'Neil"),
         QStringLiteral("-3")},
    };
    // Turns the rows into one array for each of the 4 columns, matching the four placeholders of
    // the query.
    const QVariantList arrays = columnArrays(rows, 4);
    // unnest puts the arrays side by side as rows again, and the ordinality column n fixes their
    // order for the comparison.
    QSqlQuery q = execQuery(gConn(),
                            QStringLiteral("select a, b, c, d from unnest(?::bigint[], ?::date[], ?::text[], "
                                           "?::numeric[]) with ordinality as r(a, b, c, d, n) order by n"),
                            arrays);
    for (const QVariantList& row : rows) {
        ASSERT_TRUE(nextRow(q));
        // Null is checked on its own, as the text alone could not tell it from an empty value.
        EXPECT_EQ(q.value(0).isNull(), row[0].isNull());
        if (!row[0].isNull()) {
            EXPECT_EQ(q.value(0).toString(), row[0].toString());
        }
        EXPECT_EQ(q.value(1).toDate(), row[1].toDate());
        EXPECT_EQ(q.value(2).toString(), row[2].toString());
        EXPECT_EQ(q.value(3).isNull(), row[3].isNull());
        if (!row[3].isNull()) {
            EXPECT_EQ(q.value(3).toString(), row[3].toString());
        }
    }
    EXPECT_FALSE(nextRow(q));
}

// An array filled element by element, from an empty start, reads back as its elements; ids
// and texts are written as idArray and arrayText write them.
TEST_F(SqlTest, ArrayTextBuilderRoundTripsTextsNumbersAndDates)
{
    // Each of these quotes has to be escaped, so the written element takes at least 600
    // characters.
    const QString longText(300, QLatin1Char('"'));
    // The null string must arrive as NULL and the empty one as empty text. The three lists need
    // the same length, because one index runs through all of them.
    const QStringList texts{QStringLiteral("plain"), QString(), QStringLiteral(""),
                            QStringLiteral("back\\slash \"quoted\" {a,b} NULL O'Neil"), longText,
                            QStringLiteral("\u0b9a\u0bc6\u0ba9\u0bcd\u0ba9\u0bc8 \u00e9")};
    const QList<qint64> numbers{0, -9223372036854775807LL, 9223372036854775807LL, 42, 7, 8};
    // The invalid date stands for NULL; the years 999 and 9999 lie at the ends of what is tried
    // for four-digit years.
    const QList<QDate> dates{QDate(2024, 4, 1), QDate(), QDate(999, 1, 9), QDate(2025, 12, 31), QDate(1000, 1, 1),
                             QDate(9999, 12, 31)};
    ArrayTextBuilder textArray, numberArray, dateArray;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        textArray.add(texts[i]);
        numberArray.add(numbers[i]);
        dateArray.add(dates[i]);
    }
    EXPECT_EQ(textArray.count(), texts.size());
    QSqlQuery q = execQuery(gConn(),
                            QStringLiteral("select a, b, c from unnest(?::text[], ?::bigint[], ?::date[]) "
                                           "with ordinality as r(a, b, c, n) order by n"),
                            {textArray.take(), numberArray.take(), dateArray.take()});
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(nextRow(q));
        EXPECT_EQ(q.value(0).isNull(), texts[i].isNull());
        EXPECT_EQ(q.value(0).toString(), texts[i]);
        EXPECT_EQ(q.value(1).toLongLong(), numbers[i]);
        EXPECT_EQ(q.value(2).isNull(), !dates[i].isValid());
        EXPECT_EQ(q.value(2).toDate(), dates[i]);
    }
    EXPECT_FALSE(nextRow(q));
    // a builder taken from starts a new array
    numberArray.add(qint64(5));
    // The count is 1 and not 7, so take() has cleared the six earlier elements. A second take()
    // without an add still gives a valid empty array.
    EXPECT_EQ(numberArray.count(), 1);
    EXPECT_EQ(numberArray.take(), QStringLiteral("{5}"));
    EXPECT_EQ(numberArray.take(), QStringLiteral("{}"));
    EXPECT_EQ(idArray({3, 7}), QStringLiteral("{3,7}"));
    EXPECT_EQ(idArray({}), QStringLiteral("{}"));
    // Texts are quoted, with a backslash before an inner quote, and a null is written as a bare
    // NULL, since a quoted one would be the word itself.
    EXPECT_EQ(arrayText(QStringList{QStringLiteral("a\"b"), QString()}), QStringLiteral("{\"a\\\"b\",NULL}"));
    // In a mixed list the number is quoted too, unlike the {5} that the builder writes for a
    // number.
    EXPECT_EQ(arrayText(QVariantList{5, QDate(2024, 4, 1), QVariant()}), QStringLiteral("{\"5\",\"2024-04-01\",NULL}"));
}

TEST_F(SqlTest, RefusalMessageHasNoServerDecoration)
{
    try {
        ExecuteSql(QStringLiteral("select * from NoSuchTable"));
        FAIL() << "no error";
    } catch (const DbError& e) {
        // Only the server's primary text is left. The table name is in small letters because
        // PostgreSQL folds names that are not quoted. 42P01 is its code for an undefined table.
        EXPECT_EQ(e.message(), QStringLiteral("relation \"nosuchtable\" does not exist"));
        EXPECT_EQ(e.code(), QStringLiteral("42P01"));
    }
}

TEST_F(SqlTest, TextTooLongForItsColumnNamesTheLengthNotTheDomain)
{
    // a column, a procedure parameter, a literal and a batch of rows: the server's domain check
    // reaches the caller as the length; any other check keeps the server's own message
    ExecuteSql(QStringLiteral("create temporary table checked (n int check (n > 0))"));
    // One character more than the 50 that both target columns allow.
    const QString tooLong(51, QLatin1Char('W'));
    // The statement is kept as a function, so that it runs inside the transaction of the loop
    // below and not while the table is built.
    struct Case {
        const char* what;
        std::function<void()> run;
        QString message;
    };
    const Case cases[] = {
        {"bound value into a column",
         [&] { ExecuteSql(QStringLiteral("insert into AreaMaster (AreaID, AreaName) values (1, ?)"), {tooLong}); },
         QStringLiteral("Text can hold at most 50 characters")},
        {"procedure parameter",
         [&] { callProcedure(QStringLiteral("SP_InsertFeesPlan"), {{QStringLiteral("FeesPlanName"), tooLong}}); },
         QStringLiteral("Text can hold at most 50 characters")},
        {"literal cast",
         [] { execQuery(gConn(), QStringLiteral("select cast('abcd' as cvarchar_3)")); },
         QStringLiteral("Text can hold at most 3 characters")},
        {"rows of one statement",
         [&] {
             // add only collects the rows and send passes them on together, so the row that is too
             // long must take the good row "Short" down with it.
             ProcedureRows rows(gConn(), QStringLiteral("SP_InsertFeesPlan"));
             rows.add({{QStringLiteral("FeesPlanName"), QStringLiteral("Short")}});
             rows.add({{QStringLiteral("FeesPlanName"), tooLong}});
             rows.send();
         },
         QStringLiteral("Text can hold at most 50 characters")},
        {"another check",
         [] { ExecuteSql(QStringLiteral("insert into checked values (0)")); },
         QStringLiteral("new row for relation \"checked\" violates check constraint \"checked_n_check\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // PostgreSQL refuses further statements in a transaction after an error, so each case
            // gets its own, and its rollback leaves the connection ready for the next one.
            runInTransaction(gConn(), c.run);
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message().toStdString(), c.message.toStdString());
            // The code is that of a check violation in every case, so only the message tells a
            // text that is too long from another failed check.
            EXPECT_EQ(e.code().toStdString(), "23514");
        }
    }
    EXPECT_FALSE(queryValue(gConn(), QStringLiteral("select 1 from AreaMaster")).isValid());
    EXPECT_FALSE(queryValue(gConn(), QStringLiteral("select 1 from FeesPlan where FeesPlanName = 'Short'")).isValid());

    // a window's save shows the same text
    const QString value(101, QLatin1Char('x'));
    // Has no condition on purpose of reaching rows whatever their key: the length is only checked
    // when a row is updated. runSave catches the error and reports it by its result and the shown
    // message.
    EXPECT_FALSE(runSave([&] { ExecuteSql(QStringLiteral("update AccessControl set Value = ?"), {value}); }));
    EXPECT_EQ(MessageService::instance().lastShown().toStdString(), "Text can hold at most 100 characters");
}

TEST_F(SqlTest, GetMaxId)
{
    // An empty table starts at 1.
    EXPECT_EQ(GetMaxId(gConn(), QStringLiteral("AreaMaster"), QStringLiteral("AreaID")), 1);
    ExecuteSql(QStringLiteral("insert into AreaMaster (AreaID, AreaName) values (41, 'A'), (3, 'B')"));
    // One above the highest id, 41, and not above the last one inserted, 3.
    EXPECT_EQ(GetMaxId(gConn(), QStringLiteral("AreaMaster"), QStringLiteral("AreaID")), 42);

    ExecuteSql(QStringLiteral("create temporary table textids (id cvarchar_10)"));
    ExecuteSql(QStringLiteral("insert into textids values ('7'), ('12')"));
    // Ids in a text column are compared as numbers: as text, 7 would rank above 12 and the answer
    // would be 8.
    EXPECT_EQ(GetMaxId(gConn(), QStringLiteral("textids"), QStringLiteral("id")), 13);
    ExecuteSql(QStringLiteral("insert into textids values ('x')"));
    // A single id that is no number makes the call fail; it is not skipped.
    EXPECT_THROW(GetMaxId(gConn(), QStringLiteral("textids"), QStringLiteral("id")), DbError);
    // A table name cannot be bound as a value, so one that is not a plain name has to end in an
    // error.
    EXPECT_THROW(GetMaxId(gConn(), QStringLiteral("AreaMaster; drop"), QStringLiteral("AreaID")), DbError);
}

TEST_F(SqlTest, FailedSaveRollsBackAndShowsTheMessage)
{
    test::ensureSetting(QStringLiteral("TranRefno"), QStringLiteral("0"));
    const QString before = GetAccessSetting(QStringLiteral("TranRefno"), QStringLiteral("?"));
    // The counter and the insert succeed before the last statement fails, so the checks below show
    // that work already done is undone, not just the failing step.
    const bool ok = runSave([] {
        drawCounter(gConn(), QStringLiteral("TranRefno"), false);
        ExecuteSql(QStringLiteral("insert into AreaMaster (AreaID, AreaName) values (1, 'A')"));
        ExecuteSql(QStringLiteral("select * from NoSuchTable"));
    });
    EXPECT_FALSE(ok);
    // A flag left on would make later code believe that a transaction is still open.
    EXPECT_FALSE(gInTrans);
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("relation \"nosuchtable\" does not exist"));
    EXPECT_EQ(GetAccessSetting(QStringLiteral("TranRefno"), QStringLiteral("?")), before);
    EXPECT_FALSE(queryValue(gConn(), QStringLiteral("select 1 from AreaMaster")).isValid());

    // The same id can be inserted now, which shows that the row is gone and that the connection
    // works after the rollback.
    EXPECT_TRUE(runSave([] { ExecuteSql(QStringLiteral("insert into AreaMaster (AreaID, AreaName) values (1, 'A')")); }));
    EXPECT_TRUE(queryValue(gConn(), QStringLiteral("select 1 from AreaMaster")).isValid());
}

TEST(RowFetchTest, AllAtOnceReadsEveryRowAndRefusesLikeRowByRow)
{
    test::TestDatabase tdb;
    // The way of fetching may change only how rows travel: rows, their order and errors must be
    // the same in both.
    for (RowFetch fetch : {RowFetch::RowByRow, RowFetch::AllAtOnce}) {
        QSqlQuery q = execQuery(tdb.db(), QStringLiteral("select g from generate_series(1, ?) g"), {3}, fetch);
        QStringList seen;
        while (nextRow(q))
            seen << q.value(0).toString();
        EXPECT_EQ(seen, QStringList({"1", "2", "3"}));
        // The error has to come from execQuery itself, not later from the first nextRow, so
        // callers need a single place to catch it.
        EXPECT_THROW(execQuery(tdb.db(), QStringLiteral("select no_such_column"), {}, fetch), DbError);
    }
}
