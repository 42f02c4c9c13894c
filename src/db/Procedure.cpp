#include "db/Procedure.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QHash>

namespace vx {

namespace {
// connection name + procedure -> parameter name -> true when numeric
using ParamKinds = QHash<QString, bool>;
QHash<QString, ParamKinds>& cache()
{
    static QHash<QString, ParamKinds> c;
    return c;
}
// connection name + procedure -> parameter name -> its type as SQL writes it
using ParamTypes = QHash<QString, QString>;
QHash<QString, ParamTypes>& typeCache()
{
    static QHash<QString, ParamTypes> c;
    return c;
}

ParamKinds parameterKinds(QSqlDatabase db, const QString& name)
{
    const QString key = db.connectionName() + QLatin1Char('/') + name.toLower();
    auto it = cache().constFind(key);
    if (it != cache().constEnd())
        return *it;
    QSqlQuery q = execQuery(db,
        QStringLiteral("select lower(a.argname), coalesce(bt.typcategory, t.typcategory) = 'N' "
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
        kinds.insert(q.value(0).toString(), q.value(1).toBool());
    }
    if (!found)
        throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    cache().insert(key, kinds);
    return kinds;
}

QString parameterName(const QString& callerName)
{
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

// The call's statement and its values, numeric parameters given as empty text passed as 0.
QString callStatement(QSqlDatabase db, const QString& name, const QList<ProcArg>& args, QVariantList& values)
{
    quoteIdent(name); // refuses anything but a plain name
    const ParamKinds kinds = parameterKinds(db, name);
    QString sql = QStringLiteral("select ") + name + QLatin1Char('(');
    for (int i = 0; i < args.size(); ++i) {
        const QString param = parameterName(args[i].name);
        auto kind = kinds.constFind(param);
        if (kind == kinds.constEnd())
            throw DbError(QStringLiteral("Procedure or function %1 has no parameter %2.").arg(name, args[i].name));
        if (i)
            sql += QStringLiteral(", ");
        sql += param + QStringLiteral(" => ?");
        QVariant v = args[i].value;
        if (*kind && v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            v = 0;
        values.append(v);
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
        m_sql.clear();
        if (!m_query.prepare(sql))
            throw DbError::from(m_query.lastError());
        m_sql = sql;
    }
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values[i]);
    if (!m_query.exec())
        throw DbError::from(m_query.lastError());
    if (log)
        logStatement(m_db, sql, values);
}

namespace {

ParamTypes parameterTypes(QSqlDatabase db, const QString& name)
{
    const QString key = db.connectionName() + QLatin1Char('/') + name.toLower();
    auto it = typeCache().constFind(key);
    if (it != typeCache().constEnd())
        return *it;
    QSqlQuery q = execQuery(db,
        QStringLiteral("select lower(a.argname), format_type(a.argtype, null) from pg_proc p "
                       "cross join lateral unnest(p.proargnames, p.proargtypes::oid[]) as a(argname, argtype) "
                       "where p.proname = lower(?) and pg_function_is_visible(p.oid)"),
        {name});
    ParamTypes types;
    while (nextRow(q))
        types.insert(q.value(0).toString(), q.value(1).toString());
    if (types.isEmpty())
        throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    typeCache().insert(key, types);
    return types;
}

} // namespace

void callProcedureForRows(QSqlDatabase db, const QString& name, const QStringList& params,
                          const QList<QVariantList>& rows, bool log)
{
    if (rows.isEmpty())
        return;
    quoteIdent(name); // refuses anything but a plain name
    const ParamTypes types = parameterTypes(db, name);
    QStringList arrays, columns, args;
    for (int i = 0; i < params.size(); ++i) {
        const QString param = parameterName(params[i]);
        const auto type = types.constFind(param);
        if (type == types.constEnd())
            throw DbError(QStringLiteral("Procedure or function %1 has no parameter %2.").arg(name, params[i]));
        arrays << QStringLiteral("?::%1[]").arg(*type);
        columns << QStringLiteral("c%1").arg(i);
        args << QStringLiteral("%1 => m.c%2").arg(param).arg(i);
    }
    const QString sql = QStringLiteral("select %1(%2) from unnest(%3) as m(%4)")
                            .arg(name, args.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")),
                                 columns.join(QStringLiteral(", ")));
    const QVariantList values = columnArrays(rows, int(params.size()));
    execQuery(db, sql, values, RowFetch::AllAtOnce);
    if (log)
        logStatement(db, sql, values);
}

void clearProcedureCache()
{
    cache().clear();
    typeCache().clear();
}

} // namespace vx
