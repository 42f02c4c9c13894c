/*
 * Turns a procedure name and named arguments into a select with named parameters and runs it:
 * singly, prepared for repeated use, once over arrays of rows, or joined with other calls.
 * callStatement assembles the text for all of these except ProcedureRows, which writes its own
 * because its values travel as arrays. Both paths look the parameters up in the server's catalogue
 * through parameterKinds, whose answers stay in a process-wide cache until clearProcedureCache.
 * The collecting classes add first and send later, and sending empties them.
 */
#include "db/Procedure.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/StatementCache.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace vx {

namespace {
// numeric decides whether blank text becomes 0; type is pasted into casts, so it must stay in the
// catalogue's spelling.
struct ParamKind {
    bool numeric = false;
    QString type; // the declared type, as the catalogue writes it
};
// connection name + procedure -> parameter name -> its kind; shared by the threads that each
// hold a connection of their own, so read and written under its mutex
using ParamKinds = QHash<QString, ParamKind>;
// The reference is handed out unlocked, so a caller takes cacheMutex() first and keeps it for as
// long as it uses an iterator.
QHash<QString, ParamKinds>& cache()
{
    static QHash<QString, ParamKinds> c;
    return c;
}
QMutex& cacheMutex()
{
    static QMutex m;
    return m;
}

// The mutex is not held while the server is asked, so a slow lookup does not block other threads;
// at worst the same lookup runs twice and the later answer replaces the earlier.
ParamKinds parameterKinds(QSqlDatabase db, const QString& name)
{
    // On connection "main", "SaveFee" and "savefee" share the key "main/savefee". The connection
    // is part of it because visibility depends on that connection's search path.
    const QString key = db.connectionName() + QLatin1Char('/') + name.toLower();
    {
        const QMutexLocker lock(&cacheMutex());
        auto it = cache().constFind(key);
        // The result is copied before the lock is released; an iterator used after that could be
        // invalidated by another thread's insert.
        if (it != cache().constEnd())
            return *it;
    }
    // unnest pairs names and types by position. For a parameter declared with a domain, the
    // category is taken from the base type, so a domain over numeric also counts as numeric.
    QSqlQuery q = execQuery(db,
        QStringLiteral("select lower(a.argname), coalesce(bt.typcategory, t.typcategory) = 'N', "
                       "format_type(a.argtype, null) "
                       "from pg_proc p "
                       "cross join lateral unnest(p.proargnames, p.proargtypes::oid[]) as a(argname, argtype) "
                       "join pg_type t on t.oid = a.argtype "
                       "left join pg_type bt on bt.oid = t.typbasetype "
                       "where p.proname = lower(?) and pg_function_is_visible(p.oid)"),
        {name});
    ParamKinds kinds;
    bool found = false;
    while (nextRow(q)) {
        found = true;
        kinds.insert(q.value(0).toString(), {q.value(1).toBool(), q.value(2).toString()});
    }
    if (!found)
        throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    const QMutexLocker lock(&cacheMutex());
    cache().insert(key, kinds);
    return kinds;
}

QString parameterName(const QString& callerName)
{
    // "@Tranrefno", " tranrefno " and "TRANREFNO" all become "p_tranrefno".
    QString n = callerName.trimmed();
    if (n.startsWith(QLatin1Char('@')))
        n.remove(0, 1);
    return QStringLiteral("p_") + n.toLower();
}
} // namespace

void callProcedure(const QString& name, const QList<ProcArg>& args)
{
    callProcedure(gConn(), name, args);
}

namespace {

// The parameter's kind; an unknown name is refused.
ParamKind kindOf(const ParamKinds& kinds, const QString& procedure, const ProcArg& arg, QString& param)
{
    // Callers paste param into the SQL unquoted, so it must first equal a name read from the
    // catalogue.
    param = parameterName(arg.name);
    auto kind = kinds.constFind(param);
    if (kind == kinds.constEnd())
        throw DbError(QStringLiteral("Procedure or function %1 has no parameter %2.").arg(procedure, arg.name));
    return *kind;
}

// A numeric parameter given as empty text is passed as 0.
QVariant boundValue(const ParamKind& kind, const QVariant& value)
{
    // For a numeric parameter "  " becomes 0, while "12" and an invalid QVariant (NULL) pass
    // through unchanged.
    if (kind.numeric && value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return 0;
    return value;
}

// The call's statement and its values.
QString callStatement(QSqlDatabase db, const QString& name, const QList<ProcArg>& args, QVariantList& values)
{
    // The quoted form is dropped: the name goes into the text as given, and the server folds it to
    // lower case.
    quoteIdent(name); // refuses anything but a plain name
    const ParamKinds kinds = parameterKinds(db, name);
    QString sql = QStringLiteral("select ") + name + QLatin1Char('(');
    for (int i = 0; i < args.size(); ++i) {
        QString param;
        const ParamKind kind = kindOf(kinds, name, args[i], param);
        if (i)
            sql += QStringLiteral(", ");
        // Column "r.id" for an integer p_id gives "p_id => cast(r.id as integer)". It adds no
        // placeholder and no value, so the two still match one for one.
        if (!args[i].column.isEmpty()) {
            sql += QStringLiteral("%1 => cast(%2 as %3)").arg(param, args[i].column, kind.type);
            continue;
        }
        sql += param + QStringLiteral(" => ?");
        // Appended, never reset, so ProcedureCalls can gather the values of several calls in one
        // list.
        values.append(boundValue(kind, args[i].value));
    }
    sql += QLatin1Char(')');
    return sql;
}

} // namespace

void callProcedure(QSqlDatabase db, const QString& name, const QList<ProcArg>& args)
{
    QVariantList values;
    const QString sql = callStatement(db, name, args, values);
    execQuery(db, sql, values);
}

void callProcedureLogged(QSqlDatabase db, const QString& name, const QList<ProcArg>& args, bool log)
{
    QVariantList values;
    const QString sql = callStatement(db, name, args, values);
    execQuery(db, sql, values);
    // Reached only when the call succeeded; a refused one throws above and is not logged.
    if (log)
        logStatement(db, sql, values);
}

ProcedureBatch::ProcedureBatch(QSqlDatabase db, const QString& name)
    : m_db(db), m_name(name), m_query(db)
{
    m_query.setForwardOnly(true);
    m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

void ProcedureBatch::call(const QList<ProcArg>& args, bool log)
{
    QVariantList values;
    const QString sql = callStatement(m_db, m_name, args, values);
    if (sql != m_sql) {
        // Cleared before preparing, so after a failed prepare the next call prepares again instead
        // of running a broken statement.
        m_sql.clear();
        if (!m_query.prepare(sql))
            throw DbError::from(m_query);
        m_sql = sql;
    }
    // All positions are bound anew on each call; equal text means an equal number of placeholders,
    // so no value of the previous row remains.
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values[i]);
    if (!m_query.exec())
        throw DbError::from(m_query);
    if (log)
        logStatement(m_db, sql, values);
}

ProcedureRows::ProcedureRows(QSqlDatabase db, const QString& name)
    : m_db(std::move(db)), m_name(name)
{
    // Checked here because send() pastes the name into its own text without going through
    // callStatement.
    quoteIdent(name);
}

void ProcedureRows::add(const QList<ProcArg>& args)
{
    const ParamKinds kinds = parameterKinds(m_db, m_name);
    QStringList params;
    QVariantList row;
    for (const ProcArg& a : args) {
        QString param;
        const ParamKind kind = kindOf(kinds, m_name, a, param);
        params << param;
        row << boundValue(kind, a.value);
    }
    // The first row after each send fixes the parameter list, so a reused object may change
    // parameters between sends but not within one.
    if (m_rows.isEmpty())
        m_params = params;
    else if (params != m_params)
        throw DbError(QStringLiteral("Procedure %1 called with other parameters in one batch.").arg(m_name));
    m_rows << row;
}

void ProcedureRows::send(bool log)
{
    if (m_rows.isEmpty())
        return;
    const ParamKinds kinds = parameterKinds(m_db, m_name);
    // select count(*) from (select name(p_a => r.c0, ...) from unnest(?::type[], ...) as r(c0, ...)):
    // the scan gives the rows in array order and the procedure runs once per row as it reads them
    QStringList args, arrays, columns;
    // With p_id integer and p_amt numeric, the loop yields "p_id => r.c0, p_amt => r.c1" over
    // "?::integer[], ?::numeric[]".
    for (int i = 0; i < m_params.size(); ++i) {
        const QString column = QStringLiteral("c%1").arg(i);
        args << m_params[i] + QStringLiteral(" => r.") + column;
        arrays << QStringLiteral("?::%1[]").arg(kinds.value(m_params[i]).type);
        columns << column;
    }
    const QString sql = QStringLiteral("select count(*) from (select %1(%2) from unnest(%3) as r(%4)) as calls")
                            .arg(m_name, args.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")),
                                 columns.join(QStringLiteral(", ")));
    const QVariantList values = columnArrays(m_rows, int(m_params.size()));
    // Forgotten before the statement runs, so a send() after a refusal does not repeat these rows.
    m_rows.clear();
    executeLogged(m_db, sql, values, log);
}

void ProcedureCalls::add(const QString& name, const QList<ProcArg>& args)
{
    // Values go straight into m_values: a call with two placeholders followed by one with a single
    // placeholder leaves three values in the order of the joined text.
    QString call = callStatement(m_db, name, args, m_values);
    m_calls << call.mid(7); // without "select "
}

void ProcedureCalls::send()
{
    if (m_calls.isEmpty())
        return;
    const QString sql = QStringLiteral("select ") + m_calls.join(QStringLiteral(", "));
    // Copied so that both lists can be emptied before execution; a refusal then leaves nothing
    // queued.
    const QVariantList values = m_values;
    m_calls.clear();
    m_values.clear();
    execQuery(m_db, sql, values);
}

QString ProcedureCalls::take(const QString& head, const QVariantList& headValues, const QString& columns,
                             const QString& from, QVariantList& values)
{
    QStringList select;
    // Skipped when empty, since an empty entry would put a stray comma before the first call.
    if (!columns.isEmpty())
        select << columns;
    select += m_calls;
    const QString sql = head + QStringLiteral(" select ") + select.join(QStringLiteral(", ")) + QStringLiteral(" from ")
                      + from;
    // Placeholders are filled by position: the head's come first, then those of the calls. columns
    // and from must therefore contain none.
    values = headValues + m_values;
    m_calls.clear();
    m_values.clear();
    return sql;
}

QSqlQuery ProcedureCalls::send(const QString& head, const QVariantList& headValues, const QString& columns,
                               const QString& from)
{
    QVariantList values;
    const QString sql = take(head, headValues, columns, from, values);
    return execQuery(m_db, sql, values);
}

QSqlQuery& ProcedureCalls::sendKept(const QString& head, const QVariantList& headValues, const QString& columns,
                                    const QString& from)
{
    QVariantList values;
    const QString sql = take(head, headValues, columns, from, values);
    return execCached(m_db, sql, values);
}

void logProcedureCall(QSqlDatabase db, const QString& name, const QList<ProcArg>& args,
                      const QHash<QString, QVariant>& columns)
{
    QStringList params;
    QVariantList values;
    for (const ProcArg& a : args) {
        params << QStringLiteral("p_%1 => ?").arg(a.name.toLower());
        // A column argument is looked up in columns; one missing there is logged as an invalid
        // value.
        values << (a.column.isEmpty() ? a.value : columns.value(a.column));
    }
    logStatement(db, QStringLiteral("select %1(%2)").arg(name, params.join(QStringLiteral(", "))), values);
}

void callProcedureForRows(QSqlDatabase db, const QString& name, const QStringList& params,
                          const QList<QVariantList>& rows, bool log)
{
    ProcedureRows calls(db, name);
    for (const QVariantList& row : rows) {
        QList<ProcArg> args;
        // value(i) yields an invalid QVariant past the row's end, so a short row is filled up with
        // NULLs.
        for (int i = 0; i < params.size(); ++i)
            args.append({params[i], row.value(i)});
        calls.add(args);
    }
    calls.send(log);
}

// Empties the cache for every connection; each procedure is read from the catalogue again at its
// next use.
void clearProcedureCache()
{
    const QMutexLocker lock(&cacheMutex());
    cache().clear();
}

} // namespace vx
