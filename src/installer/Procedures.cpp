/*
 * Replaces the stored procedures from the installer's texts. Text types come first, then each
 * routine is dropped and created in list order, then the indexes, all in one transaction.
 */
#include "installer/Procedures.h"
#include "installer/SchemaTexts.h"
#include "installer/Transaction.h"

#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

namespace vx::install {

void DropProcedureIfExists(QSqlDatabase db, const QString& name)
{
    // Called only for its check; the quoted result is not used.
    quoteIdent(name); // refuses anything but a plain name
    // the signatures come from the catalogue, quoted by the server
    QSqlQuery q = execQuery(db,
        QStringLiteral("select p.oid::regprocedure::text from pg_proc p "
                       "where p.proname = lower(?) and p.prokind in ('f', 'p') "
                       "and p.pronamespace = (select oid from pg_namespace where nspname = current_schema())"),
        {name});
    // One name can have several argument lists, so all signatures are read before the first drop
    // changes the catalogue.
    QStringList signatures;
    while (nextRow(q))
        signatures << q.value(0).toString();
    for (const QString& signature : signatures)
        execQuery(db, QStringLiteral("drop routine ") + signature);
}

void createStandingIndexes(QSqlDatabase db)
{
    for (const QString& statement : indexStatements())
        execQuery(db, statement);
}

void InstallProcedures(QSqlDatabase db)
{
    inTransaction(db, [&] {
        QStringList texts;
        for (const auto& p : procedureTexts())
            texts << p.sql;
        ensureTextTypes(db, texts);
        for (const auto& p : procedureTexts()) {
            // Without the drop, a changed argument list would leave the old routine beside the new
            // one as an overload.
            DropProcedureIfExists(db, p.name);
            execQuery(db, p.sql);
        }
        createStandingIndexes(db);
        // areas of an older database without the flag count as active
        execQuery(db, QStringLiteral("update AreaMaster set Active = 'Y' where Active is null"));
    });
    // Reached only when the transaction succeeded, since an error leaves the method above.
    clearProcedureCache();
}

} // namespace vx::install
