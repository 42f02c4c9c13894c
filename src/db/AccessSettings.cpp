/*
 * Reads and changes the settings in AccessControl and draws running numbers from counters kept
 * there as text. A group of settings can be fetched ahead on a given connection; GetAccessSettings
 * then takes that result once instead of asking the database. Changes go through ExecuteSql, with
 * a log policy that keeps secret values out of the log. Counters are raised and read in a single
 * statement, and the number drawn becomes a transaction reference.
 */
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "core/Program.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/TextLengths.h"

#include <mutex>
#include <optional>

namespace vx {

QString GetAccessSetting(const QString& accessId, const QString& defaultValue)
{
    QSqlQuery q = runQuery(QStringLiteral("select Value from AccessControl where Accessid = ?"), {accessId});
    if (!nextRow(q))
        return defaultValue;
    // The default stands only for a missing row; a row holding NULL gives an empty string.
    return q.value(0).isNull() ? QString() : q.value(0).toString();
}

namespace {
// The keys compared as citext compares them (both sides lowered), on text: the first statement of
// a start-up's session, which then need not load citext's operators.
const QString kSettingsOfKeys = QStringLiteral(
    "select Accessid, Value from AccessControl where lower(cast(Accessid as text)) = "
    "any(array(select lower(k) from unnest(cast(? as text[])) k))");

// the values of a read of kSettingsOfKeys, under the keys as given
QHash<QString, QString> settingsRead(QSqlQuery& q, const QStringList& accessIds)
{
    // Keys are lowered here because the query matches without regard to case, so a stored key may
    // be spelled differently from the one asked for.
    QHash<QString, QString> byKey; // lower-case key -> value of the first row read
    while (nextRow(q)) {
        const QString key = q.value(0).toString().toLower();
        if (!byKey.contains(key))
            byKey.insert(key, q.value(1).isNull() ? QString() : q.value(1).toString());
    }
    // Keys without a row are left out rather than given an empty value, so the caller can tell the
    // two apart.
    QHash<QString, QString> values;
    for (const QString& id : accessIds) {
        const auto found = byKey.constFind(id.toLower());
        if (found != byKey.constEnd())
            values.insert(id, *found);
    }
    return values;
}

// One kept result with the key list it was read for; lock guards both, so filling and taking may
// happen on different threads.
struct ReadAhead {
    std::mutex lock;
    QStringList keys;
    std::optional<QHash<QString, QString>> values;
};
ReadAhead& readAhead()
{
    static ReadAhead kept;
    return kept;
}
} // namespace

void readAccessSettingsAhead(const QSqlDatabase& db, const QStringList& accessIds)
{
    // Each failure on this path just leaves nothing new stored. GetAccessSettings then runs the
    // query itself, and a lasting error shows there.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(kSettingsOfKeys))
        return;
    q.addBindValue(arrayText(accessIds));
    if (!q.exec())
        return;
    QHash<QString, QString> values;
    try {
        values = settingsRead(q, accessIds);
    } catch (const DbError&) {
        return;
    }
    // Taken only after the query is done, so that a reader does not wait for the database.
    const std::lock_guard<std::mutex> hold(readAhead().lock);
    readAhead().keys = accessIds;
    readAhead().values = std::move(values);
}

QHash<QString, QString> GetAccessSettings(const QStringList& accessIds)
{
    {
        ReadAhead& kept = readAhead();
        const std::lock_guard<std::mutex> hold(kept.lock);
        // The lists must be equal in order too, as the values were read for exactly these keys.
        // The result is handed over and cleared, so a later call reads the table again and sees
        // changes made since.
        if (kept.values && kept.keys == accessIds) {
            QHash<QString, QString> values = std::move(*kept.values);
            kept.values.reset();
            return values;
        }
    }
    QSqlQuery q = runQuery(kSettingsOfKeys, {arrayText(accessIds)});
    return settingsRead(q, accessIds);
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
    // Blanks and case are ignored so that a differently written key is still recognised and its
    // value stays unlogged.
    return secrets.contains(accessId.trimmed(), Qt::CaseInsensitive);
}

void SetAccessSetting(const QString& accessId, const QString& newValue)
{
    ExecuteSql(QStringLiteral("update AccessControl set Value = ? where Accessid = ?"), {newValue, accessId},
               settingLogPolicy(accessId));
}

void UpdateAccessSetting(const QString& accessId, const QString& accessName, const QString& newValue)
{
    // Runs before the update, so a text that is refused leaves the row untouched.
    checkTextLengths({{QStringLiteral("Name"), accessName, 60}, {QStringLiteral("Value"), newValue, 100}});
    ExecuteSql(QStringLiteral("update AccessControl set AccessName = ?, Value = ? where Accessid = ?"),
               {accessName, newValue, accessId}, settingLogPolicy(accessId));
}

QString counterDrawSql()
{
    return counterDrawSql(u"?");
}

QString counterDrawSql(QStringView count)
{
    // The count is put into the SQL as it stands, so it must be a placeholder or an SQL
    // expression; with "?" it is bound before the key. The pattern limits the update to rows of 1
    // to 18 digits, which a bigint can hold, so other text matches no row instead of failing in
    // the cast.
    return QStringLiteral("update AccessControl set Value = cast(cast(cast(Value as text) as bigint) + %1 as text) "
                          "where Accessid = ? and cast(Value as text) ~ '^[0-9]{1,18}$'")
        .arg(count);
}

void checkCounter(QSqlDatabase db, const QString& accessId)
{
    // coalesce turns a NULL value into false, leaving an invalid result to mean that the row is
    // missing. True sorts above false, so with several rows one usable counter is enough.
    const QVariant value = queryValue(db, QStringLiteral("select coalesce(cast(Value as text) ~ '^[0-9]{1,18}$', false) from AccessControl "
                                                         "where Accessid = ? order by 1 desc limit 1"),
                                      {accessId});
    if (!value.isValid())
        throw DbError(QStringLiteral("The counter %1 is missing from the settings; run the installation again.").arg(accessId));
    if (!value.toBool())
        throw DbError(QStringLiteral("The counter %1 does not hold a number; correct it in the settings.").arg(accessId));
}

qint64 drawCounter(QSqlDatabase db, const QString& accessId, bool logStatements, qint64 count)
{
    // Raising and reading in one statement lets the row lock keep two workstations from drawing
    // the same numbers.
    QSqlQuery q = execQuery(db, counterDrawSql() + QStringLiteral(" returning Value"), {count, accessId});
    if (nextRow(q)) {
        const qint64 last = q.value(0).toString().toLongLong();
        if (logStatements)
            logStatement(db, counterDrawSql(), {count, accessId});
        // The statement returns the last number drawn, the caller gets the first: from 41 a count
        // of 3 stores 44 and returns 42, so 42 to 44 are the caller's.
        return last - count + 1;
    }
    // No row was updated; this throws the precise reason if it finds one, and the general error
    // below covers the rest.
    checkCounter(db, accessId);
    throw DbError(QStringLiteral("The counter %1 could not be drawn.").arg(accessId));
}

QString transactionReferencePrefix(bool netSave)
{
    return netSave ? workstationTag() : QString();
}

QString transactionReference(qint64 number, bool netSave)
{
    // With netSave, number 15 on a workstation whose tag is "07" becomes "0715"; without it, plain
    // "15".
    return transactionReferencePrefix(netSave) + QString::number(number);
}

} // namespace vx
