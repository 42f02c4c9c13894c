/*
 * Finds an account by name or makes one. The proposing functions only read, so a proposed id may
 * be taken before the save; accountForName locks, looks up and then inserts, and needs an open
 * transaction.
 */
#include "db/IncomeAccounts.h"

#include "db/AccessSettings.h"
#include "db/Sql.h"

namespace vx {

QString accountIdNamed(QSqlDatabase db, const QString& name)
{
    return queryValue(db,
                      QStringLiteral("select Acctid from AccountMaster where rtrim(AcctName)::citext = rtrim(?::text)::citext "
                                     "order by Acctid limit 1"),
                      {name.trimmed()})
        .toString();
}

QString nextAccountId(QSqlDatabase db)
{
    // A counter text that is not one to eighteen digits reads as 0 and proposes 1; "41" proposes
    // 42.
    const qint64 last = queryValue(db,
                                   QStringLiteral("select case when btrim(Value) ~ '^[0-9]{1,18}$' then cast(btrim(Value) "
                                                  "as bigint) else 0 end from AccessControl where Accessid = 'Accountid' "
                                                  "limit 1"))
                            .toLongLong();
    return QString::number(last + 1);
}

QString proposedAccountId(QSqlDatabase db, const QString& name)
{
    const QString found = accountIdNamed(db, name);
    return found.isEmpty() ? nextAccountId(db) : found;
}

QString newAccount(QSqlDatabase db, const QString& name, bool logStatements)
{
    const QString id = QString::number(drawCounter(db, QStringLiteral("Accountid"), logStatements));
    executeLogged(db, QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values (?, ?, 20)"),
                  {id, name}, logStatements);
    return id;
}

QString accountForName(QSqlDatabase db, const QString& name, bool logStatements)
{
    // This lock mode conflicts with itself, so a second save waits here until the first
    // transaction ends and its lookup can then see the new row. Looking up before locking would
    // lose that.
    execQuery(db, QStringLiteral("lock table AccountMaster in share row exclusive mode"));
    const QString found = accountIdNamed(db, name);
    return found.isEmpty() ? newAccount(db, name, logStatements) : found;
}

} // namespace vx
