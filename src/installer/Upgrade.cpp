/*
 * Compares the main database with a newly built one by carrying a snapshot of the new one's
 * columns across. One connection serves both databases, so the columns are read into memory first,
 * the connection moves to the main database, and the rows are written there to tablecopy1. The
 * procedure SP_Compare_DB is then installed and called with both names. Dropping old constraints
 * is a separate entry point that works on whichever database the connection is open on.
 */
#include "installer/Upgrade.h"
#include "installer/Installation.h"
#include "installer/SchemaTexts.h"

#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QFile>

namespace vx::install {

namespace {
// Reads a text from the Qt resources built into the program. A missing one throws here, so that no
// empty statement is sent to the server.
QString upgradeText(const QString& file)
{
    QFile f(QStringLiteral(":/sql/upgrade/") + file);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Missing installer text %1").arg(file), QString(), false);
    return QString::fromUtf8(f.readAll()).trimmed();
}

// The select list of columns.sql and the insert in writeReference must follow this same order. The
// last column, index 10, is TypeName, which UpgradeDatabaseSchema picks out.
constexpr int kSnapshotColumns = 11; // the columns of tablecopy1, in order

// The columns of every table of the database the connection is open on.
QList<QVariantList> readColumns(QSqlDatabase db)
{
    QList<QVariantList> rows;
    QSqlQuery q = execQuery(db, upgradeText(QStringLiteral("columns.sql")));
    while (nextRow(q)) {
        QVariantList row;
        for (int i = 0; i < kSnapshotColumns; ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

// Replaces tablecopy1 by these rows, in one transaction.
void writeReference(QSqlDatabase db, const QList<QVariantList>& rows)
{
    // PostgreSQL can undo drop and create table too, so a failed insert brings the former
    // tablecopy1 back.
    if (!db.transaction())
        throw DbError::from(db);
    try {
        execQuery(db, QStringLiteral("drop table if exists tablecopy1"));
        execQuery(db, upgradeText(QStringLiteral("tablecopy1.sql")));
        // Prepared after the table is created, because the server looks the table up when it
        // prepares. The one statement then serves all rows, with all 11 values bound anew for
        // each.
        QSqlQuery insert(db);
        if (!insert.prepare(QStringLiteral("insert into tablecopy1 (name, colname, xusertype, length, Prec, Scale, "
                                           "colstat, PrimaryCol, Textcol, colid, TypeName) "
                                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            throw DbError::from(insert);
        for (const QVariantList& row : rows) {
            for (int i = 0; i < row.size(); ++i)
                insert.bindValue(i, row.at(i));
            if (!insert.exec())
                throw DbError::from(insert);
        }
        if (!db.commit())
            throw DbError::from(db);
    } catch (...) {
        db.rollback();
        throw;
    }
}

// Dropping first lets the new text have other parameters without leaving a second routine of the
// same name. "routine" covers a function as well as a procedure.
void InstallCompareProcedure(QSqlDatabase db)
{
    execQuery(db, QStringLiteral("drop routine if exists SP_Compare_DB"));
    execQuery(db, upgradeText(QStringLiteral("SP_Compare_DB.sql")));
}
} // namespace

void UpgradeDatabaseSchema(Installation& inst, const QString& mainDb, const QString& newDb)
{
    // Compares with serverDbName, the form in which the connection holds the name, and saves a
    // reconnect when the new database is already open.
    if (!inst.conn().isOpen() || inst.conn().databaseName() != serverDbName(newDb))
        inst.ConnectToDatabase(newDb);
    // Must come before the switch below, after which the same connection reads the main database.
    const QList<QVariantList> reference = readColumns(inst.conn());

    inst.ConnectToDatabase(mainDb);
    QSqlDatabase db = inst.conn();

    // The text types that the reference columns and the work tables name.
    QStringList texts{upgradeText(QStringLiteral("tablecopy1.sql"))};
    for (const QVariantList& row : reference)
        texts << row.at(kSnapshotColumns - 1).toString();
    // Runs before writeReference, whose create table text names some of these types.
    ensureTextTypes(db, texts);

    InstallCompareProcedure(db);
    writeReference(db, reference);

    // The procedure commits after each statement, which a call with bound values cannot do:
    // the names travel in session settings.
    execQuery(db, QStringLiteral("select set_config('vx.compare_maindb', ?, false), "
                                 "set_config('vx.compare_newdb', ?, false)"),
              {serverDbName(mainDb), serverDbName(newDb)});
    // Runs on the same session as set_config, whose false makes the settings outlast a commit. No
    // transaction may be open here, since PostgreSQL does not let a procedure commit inside an
    // outer one; writeReference has ended its own by now.
    execQuery(db, QStringLiteral("call SP_Compare_DB(p_maindb => current_setting('vx.compare_maindb'), "
                                 "p_newdb => current_setting('vx.compare_newdb'))"));
}

// Drops at most one constraint per table on each call, the one with the lowest oid, and leaves the
// one named in keep.
void CleanUpOldConstraints(Installation& inst)
{
    struct OldKey {
        const char* table;
        const char* type; // pg_constraint.contype
        const char* keep;
    };
    static const OldKey keys[] = {
        {"studentdetail", "u", "UQ_StudentNo_StudentDetail"},
        {"studentedudet", "u", "UQ_StudentNo_StudentEduDet"},
        {"feesfinemaster", "p", ""},
    };
    QSqlDatabase db = inst.conn();
    for (const OldKey& k : keys) {
        // quote_ident makes the server quote the name where needed, so it goes into the alter
        // statement without further quoting. Both names are compared in lower case because
        // UQ_StudentNo_StudentDetail, created unquoted, is stored in lower case.
        const QVariant name = queryValue(
            db,
            QStringLiteral("select quote_ident(k.conname) from pg_constraint k "
                           "join pg_class c on c.oid = k.conrelid "
                           "join pg_namespace n on n.oid = c.relnamespace "
                           "where n.nspname = current_schema() and c.relname = ? and k.contype = ? "
                           "and lower(k.conname) <> lower(?) order by k.oid limit 1"),
            {QString::fromLatin1(k.table), QString::fromLatin1(k.type), QString::fromLatin1(k.keep)});
        // An invalid value means that no other constraint of this type was found. Without
        // "cascade" the server refuses the drop while a foreign key depends on the constraint.
        if (name.isValid())
            execQuery(db, QStringLiteral("alter table %1 drop constraint %2")
                              .arg(quoteIdent(QString::fromLatin1(k.table)), name.toString()));
    }
}

} // namespace vx::install
