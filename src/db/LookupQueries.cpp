/*
 * Reads settings and accounts for use across the program. The loaders copy database rows into
 * globals, the account functions return ids, and the remaining helpers prepare text or arguments
 * for statements.
 */
#include "db/LookupQueries.h"
#include "db/RowFragments.h"
#include "db/SqlValues.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

namespace vx {

void LoadGroupLevelFlags()
{
    // StGroupId is the level number, so id - 1 picks the flag; ids outside 1 to 5 are skipped to
    // stay inside the arrays.
    bool* show[] = {&gShowYear, &gShowSemester, &gShowDepartment, &gShowClass, &gShowSection};
    bool* sub[] = {&gSubYear, &gSubSemester, &gSubDepartment, &gSubClass, &gSubSection};
    QSqlQuery rs = runQuery(QStringLiteral("Select StGroupId from StGroup where ") + activeRow());
    while (nextRow(rs)) {
        const int id = rs.value(0).toInt();
        if (id >= 1 && id <= 5)
            *show[id - 1] = true;
    }
    // A NULL SubActive counts as active: only "N" switches a level off for subjects.
    rs = runQuery(QStringLiteral(
        "Select StGroupId from StGroup where coalesce(SubActive,'') <> 'N' and ") + activeRow());
    while (nextRow(rs)) {
        const int id = rs.value(0).toInt();
        if (id >= 1 && id <= 5)
            *sub[id - 1] = true;
    }
}

// The name is compared as given, unlike GetPayModeAccountId, which matches through sameName.
QString GetAccountId(const QString& accountName)
{
    QSqlQuery rs = runQuery(QStringLiteral("select Acctid from Accountmaster where AcctName = ?"), {accountName});
    if (!nextRow(rs) || rs.value(0).isNull())
        return QString();
    return rs.value(0).toString();
}

bool isCashPayMode(const QString& payMode)
{
    const QString mode = payMode.trimmed();
    return mode.isEmpty() || mode.compare(QLatin1String("CASH"), Qt::CaseInsensitive) == 0;
}

QString GetPayModeAccountId(QSqlDatabase db, const QString& payMode, const QString& accountName)
{
    // Cash is settled before the query, so accountName plays no part in it.
    if (isCashPayMode(payMode))
        return QStringLiteral("CASH");
    const QVariant id = queryValue(db,
        QStringLiteral("select Acctid from AccountMaster where %1 order by Acctid limit 1").arg(sameName(QStringLiteral("AcctName"))),
        {accountName});
    return id.isValid() && !id.isNull() ? id.toString() : QStringLiteral("BANK");
}

QString escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        // The backslash is escaped too, or a typed one would change the meaning of the character
        // after it. "50%_a" becomes "50\%\_a".
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

ProcArg GetUserIdParam()
{
    return ProcArg{QStringLiteral("@Userid"), gUserId};
}

void LoadUserColors()
{
    bool ok = false;
    const qint64 userId = gUserId.trimmed().toLongLong(&ok);
    // A user id that is not a number leaves both colours as they were, without a query.
    if (!ok)
        return;
    QSqlQuery rs = runQuery(QStringLiteral("select BackColor,ForeColor from usermaster where userid = ?"), {userId});
    if (!nextRow(rs))
        return;
    gBackColor = rs.value(0).isNull() ? QString() : rs.value(0).toString();
    gForeColor = rs.value(1).isNull() ? QString() : rs.value(1).toString();
}

} // namespace vx
