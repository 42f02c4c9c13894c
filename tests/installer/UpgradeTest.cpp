// Upgrade of an older school database by comparison with a current one, and the clean-up of
// old key constraints.
#include "db/Connection.h"
#include "ui/Messages.h"
#include "db/Sql.h"
#include "installer/Installation.h"
#include "installer/Upgrade.h"
#include "support/TestDb.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::install;

namespace {
// A connection name separate from kInstallConnection, so a test can look into a database without
// disturbing the one the installer works on.
const QString kCheckConnection = QStringLiteral("upgrade-check");

// Takes the connection as an argument, because these tests read two databases side by side. NULL
// and an empty string both come back empty, so queries that must tell them apart use coalesce.
QStringList strings(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QStringList out;
    QSqlQuery q = execQuery(db, sql, values);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Each column of a table with its type, default, identity, primary key and nullability.
QStringList describe(QSqlDatabase db, const QString& table)
{
    // The left joins keep columns that have neither default nor key. Each optional part is wrapped
    // in coalesce because || with a NULL gives NULL, which would blank the whole line. A key over
    // several columns marks each of them, and the cast to regclass raises an error for an unknown
    // table.
    return strings(db, QStringLiteral(
        "select a.attname || ' ' || format_type(a.atttypid, a.atttypmod)"
        " || coalesce(' default ' || pg_get_expr(d.adbin, d.adrelid), '')"
        " || case when a.attidentity <> '' then ' identity' else '' end"
        " || coalesce(' key ' || k.conname, '')"
        " || case when a.attnotnull then ' not null' else '' end "
        "from pg_attribute a "
        "left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
        "left join pg_constraint k on k.conrelid = a.attrelid and k.contype = 'p' and a.attnum = any (k.conkey) "
        "where a.attrelid = cast(? as regclass) and a.attnum > 0 and not a.attisdropped order by a.attnum"),
        {table});
}

// The column has to be given in lower case, since attname is compared as plain text; the table
// name is folded by the cast.
QString columnType(QSqlDatabase db, const QString& table, const QString& column)
{
    return queryValue(db, QStringLiteral("select format_type(atttypid, atttypmod) from pg_attribute "
                                         "where attrelid = cast(? as regclass) and attname = ? and not attisdropped"),
                      {table, column}).toString();
}

// "table.column type" for every column of every table.
QSet<QString> allColumns(QSqlDatabase db)
{
    // Restricted to ordinary tables of the schema public, which leaves out views and the system
    // catalogue. The type is part of each entry, so in a set difference a column of the wrong size
    // counts as missing.
    const QStringList list = strings(db, QStringLiteral(
        "select c.relname || '.' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod) "
        "from pg_class c join pg_namespace n on n.oid = c.relnamespace "
        "join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped "
        "where n.nspname = 'public' and c.relkind = 'r'"));
    return QSet<QString>(list.begin(), list.end());
}
} // namespace

// Starts with two databases of equal structure: the school's own and a copy of the template as
// reference. A test alters the school, calls upgrade() and compares the result with the untouched
// reference.
class UpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message service is shared by the whole process, so messages of an earlier test have
        // to be cleared.
        MessageService::instance().reset();
        // Longer than 20 characters on purpose.
        compareName = serverDbName(QStringLiteral("Temp") + school.name() + QStringLiteral("Education"));
        // Names cannot be bound as values in "create database", so they are quoted and put into
        // the text. PostgreSQL copies a template only while no other session is connected to it,
        // and it does not allow this statement inside a transaction block.
        execQuery(test::adminConnection(), QStringLiteral("create database %1 template %2")
                                               .arg(quoteIdent(compareName), quoteIdent(test::templateDbName())));
        inst.setSettings(test::testSettings(QStringLiteral("Upg")));
    }
    void TearDown() override
    {
        // Both connections may point at the comparison database and have to be closed before it
        // can be dropped. The argument false fetches the connection without opening it again.
        QSqlDatabase::database(kInstallConnection, false).close();
        if (QSqlDatabase::contains(kCheckConnection))
            QSqlDatabase::database(kCheckConnection, false).close();
        test::dropDatabase(compareName);
    }

    // As the installation run leaves it: the installer connection open on the comparison database.
    void upgrade()
    {
        inst.ConnectToDatabase(compareName);
        // The first name is the database to be changed, the second the one that shows the wanted
        // structure.
        UpgradeDatabaseSchema(inst, school.name(), compareName);
    }

    // Each call sets up and opens the same named connection again. A failed open is not thrown
    // here; it shows in isOpen() of the result.
    QSqlDatabase compareDb()
    {
        ConnectionParams p;
        p.server = test::testServer();
        p.database = compareName;
        QSqlDatabase db = configureConnection(kCheckConnection, p);
        db.open();
        return db;
    }

    // Members are destroyed after TearDown and in reverse order, so the school's database outlives
    // both the dropping of the comparison database and the installation object.
    test::TestDatabase school;
    QString compareName;
    Installation inst;
};

// Makes the school database differ in one way per statement: a missing table, missing columns,
// sizes too small and too large, fewer decimals, and a column of its own. One upgrade has to
// settle these without losing a row.
TEST_F(UpgradeTest, OlderDatabaseGetsMissingTablesColumnsAndSizesAndKeepsItsData)
{
    QSqlDatabase db = school.db();
    for (const char* sql : {
             "drop table FeesStructure",
             "alter table StudentDetail drop column Religion",
             "alter table StudentDetail alter column StudentName type cvarchar_30",
             "alter table StudentDetail alter column City type cvarchar_100",
             "alter table StudentDetail alter column Percentage type numeric(15,1)",
             "alter table StudentDetail add column OldNote cvarchar_10",
             "alter table TempOfflineAdminQry drop column Sno",
             "alter table usermaster drop column CustomImage",
         })
        execQuery(db, QString::fromLatin1(sql));
    // The values are short enough for the current sizes, so narrowing City can succeed. OldNote
    // exists only in this database and must survive with its contents.
    execQuery(db, QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, City, Percentage, OldNote) "
                                 "values (1, 101, 'Arun Kumar', 'Chennai', 85.5, 'keep'), "
                                 "(2, 102, 'Divya', 'Madurai', 90.2, 'me')"));
    execQuery(db, QStringLiteral("insert into TempOfflineAdminQry (Qry, Systemid) values ('q1', 'A'), ('q2', 'B')"));

    upgrade();

    QSqlDatabase ref = compareDb();
    ASSERT_TRUE(ref.isOpen());
    // Every column of the current schema is there with its type and size; the image column is not added.
    QStringList missing = (allColumns(ref) - allColumns(db)).values();
    EXPECT_EQ(missing, QStringList{QStringLiteral("usermaster.customimage bytea")});

    // The table comes back with its identity key, its defaults and the key's name.
    EXPECT_EQ(describe(db, QStringLiteral("FeesStructure")), describe(ref, QStringLiteral("FeesStructure")));
    execQuery(db, QStringLiteral("insert into FeesStructure (Feesid) values (7)"));
    // The insert gave only Feesid. '1/0' shows that the new table numbers its rows from 1 and that
    // Concessid has its default of 0.
    EXPECT_EQ(queryValue(db, QStringLiteral("select FeesStructureid::text || '/' || Concessid::text from FeesStructure")).toString(),
              QStringLiteral("1/0"));

    // The added column is nullable with its default; rows already there keep NULL.
    const QString religion = describe(db, QStringLiteral("StudentDetail")).filter(QStringLiteral("religion ")).value(0);
    EXPECT_EQ(religion, describe(ref, QStringLiteral("StudentDetail")).filter(QStringLiteral("religion ")).value(0));
    EXPECT_FALSE(religion.contains(QStringLiteral("not null")));
    EXPECT_TRUE(religion.contains(QStringLiteral("default")));
    // Inserted after the upgrade, so this row receives the new column's default, in contrast to
    // the two older rows.
    execQuery(db, QStringLiteral("insert into StudentDetail (StRefNo, StudentNo) values (3, 103)"));

    QStringList rows = strings(db, QStringLiteral(
        "select concat_ws('|', StRefNo, StudentName, City, Percentage, coalesce(OldNote, 'NULL'), coalesce(Religion, 'NULL')) "
        "from StudentDetail order by StRefNo"));
    // Percentage went from one decimal to two, so 85.5 reads 85.50. In the third row the gaps
    // between the bars are empty strings, since concat_ws would have dropped a NULL; Religion is
    // empty by its default, and OldNote, which has none, is NULL.
    EXPECT_EQ(rows, QStringList({QStringLiteral("1|Arun Kumar|Chennai|85.50|keep|NULL"),
                                 QStringLiteral("2|Divya|Madurai|90.20|me|NULL"),
                                 QStringLiteral("3|||0.00|NULL|")}));

    // An identity column added to a table with rows numbers them.
    EXPECT_EQ(describe(db, QStringLiteral("TempOfflineAdminQry")).last(),
              describe(ref, QStringLiteral("TempOfflineAdminQry")).first());
    EXPECT_EQ(strings(db, QStringLiteral("select Qry || ':' || (Sno is not null)::text from TempOfflineAdminQry order by Qry")),
              QStringList({QStringLiteral("q1:true"), QStringLiteral("q2:true")}));
    // Two different numbers for two rows; the check before it shows only that neither is NULL.
    EXPECT_EQ(queryValue(db, QStringLiteral("select count(distinct Sno) from TempOfflineAdminQry")).toInt(), 2);
}

// Comparing the structure before and after would miss a column altered to the type it already had.
// An event trigger therefore records the table commands the upgrade really issues.
TEST_F(UpgradeTest, MatchingDatabaseIsNotChangedAndKeepsTheProcedureAndWorkTables)
{
    QSqlDatabase db = school.db();
    execQuery(db, QStringLiteral("create table ddl_log (tag text, obj text)"));
    execQuery(db, QStringLiteral(
        "create function log_ddl() returns event_trigger language plpgsql as $$ begin "
        "insert into ddl_log select command_tag, object_identity from pg_event_trigger_ddl_commands(); end $$"));
    // Created after the log table and its function, so their own creation is not recorded.
    execQuery(db, QStringLiteral("create event trigger log_ddl on ddl_command_end execute function log_ddl()"));

    // The second upgrade replaces the procedure and work tables of the first.
    upgrade();
    upgrade();

    // The tag limits the log to table commands, which leaves out the creation of the procedure.
    // The work tables are excepted because each upgrade makes them anew.
    EXPECT_EQ(strings(db, QStringLiteral("select tag || ' ' || obj from ddl_log "
                                         "where tag like '%TABLE%' and obj not like 'public.tablecopy%'")),
              QStringList());
    // One procedure after two upgrades: the second replaced it and did not add another beside it.
    EXPECT_EQ(queryValue(db, QStringLiteral("select count(*) from pg_proc where proname = 'sp_compare_db' and prokind = 'p'")).toInt(), 1);
    QSqlDatabase ref = compareDb();
    const int referenceColumns = allColumns(ref).size();
    // One row per column of the reference database. Rows left from the first upgrade would double
    // the number.
    EXPECT_EQ(queryValue(db, QStringLiteral("select count(*) from tablecopy1")).toInt(), referenceColumns);
    // PrimaryCol carries the name of the primary key constraint, not that of the column.
    EXPECT_EQ(queryValue(db, QStringLiteral("select count(*) from tablecopy1 where PrimaryCol = 'feesstructure_pkey'")).toInt(), 1);
    // tablecopy holds this database: the reference columns plus the work tables and the log.
    EXPECT_GT(queryValue(db, QStringLiteral("select count(*) from tablecopy")).toInt(), referenceColumns);
}

// The upgrade is not one transaction, unlike a seed run: changes made before the refused one
// remain, and a later upgrade continues from there.
TEST_F(UpgradeTest, NarrowingThatWouldCutDataIsRefusedAndEarlierChangesStay)
{
    QSqlDatabase db = school.db();
    execQuery(db, QStringLiteral("drop table FeesStructure"));
    execQuery(db, QStringLiteral("alter table StudentDetail alter column StudentName type cvarchar_100"));
    // 70 characters fit the widened column but not the cvarchar_60 of the current schema.
    execQuery(db, QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName) values (1, 101, repeat('x', 70))"));

    // Caught by hand because the text of the error is examined, which EXPECT_THROW does not offer.
    try {
        upgrade();
        FAIL() << "the narrowing was not refused";
    } catch (const DbError& e) {
        // the refusal names the column, not only the domain
        EXPECT_TRUE(e.message().contains(QStringLiteral("studentdetail.studentname"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("cvarchar_60"))) << e.message().toStdString();
    }
    EXPECT_TRUE(queryValue(db, QStringLiteral("select to_regclass('feesstructure') is not null")).toBool());
    // All 70 characters are still there: the value was not cut to fit, and the type checked next
    // was not changed either.
    EXPECT_EQ(queryValue(db, QStringLiteral("select length(StudentName) from StudentDetail")).toInt(), 70);
    EXPECT_EQ(columnType(db, QStringLiteral("studentdetail"), QStringLiteral("studentname")), QStringLiteral("cvarchar_100"));

    // Once the data fits, the next upgrade finds only the narrowing left to do.
    execQuery(db, QStringLiteral("update StudentDetail set StudentName = 'Arun'"));
    upgrade();
    EXPECT_EQ(columnType(db, QStringLiteral("studentdetail"), QStringLiteral("studentname")), QStringLiteral("cvarchar_60"));
    EXPECT_EQ(queryValue(db, QStringLiteral("select StudentName from StudentDetail")).toString(), QStringLiteral("Arun"));
}

// Each run removes at most one superfluous key from a table. StudentDetail starts with two, so the
// first run takes the server-named key, the second takes 'Old Name Key', and the third finds none.
// The uq_studentno keys and the primary key of StudentDetail stay.
TEST_F(UpgradeTest, CleanUpDropsOneOldKeyPerTableAndRun)
{
    QSqlDatabase db = school.db();
    for (const char* sql : {
             "alter table StudentDetail drop constraint if exists UQ_StudentNo_StudentDetail",
             "alter table StudentDetail add constraint UQ_StudentNo_StudentDetail unique (StudentNo)",
             "alter table StudentDetail add constraint \"Old Name Key\" unique (StudentName)",
             "alter table StudentEduDet add constraint UQ_StudentNo_StudentEduDet unique (StudentNo)",
             "alter table StudentEduDet add constraint \"UQ Roll\" unique (RollNo)",
             "alter table FeesFineMaster add constraint PK_FeesFineMaster primary key (FeesID)",
         })
        execQuery(db, QString::fromLatin1(sql));
    // to_regclass gives NULL for an unknown table where a cast would raise an error, and
    // string_agg over no rows is NULL as well. Both end as an empty string, so the query still
    // works after FeesFineMaster is dropped.
    const QString keys = QStringLiteral(
        "select string_agg(k.conname, ',' order by k.conname) from pg_constraint k "
        "where k.conrelid = to_regclass(?) and k.contype in ('u', 'p')");
    auto keysOf = [&](const char* table) { return queryValue(db, keys, {QString::fromLatin1(table)}).toString(); };
    // The server-named unique key of StudentDetail.StudentNo comes from the table's creation.
    ASSERT_EQ(keysOf("studentdetail"), QStringLiteral("Old Name Key,studentdetail_pkey,studentdetail_studentno_key,"
                                                      "uq_studentno_studentdetail"));

    // The keys expected after a run, with an optional statement to execute before it. The third
    // run shows that a missing table does not stop the clean-up.
    struct Run {
        const char* before;
        const char* studentDetail;
        const char* studentEduDet;
        const char* feesFineMaster;
    } runs[] = {
        {nullptr, "Old Name Key,studentdetail_pkey,uq_studentno_studentdetail", "uq_studentno_studentedudet", ""},
        {nullptr, "studentdetail_pkey,uq_studentno_studentdetail", "uq_studentno_studentedudet", ""},
        {"drop table FeesFineMaster", "studentdetail_pkey,uq_studentno_studentdetail", "uq_studentno_studentedudet", ""},
    };
    int n = 0;
    for (const Run& r : runs) {
        ++n;
        if (r.before)
            execQuery(db, QString::fromLatin1(r.before));
        // The clean-up works on the installer's connection, so this has to be open on the school
        // database first.
        inst.ConnectToDatabase(school.name());
        CleanUpOldConstraints(inst);
        EXPECT_EQ(keysOf("studentdetail"), QString::fromLatin1(r.studentDetail)) << "run " << n;
        EXPECT_EQ(keysOf("studentedudet"), QString::fromLatin1(r.studentEduDet)) << "run " << n;
        EXPECT_EQ(keysOf("feesfinemaster"), QString::fromLatin1(r.feesFineMaster)) << "run " << n;
    }
}

// Covers the whole of Installation::run, which creates the databases itself from the settings; the
// fixture supplies a name and removes both databases afterwards.
class UpgradeRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageService::instance().reset();
        // The name has to be new, because the first run is expected to find no school database and
        // install one.
        inst.setSettings(test::testSettings(test::uniqueName(QStringLiteral("Upg"))));
    }
    void TearDown() override
    {
        QSqlDatabase::database(kInstallConnection, false).close();
        if (QSqlDatabase::contains(kCheckConnection))
            QSqlDatabase::database(kCheckConnection, false).close();
        test::dropDatabase(inst.comparisonDbName());
        test::dropDatabase(inst.schoolDbName());
    }
    QSqlDatabase schoolDb()
    {
        ConnectionParams p;
        p.server = test::testServer();
        p.database = inst.schoolDbName();
        QSqlDatabase db = configureConnection(kCheckConnection, p);
        db.open();
        return db;
    }
    // PostgreSQL gives a database a new oid each time it is created, even under an old name, so
    // comparing oids shows whether it was made again. Without such a database the result is an
    // invalid value.
    QVariant comparisonOid()
    {
        return queryValue(test::adminConnection(), QStringLiteral("select oid from pg_database where datname = ?"),
                          {serverDbName(inst.comparisonDbName())});
    }
    Installation inst;
};

// Three runs on one database: installation, first upgrade, second upgrade. The database is damaged
// between them, so each run has something to repair.
TEST_F(UpgradeRunTest, FirstAndSecondUpgradeThroughTheInstallationRun)
{
    const QString done = QStringLiteral("Installation is Successfully Completed");
    ASSERT_TRUE(inst.run()) << MessageService::instance().lastShown().toStdString();
    // A fresh installation needs no comparison, so none is left behind.
    EXPECT_FALSE(comparisonOid().isValid());
    QSqlDatabase db = schoolDb();
    ASSERT_TRUE(db.isOpen());
    execQuery(db, QStringLiteral("drop table FeesStructure"));
    execQuery(db, QStringLiteral("alter table StudentDetail alter column StudentName type cvarchar_30"));
    execQuery(db, QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName) values (1, 101, 'Arun Kumar')"));
    // An old key for the clean-up: it has to be there still after the first upgrade and be gone
    // after the second.
    execQuery(db, QStringLiteral("alter table FeesFineMaster add constraint PK_FeesFineMaster primary key (FeesID)"));

    // First upgrade: a comparison database is made; no clean-up yet.
    MessageService::instance().reset();
    ASSERT_TRUE(inst.run()) << MessageService::instance().lastShown().toStdString();
    // The list must hold this one message, so any further notice shown during the run would fail
    // the check.
    EXPECT_EQ(MessageService::instance().shown(), QStringList{done});
    EXPECT_EQ(inst.progress(), 100);
    const QVariant firstComparison = comparisonOid();
    ASSERT_TRUE(firstComparison.isValid());
    EXPECT_TRUE(queryValue(db, QStringLiteral("select to_regclass('feesstructure') is not null")).toBool());
    EXPECT_EQ(columnType(db, QStringLiteral("studentdetail"), QStringLiteral("studentname")), QStringLiteral("cvarchar_60"));
    EXPECT_EQ(queryValue(db, QStringLiteral("select StudentName from StudentDetail where StRefNo = 1")).toString(),
              QStringLiteral("Arun Kumar"));
    EXPECT_EQ(queryValue(db, QStringLiteral("select count(*) from pg_constraint where conname = 'pk_feesfinemaster'")).toInt(), 1);

    // Second upgrade: the comparison database is made again and the clean-up runs; a narrowing
    // that would cut data stops the run after the missing column was added.
    execQuery(db, QStringLiteral("alter table StudentDetail drop column Religion"));
    execQuery(db, QStringLiteral("alter table StudentDetail alter column City type cvarchar_100"));
    // 70 characters against the cvarchar_40 of the current schema, so the narrowing of City has to
    // be refused.
    execQuery(db, QStringLiteral("update StudentDetail set City = repeat('c', 70)"));
    MessageService::instance().reset();
    // Unlike UpgradeDatabaseSchema, which throws, run() reports a failure by returning false and
    // leaves the text with the message service.
    EXPECT_FALSE(inst.run());
    EXPECT_TRUE(MessageService::instance().lastShown().startsWith(QStringLiteral("23514  Column studentdetail.city ")))
        << MessageService::instance().lastShown().toStdString();
    EXPECT_TRUE(MessageService::instance().lastShown().contains(QStringLiteral("cvarchar_40")))
        << MessageService::instance().lastShown().toStdString();
    EXPECT_NE(comparisonOid(), firstComparison);
    // The clean-up took effect although the run failed later, and so did the added column checked
    // next.
    EXPECT_EQ(queryValue(db, QStringLiteral("select count(*) from pg_constraint where conname = 'pk_feesfinemaster'")).toInt(), 0);
    EXPECT_EQ(columnType(db, QStringLiteral("studentdetail"), QStringLiteral("religion")), QStringLiteral("cvarchar_60"));
    EXPECT_EQ(queryValue(db, QStringLiteral("select length(City) from StudentDetail")).toInt(), 70);
}
