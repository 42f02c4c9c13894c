/*
 * Finds accounts by name and makes missing ones under a drawn counter number. accountForName
 * locks, looks and inserts only when nothing was found. proposedAccountId takes the same steps
 * without lock or draw, so another save can still take the number it shows.
 */
#include "school/IncomeAccounts.h"

#include "db/AccessSettings.h"
#include "db/Sql.h"
#include "db/SqlValues.h"

namespace vx::school {

QString accountIdNamed(QSqlDatabase db, const QString& name)
{
    return queryValue(db,
                      QStringLiteral("select Acctid from AccountMaster where %1 order by Acctid limit 1")
                          .arg(sameName(QStringLiteral("AcctName"))),
                      {name.trimmed()})
        .toString();
}

QString nextAccountId(QSqlDatabase db)
{
    // A counter that is not 1 to 18 digits counts as 0, so the id shown is 1; " 41 " gives 42. The
    // limit of 18 digits keeps the cast within bigint.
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

QString newAccount(QSqlDatabase db, const QString& name, bool logStatements, const NewAccount& account)
{
    const QString id = QString::number(drawCounter(db, QStringLiteral("Accountid"), logStatements));
    // Without a user this is a null of type int, so the column gets NULL and not 0.
    const QVariant user = account.userId ? QVariant(*account.userId) : QVariant(QMetaType::fromType<int>());
    // the time of the change is recorded with its user
    executeLogged(db,
                  QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid, InTB, Userid, LastUpdate) "
                                 "values (?, ?, ?, ?, ?, %1)")
                      .arg(account.userId ? QStringLiteral("localtimestamp(0)") : QStringLiteral("null")),
                  {id, name, account.group, yesNo(account.inTrialBalance), user}, logStatements);
    return id;
}

QString accountForName(QSqlDatabase db, const QString& name, bool logStatements, const NewAccount& account)
{
    // This lock mode conflicts with itself, so a second save waits here until the first
    // transaction ends, and looks the name up only then. Plain reads are not blocked.
    execQuery(db, QStringLiteral("lock table AccountMaster in share row exclusive mode"));
    const QString found = accountIdNamed(db, name);
    return found.isEmpty() ? newAccount(db, name, logStatements, account) : found;
}

} // namespace vx::school
