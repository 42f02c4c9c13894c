#pragma once
// Calls of the stored procedures (PL/pgSQL functions returning void).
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
};

// Runs `select name(p_a => ?, ...)` with bound values on the given connection (the main
// connection by default). An empty text passed for a numeric parameter becomes 0.
// A refusal throws DbError with exactly the procedure's message.
void callProcedure(const QString& name, const QList<ProcArg>& args);
void callProcedure(QSqlDatabase db, const QString& name, const QList<ProcArg>& args);
// The same, also recorded in the statement log (TempNetAdminQry) when log is set.
void callProcedureLogged(QSqlDatabase db, const QString& name, const QList<ProcArg>& args, bool log);

// One procedure called for many rows on one connection (a batch inside a transaction): the
// statement is prepared once and run again for each call with the same parameter names.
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

// One procedure called once for each row in one statement, row after row in the order given
// (inside the caller's transaction: a refusal at any row fails the whole call with the
// procedure's message). params names the parameters as callProcedure does; each row holds one
// value per parameter (an invalid QVariant is NULL). Logged as one statement when log is set.
void callProcedureForRows(QSqlDatabase db, const QString& name, const QStringList& params,
                          const QList<QVariantList>& rows, bool log = false);

// Forgets the cached parameter lists (after procedures were re-created).
void clearProcedureCache();

} // namespace vx
