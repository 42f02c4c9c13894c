/*
 * Composes a text message and inserts it as one SendDetail row on the SMS connection. QueueSms()
 * either takes the caller's text or reads a template through the main connection and fills in its
 * placeholders; both ways end in insertQueueRow(). A false result means that nothing was inserted.
 */
#include "db/SmsQueue.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QDateTime>

namespace vx {

namespace {

void insertQueueRow(const QString& mobile, const QString& text, const QString& timeFormat)
{
    // The clock is read once, so date and time belong together even when midnight passes in
    // between.
    const QDateTime now = QDateTime::currentDateTime();
    QVariantList values{mobile, text, now.date().toString(QStringLiteral("yyyy-MM-dd")),
                        now.time().toString(timeFormat)};
    QString sql;
    // With an SMS server configured the row also names the account it is queued for.
    if (gSmsServer.isEmpty()) {
        sql = QStringLiteral("Insert into SendDetail (MobileNo,MsgDet,SmsDate,SmsTime) values (?,?,?,?)");
    } else {
        sql = QStringLiteral("Insert into SendDetail (MobileNo,MsgDet,SmsDate,SmsTime,userid) values (?,?,?,?,?)");
        values.append(gSmsAccountId);
    }
    execQuery(gSmsConn(), sql, values);
}

} // namespace

bool QueueSms(const QString& mobile, const QString& templateId, const QString& studentName,
              const QString& className, const QString& sectionName, const QString& amount,
              const QString& messageText, const QString& detail, const QString& attDate,
              const QString& examName)
{
    if (!gSmsConnOpen)
        return false;
    if (templateId.isEmpty()) {
        // The length counts every character, so a number with a country prefix or a blank inside
        // is refused.
        if (messageText.isEmpty() || mobile.size() != 10)
            return false;
        insertQueueRow(mobile, messageText, QStringLiteral("HH:mm"));
        return true;
    }

    QSqlQuery q = runQuery(QStringLiteral("select Presetword as Presetword, smshead from SmsDetail "
                                          "where SmsDetailid = ? and Active = 'Y'"),
                           {templateId});
    // An unknown template id and an inactive template end the same way, with nothing queued.
    if (!nextRow(q))
        return false;
    QString body = q.value(0).toString();
    const QString head = q.value(1).toString();
    // Upper-cased before each replacement: every value but the last ([EXAM]) ends up in capitals.
    const std::pair<const char*, const QString*> placeholders[] = {
        {"[STUDENTNAME]", &studentName}, {"[CLASS]", &className},     {"[SECTION]", &sectionName},
        {"[AMOUNT]", &amount},           {"[DETAIL]", &detail},       {"[ATTDATE]", &attDate},
        {"[EXAM]", &examName}};
    // Upper-casing first lets a placeholder match in any letter case: "Dear [StudentName]" becomes
    // "DEAR [STUDENTNAME]", then "DEAR Ravi", and the next pass makes it "DEAR RAVI".
    for (const auto& [placeholder, value] : placeholders)
        body = body.toUpper().replace(QLatin1String(placeholder), *value);

    if (mobile.size() != 10)
        return false;
    // The heading is added after the loop, so it keeps its letter case and its placeholders are
    // not replaced.
    insertQueueRow(mobile, head + QStringLiteral("\r\n") + body, QStringLiteral("HH:mm:ss"));
    return true;
}

} // namespace vx
