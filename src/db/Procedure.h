#pragma once
// Calls of the stored procedures (PL/pgSQL functions returning void).
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vx {

struct ProcArg {
    QString name; // as the caller names it: "@Tranrefno", "Tranrefno" (any case)
    QVariant value;
    // ProcedureCalls only: the value is this column of the statement's row (the code's own
    // text, never input), cast to the parameter's type; value is then unused.
    QString column = QString();
};

// The argument as a value, or (column not empty) as a column of the statement's row.
inline ProcArg valueOrColumn(const QString& name, const QVariant& value, const QString& column)
{
    return column.isEmpty() ? ProcArg{name, value} : ProcArg{name, QVariant(), column};
}

// Runs `select name(p_a => ?, ...)` with bound values on the given connection (the main
// connection by default). An empty text passed for a numeric parameter becomes 0.
// A refusal throws DbError with exactly the procedure's message.
void callProcedure(const QString& name, const QList<ProcArg>& args);
void callProcedure(QSqlDatabase db, const QString& name, const QList<ProcArg>& args);
// The same, also recorded in the statement log (TempNetAdminQry) when log is set.
void callProcedureLogged(QSqlDatabase db, const QString& name, const QList<ProcArg>& args, bool log);

// One procedure called for many rows in one statement, inside the caller's transaction: add()
// collects the rows, send() sends them once and the server calls the procedure for each row in
// the order added. Each parameter's values travel as one bound array. Every row names the same
// parameters in the same order. A refusal throws DbError with the procedure's message (the rows
// before it were called; the caller's rollback undoes them).
class ProcedureRows {
public:
    ProcedureRows(QSqlDatabase db, const QString& name);
    void add(const QList<ProcArg>& args);
    qsizetype size() const { return m_rows.size(); }
    // Sends the rows collected so far (nothing when there is none) and forgets them; with log set
    // the statement is also recorded in the statement log.
    void send(bool log = false);

private:
    QSqlDatabase m_db;
    QString m_name;
    QStringList m_params; // parameter names of the first row, p_ form
    QList<QVariantList> m_rows;
};

// One procedure called for many rows on one connection, one round trip a row (a batch inside a
// transaction): the statement is prepared once and run again for each call with the same
// parameter names.
class ProcedureBatch {
public:
    ProcedureBatch(QSqlDatabase db, const QString& name);
    // log: also record the call in the statement log.
    void call(const QList<ProcArg>& args, bool log = false);

private:
    QSqlDatabase m_db;
    QString m_name;
    QString m_sql;
    QSqlQuery m_query;
};

// Calls of several procedures sent as one statement inside the caller's transaction:
// `select a(p_x => ?, ...), b(...), ...`, the calls made in the order added. A refusal throws
// DbError with the procedure's message (the calls before it were made; the caller's rollback
// undoes them).
class ProcedureCalls {
public:
    explicit ProcedureCalls(QSqlDatabase db) : m_db(std::move(db)) {}
    void add(const QString& name, const QList<ProcArg>& args);
    bool isEmpty() const { return m_calls.isEmpty(); }
    // Sends the calls added so far (nothing when there is none) and forgets them.
    void send();
    // Sends `<head> select <columns>, <calls> from <from>` (head's values bound first) and
    // forgets the calls; the caller reads the row.
    QSqlQuery send(const QString& head, const QVariantList& headValues, const QString& columns, const QString& from);
    // The same kept prepared for the connection's session (db/StatementCache.h), for a save sent
    // again and again with the same calls: the rows are read before the next such send.
    QSqlQuery& sendKept(const QString& head, const QVariantList& headValues, const QString& columns,
                        const QString& from);

private:
    QString take(const QString& head, const QVariantList& headValues, const QString& columns, const QString& from,
                 QVariantList& values);
    QSqlDatabase m_db;
    QStringList m_calls;
    QVariantList m_values;
};

// Records a call sent inside another statement in the statement log, as callProcedureLogged
// would: an argument given as a column logs the value columns holds for it.
void logProcedureCall(QSqlDatabase db, const QString& name, const QList<ProcArg>& args,
                      const QHash<QString, QVariant>& columns = {});

// ProcedureRows for rows given at once: params names the parameters as callProcedure does; each
// row holds one value per parameter (an invalid QVariant is NULL). Logged as one statement when
// log is set.
void callProcedureForRows(QSqlDatabase db, const QString& name, const QStringList& params,
                          const QList<QVariantList>& rows, bool log = false);

// Forgets the cached parameter lists (after procedures were re-created).
void clearProcedureCache();

} // namespace vx
