// Installation of the stored procedures: what exists after a run, a second run, and older databases.
#include "ProcTestSupport.h"
#include "db/Connection.h"
#include "installer/Procedures.h"
#include "installer/SchemaTexts.h"

using namespace vx;
using namespace vx::test;

namespace {
// Takes a picture of the installed procedures as one text per function, name and full definition,
// which the tests compare before and after an installer run. A change in a body, a parameter list
// or the number of overloads therefore shows. The underscore is escaped because LIKE would
// otherwise let it match any character, and sorting by definition as well keeps overloads in a
// fixed order.
QStringList definitions()
{
    return rows(QStringLiteral("select p.proname, pg_get_functiondef(p.oid) from pg_proc p "
                               "where p.pronamespace = 'public'::regnamespace and p.prokind = 'f' "
                               "and p.proname like 'sp\\_%' order by 1, 2"));
}
} // namespace

// Nothing is installed in this test itself: a new TestDatabase already has the procedures, and the
// list is checked against the catalogue.
TEST(ProcInstall, EveryListedProcedureExistsOnceWithCaseInsensitiveTextParameters)
{
    TestDatabase tdb;
    const auto& texts = install::procedureTexts();
    // Has to change together with the list of procedures, as does the same number in the next
    // test.
    ASSERT_EQ(texts.size(), 65);
    for (const auto& p : texts) {
        SCOPED_TRACE(p.name.toStdString());
        // PostgreSQL folds unquoted names to lower case, hence lower(?). The arguments are not
        // part of the search, so an overload would give a second row and fail the count below.
        const QStringList found = rows(
            QStringLiteral("select prorettype::regtype::text from pg_proc where proname = lower(?) "
                           "and pronamespace = 'public'::regnamespace"),
            {p.name});
        ASSERT_EQ(found.size(), 1);
        // the one output parameter of the account procedure makes it return the new id
        EXPECT_SAME(found.first(), p.name.compare(QLatin1String("sp_InsertAccountMaster"), Qt::CaseInsensitive) == 0
                                     ? QStringLiteral("cvarchar_10")
                                     : QStringLiteral("void"));
        // parameters are p_ + name; no text parameter compares with case
        const QStringList bad = rows(
            QStringLiteral("select a.n || ' ' || t.typname from pg_proc p "
                           "cross join lateral unnest(p.proargnames, p.proargtypes::oid[]) as a(n, ty) "
                           "join pg_type t on t.oid = a.ty "
                           "where p.proname = lower(?) and (a.n not like 'p\\_%' or t.typname in ('text', 'varchar', 'bpchar'))"),
            {p.name});
        EXPECT_TRUE(bad.isEmpty()) << bad.join(QLatin1Char(',')).toStdString();
    }
}

// A listed name must end up with its current definition only, while a procedure that is not in the
// list stays.
TEST(ProcInstall, RunningTwiceGivesTheSameProceduresAndLeavesOthersAlone)
{
    TestDatabase tdb;
    const QStringList before = definitions();
    ASSERT_EQ(before.size(), 65);

    // an older database: a procedure not in the list, and an older overload of a listed one
    exec(QStringLiteral("create function sp_OldReport(p_x int) returns void language plpgsql as $$ begin end $$"));
    // In capitals and with other parameters. Creating the current version would not replace this
    // one, since PostgreSQL tells functions apart by their argument types; the installer has to
    // drop by name.
    exec(QStringLiteral("create function SP_INSERTAREAMASTER(p_areaid int) returns void language plpgsql as $$ begin end $$"));
    install::InstallProcedures(gConn());
    install::InstallProcedures(gConn());

    QStringList after = definitions();
    EXPECT_SAME(count(QStringLiteral("pg_proc"), QStringLiteral("proname = 'sp_oldreport'")), 1);
    // sp_OldReport was not there when the first picture was taken, so it is removed before the
    // comparison. The overload is not filtered out: if it had survived, the lists would differ.
    after.erase(std::remove_if(after.begin(), after.end(),
                               [](const QString& r) { return r.startsWith(QLatin1String("sp_oldreport|")); }),
                after.end());
    EXPECT_SAME(after, before);
}

// The run is all or nothing. The error comes at the very end, when the procedures have already
// been replaced, and everything has to be rolled back.
TEST(ProcInstall, AFailureKeepsTheProceduresThatWereThere)
{
    TestDatabase tdb;
    // an older database: an older version of a listed procedure, and an area whose flag the
    // closing fix-up cannot set
    exec(QStringLiteral("drop function sp_CancelUpdate"));
    // The current version was dropped first, as this one has other parameters and would otherwise
    // stand beside it.
    exec(QStringLiteral("create function sp_CancelUpdate(p_old int) returns void language plpgsql as $$ begin end $$"));
    exec(QStringLiteral("drop function sp_AllTermFeesDetail"));
    exec(QStringLiteral("insert into AreaMaster (Areaid, AreaName, Active) values (1, 'North', null)"));
    // Accepts the NULL that is there now but not Y, so the step that fills in missing flags is the
    // one that fails.
    exec(QStringLiteral("alter table AreaMaster add constraint no_fixup check (Active is distinct from 'Y')"));
    const QStringList before = definitions();

    EXPECT_THROW(install::InstallProcedures(gConn()), DbError);
    // The old sp_CancelUpdate is back and the dropped sp_AllTermFeesDetail is still missing, so
    // neither the replaced nor the newly created procedures were kept.
    EXPECT_SAME(definitions(), before);
    EXPECT_SAME(rows(QStringLiteral("select Areaid, coalesce(Active, '~') from AreaMaster")), QStringList{QStringLiteral("1|~")});
}

// Only a missing flag is filled with Y. An area that was set to N stays inactive.
TEST(ProcInstall, AreasWithoutActiveFlagBecomeActive)
{
    TestDatabase tdb;
    exec(QStringLiteral("insert into AreaMaster (Areaid, AreaName, Active) values (1, 'North', null), "
                        "(2, 'South', 'N'), (3, 'East', 'Y')"));
    install::InstallProcedures(gConn());
    EXPECT_SAME(rows(QStringLiteral("select Areaid, Active from AreaMaster order by Areaid")),
              (QStringList{QStringLiteral("1|Y"), QStringLiteral("2|N"), QStringLiteral("3|Y")}));
}

// The name was created in mixed case and is dropped in capitals, so the drop has to go by the
// folded name.
TEST(ProcInstall, DropFindsTheNameInAnyCase)
{
    TestDatabase tdb;
    install::DropProcedureIfExists(gConn(), QStringLiteral("SP_CANCELUPDATE"));
    EXPECT_SAME(count(QStringLiteral("pg_proc"), QStringLiteral("proname = 'sp_cancelupdate'")), 0);
    install::DropProcedureIfExists(gConn(), QStringLiteral("sp_CancelUpdate")); // missing: no error
    // Differs from the missing procedure above: text that is not a plain name ends in a DbError
    // and is not passed over.
    EXPECT_THROW(install::DropProcedureIfExists(gConn(), QStringLiteral("x; drop table AccTran")), DbError);
}

// Builds the expected index list from the installer's own statements and compares it with the
// catalogue, first in a new database and then after two runs on one made to look older.
TEST(ProcInstall, EveryRunCreatesTheLookupIndexesOnce)
{
    TestDatabase tdb;
    // The greedy pattern cuts everything up to 'USING btree ', which leaves the index name and its
    // column list, for example 'ix_t_a_b (a, b)'.
    const auto indexes = [] {
        return rows(QStringLiteral("select indexname || ' ' || regexp_replace(indexdef, '^.* USING btree ', '') "
                                   "from pg_indexes where indexname like 'ix\\_%' order by 1"));
    };
    // one index per create statement, named after its table and columns
    QStringList expected;
    for (const QString& statement : install::indexStatements()) {
        if (!statement.startsWith(QLatin1String("create index")))
            continue;
        // Counting from 0, word 5 is the index name and word 7 the table, as in 'create index if
        // not exists name on table (columns)'.
        const QString name = statement.section(QLatin1Char(' '), 5, 5);
        // an expression or a part of the rows: the catalogue writes it its own way
        if (statement.contains(QLatin1String("((")) || statement.contains(QLatin1String(" where "))) {
            // Takes the definition from the catalogue itself, so for these indexes only their
            // existence is checked here, not their columns.
            const QString def = queryValue(gConn(), QStringLiteral("select regexp_replace(indexdef, '^.* USING btree ', '') "
                                                                   "from pg_indexes where indexname = ?"),
                                           {name})
                                    .toString();
            EXPECT_FALSE(def.isEmpty()) << name.toStdString();
            expected << name + QLatin1Char(' ') + def;
            continue;
        }
        // Lower case and without blanks, '(StudentNo, BusFeesid)' becomes '(studentno,busfeesid)'.
        // From this come both the name ending studentno_busfeesid and, with the blank after the
        // comma put back, the form the catalogue prints.
        const QString columns = statement.mid(statement.indexOf(QLatin1Char('('))).toLower().remove(QLatin1Char(' '));
        EXPECT_SAME(name, QStringLiteral("ix_") + statement.section(QLatin1Char(' '), 7, 7).toLower() + QLatin1Char('_')
                              + QString(columns).remove(QLatin1Char('(')).remove(QLatin1Char(')')).replace(QLatin1Char(','), QLatin1Char('_')));
        expected << name + QLatin1Char(' ') + QString(columns).replace(QLatin1Char(','), QStringLiteral(", "));
    }
    expected.sort();
    EXPECT_SAME(indexes(), expected);
    // an older database without them, or with an index under its old name, gets them once
    exec(QStringLiteral("drop index ix_acctran_tranrefno"));
    // Under the old name the index would not be recognised by its current one. The run must leave
    // just the current name, not a second index on the same columns.
    exec(QStringLiteral("alter index ix_studentfeesdetail_studentno_feesid_feestermid_studyyearid "
                        "rename to ix_studentfeesdetail_due"));
    exec(QStringLiteral("alter index ix_busfeescollection_studentno_busfeesid rename to ix_busfeescollection_student"));
    // An extra index under an old name, beside those of the list. It has to be gone after the run,
    // because the final comparison allows no additional ix_ index.
    exec(QStringLiteral("create index ix_busfeesperiod_busarea on BusFeesPeriod (Busid, Areaid)"));
    install::InstallProcedures(gConn());
    install::InstallProcedures(gConn());
    EXPECT_SAME(indexes(), expected);
}
