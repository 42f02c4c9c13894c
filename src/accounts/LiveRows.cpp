/*
 * Supplies the SQL fragments for live journal and opening rows, and answers account balances and
 * name lookups. accountBalance puts both fragments into one query, so the study year is bound
 * twice, each time ahead of that half's own values. typedStoredAmount needs no database: it turns
 * typed text into an amount or throws.
 */
#include "accounts/LiveRows.h"

#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"
#include "school/IncomeAccounts.h"

namespace vx::accounts {

QString liveJournal()
{
    return QStringLiteral(
        "(select TranRefno, Tranno, Trandate, cast(Trandate as date) as TranDay, StudentNo, AcctID, Contra, Amount, "
        "TranMode, Paymode, Trantype, ChequeNo, ChqDate, Narration, AcctranNo from AccTran "
        "where StudyYearid = ? and ") + school::liveRow() + QStringLiteral(")");
}

QString liveOpenings()
{
    return QStringLiteral(
        "(select Acctid, coalesce(Debit, 0) as Debit, coalesce(Credit, 0) as Credit, Narration, Entryorder, "
        "Companyid from AccountOpening where StudyYearid = ? and ") + school::liveRow() + QStringLiteral(")");
}

Money accountBalance(QSqlDatabase db, const QString& acctId, const QDate& day, int studyYearId)
{
    // Union all keeps equal amounts that a plain union would merge. The day after is bound with a
    // strict comparison, so postings at any time on the day count. An opening debit of 500, a D of
    // 200 and a C of 50 give 650.
    const QString sql =
        QStringLiteral("select coalesce(sum(b), 0) from ("
                       "select o.Debit - o.Credit as b from %1 as o where o.Acctid = ? "
                       "union all select case when j.Trantype = 'D' then j.Amount else -j.Amount end "
                       "from %2 as j where j.AcctID = ? and j.Trandate < ?) as x")
            .arg(liveOpenings(), liveJournal());
    return Money::fromVariant(queryValue(db, sql, {studyYearId, acctId, studyYearId, acctId, day.addDays(1)}));
}

QString accountIdByName(QSqlDatabase db, const QString& name)
{
    return school::accountIdNamed(db, name);
}

std::optional<QString> accountNameById(QSqlDatabase db, const QString& id, QString* storedId)
{
    QSqlQuery q = execQuery(db, QStringLiteral("select Acctid, AcctName from AccountMaster where %1 order by Acctid limit 1")
                               .arg(sameName(QStringLiteral("Acctid"))),
                           {id});
    if (!nextRow(q))
        return std::nullopt;
    // Written only when a row is found; saveOpenings stores this id in place of the typed one.
    if (storedId)
        *storedId = q.value(0).toString();
    return q.value(1).toString();
}

Money typedStoredAmount(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Money();
    const std::optional<Money> m = parseTypedMoney(text);
    if (!m)
        throw DbError(QStringLiteral("Invalid Amount"));
    return *m;
}

} // namespace vx::accounts
