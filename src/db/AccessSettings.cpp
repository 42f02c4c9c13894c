#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "core/Program.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

namespace vx {

QString GetAccessSetting(const QString& accessId, const QString& defaultValue)
{
    QSqlQuery q = runQuery(QStringLiteral("select Value from AccessControl where Accessid = ?"), {accessId});
    if (!nextRow(q))
        return defaultValue;
    return q.value(0).isNull() ? QString() : q.value(0).toString();
}

namespace {
LogPolicy settingLogPolicy(const QString& accessId)
{
    return isSecretSetting(accessId) ? LogPolicy::NeverLog : LogPolicy::Log;
}
} // namespace

bool isSecretSetting(const QString& accessId)
{
    static const QStringList secrets{QStringLiteral("CLOUDSMSDBPWD"), QStringLiteral("CLOUDSMSPWD")};
    return secrets.contains(accessId.trimmed(), Qt::CaseInsensitive);
}

void SetAccessSetting(const QString& accessId, const QString& newValue)
{
    ExecuteSql(QStringLiteral("update AccessControl set Value = ? where Accessid = ?"), {newValue, accessId},
               settingLogPolicy(accessId));
}

void UpdateAccessSetting(const QString& accessId, const QString& accessName, const QString& newValue)
{
    ExecuteSql(QStringLiteral("update AccessControl set AccessName = ?, Value = ? where Accessid = ?"),
               {accessName, newValue, accessId}, settingLogPolicy(accessId));
}

qint64 drawCounter(QSqlDatabase db, const QString& accessId, bool logStatements, qint64 count)
{
    const QString update = QStringLiteral(
        "update AccessControl set Value = cast(cast(cast(Value as text) as bigint) + ? as text) "
        "where Accessid = ? and cast(Value as text) ~ '^[0-9]{1,18}$'");
    QSqlQuery q = execQuery(db, update + QStringLiteral(" returning Value"), {count, accessId});
    if (nextRow(q)) {
        const qint64 last = q.value(0).toString().toLongLong();
        if (logStatements)
            logStatement(db, update, {count, accessId});
        return last - count + 1;
    }
    const QVariant exists = queryValue(db, QStringLiteral("select 1 from AccessControl where Accessid = ?"), {accessId});
    if (!exists.isValid())
        throw DbError(QStringLiteral("The counter %1 is missing from the settings; run the installation again.").arg(accessId));
    throw DbError(QStringLiteral("The counter %1 does not hold a number; correct it in the settings.").arg(accessId));
}

QString transactionReference(qint64 number, bool netSave)
{
    const QString n = QString::number(number);
    return netSave ? workstationTag() + n : n;
}

} // namespace vx
