/*
 * Checks and writes accounts and account groups, and translates between the window's ledger and
 * type words and their one-letter codes. Both saves test the plain input first, then run one
 * transaction that starts by locking the table, so the duplicate check, the choice of id and the
 * write all work on the same state. A refusal is a thrown DbError and comes before a row is
 * changed; on an edit it follows an update that matched no row. The id variable sits outside each
 * transaction and carries the result out of it.
 */
#include "accounts/AccountMasterService.h"

#include "accounts/AccountFields.h"
#include "accounts/LiveRows.h"
#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/TextLengths.h"

#include <QDate>

namespace vx::accounts {

// Adds one to the leading number of the Accountid setting, so a stored 41 previews as "42" and the
// fallback "0" as "1". It reserves nothing; saveAccount draws its own number through drawCounter.
QString nextAccountIdPreview()
{
    return QString::number(leadingNumber(GetAccessSetting(QStringLiteral("Accountid"), QStringLiteral("0"))) + 1);
}

QString saveAccount(const AccountInput& account)
{
    if (account.name.isEmpty())
        throw DbError(QStringLiteral("Please Enter Account Name"));
    checkTextLengths({{QStringLiteral("Account Name"), account.name, kAccountNameLength}});
    // Captured by reference: an edit leaves it as editId, while a new account overwrites it with
    // the drawn number.
    QString id = account.editId;
    runInTransaction(gConn(), [&] {
        // Held to the commit: a second workstation's account waits, then sees this one.
        execQuery(gConn(), QStringLiteral("lock table AccountMaster in share row exclusive mode"));
        // An edit excludes its own row, so saving with the name unchanged passes. A new account
        // binds null, and "is distinct from null" holds for every stored id, so all rows are
        // compared; a plain <> against null would match none and let duplicates in.
        if (queryValue(gConn(),
                       QStringLiteral("select 1 from AccountMaster where %1 and Acctid is distinct from ?")
                           .arg(sameName(QStringLiteral("AcctName"))),
                       {account.name, account.editId.isEmpty() ? QVariant() : QVariant(account.editId)})
                .isValid())
            throw DbError(QStringLiteral("This Account Name is Already Enter"));
        // When several groups share the name, the lowest id is taken, so the result does not
        // depend on row order.
        const QVariant group = queryValue(
            gConn(),
            QStringLiteral("select AcctGroupid from AccountGroup where %1 order by AcctGroupid limit 1")
                .arg(sameName(QStringLiteral("AcctGroupName"))),
            {account.groupName});
        if (!group.isValid())
            throw DbError(QStringLiteral("Invalid Account Group"));
        const QString inTb = account.inTrialBalance ? QStringLiteral("Y") : QStringLiteral("N");
        if (!account.editId.isEmpty()) {
            QSqlQuery q = execQuery(gConn(),
                                    QStringLiteral("update AccountMaster set AcctName = ?, AcctGroupid = ?, InTB = ?, "
                                                   "Userid = ?, LastUpdate = ? where Acctid = ?"),
                                    {account.name, group, inTb, gUserId.toInt(), QDate::currentDate(), account.editId});
            if (q.numRowsAffected() < 1)
                throw DbError(QStringLiteral("Please Select Valid Account"));
            // Leaves only the lambda: the transaction still ends normally and saveAccount returns
            // the edited id.
            return;
        }
        // Drawn after the name and group checks, so those refusals never reach the counter.
        id = QString::number(drawCounter(gConn(), QStringLiteral("Accountid"), gNetSave));
        // The counter is kept apart from the table, so its number can already be in use there;
        // this check refuses it before the insert.
        if (queryValue(gConn(), QStringLiteral("select 1 from AccountMaster where %1").arg(sameName(QStringLiteral("Acctid"))),
                       {id})
                .isValid())
            throw DbError(QStringLiteral("This Account id is Already Enter"));
        execQuery(gConn(),
                  QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid, InTB, Userid, LastUpdate) "
                                 "values (?, ?, ?, ?, ?, ?)"),
                  {id, account.name, group, inTb, gUserId.toInt(), QDate::currentDate()});
    });
    return id;
}

// Blanks around the words and letter case do not matter: " Trading " gives "T". Other text gives
// an empty code, which saveGroup refuses when it arrives as the ledger.
QString ledgerCode(const QString& words)
{
    const QString w = words.trimmed().toUpper();
    if (w == QLatin1String("BALANCE SHEET"))
        return QStringLiteral("B");
    if (w == QLatin1String("TRADING"))
        return QStringLiteral("T");
    if (w == QLatin1String("PROFIT & LOSS"))
        return QStringLiteral("P");
    return {};
}

// The words are matched letter by letter, LIABLITIES and EXPENTITURE as spelt here, so they have
// to change together with the texts passed in. An empty result makes saveGroup keep an edited
// group's stored type.
QString typeCode(const QString& words)
{
    const QString w = words.trimmed().toUpper();
    if (w == QLatin1String("ASSETS"))
        return QStringLiteral("A");
    if (w == QLatin1String("LIABLITIES"))
        return QStringLiteral("L");
    if (w == QLatin1String("INCOME"))
        return QStringLiteral("I");
    if (w == QLatin1String("EXPENTITURE"))
        return QStringLiteral("E");
    return {};
}

// The inverse of ledgerCode; a word changed in one must change in the other, or a loaded group no
// longer maps back to its code.
QString ledgerWords(const QString& code)
{
    const QString c = code.trimmed().toUpper();
    if (c == QLatin1String("B"))
        return QStringLiteral("BALANCE SHEET");
    if (c == QLatin1String("T"))
        return QStringLiteral("TRADING");
    if (c == QLatin1String("P"))
        return QStringLiteral("PROFIT & LOSS");
    return {};
}

int saveGroup(const GroupInput& group)
{
    if (group.name.isEmpty())
        throw DbError(QStringLiteral("Enter Account Group Name"));
    if (group.ledger.isEmpty())
        throw DbError(QStringLiteral("Please Select Group Ledger"));
    checkTextLengths({{QStringLiteral("Account Group Name"), group.name, 50}}); // AcctGroupName
    // Kept in 64 bits so that the range test sees the whole typed number before it is stored. The
    // lower bound reaches one further than the upper, as in a signed integer.
    const qint64 order = leadingNumber(group.displayOrder);
    if (order > kLargestStoredQuantity || order < -kLargestStoredQuantity - 1)
        throw DbError(QStringLiteral("Invalid Display Order"));
    int id = group.editId;
    runInTransaction(gConn(), [&] {
        execQuery(gConn(), QStringLiteral("lock table AccountGroup in share row exclusive mode"));
        // Settled under the lock, so two workstations cannot take the same number, and before the
        // parent query, which excludes this id.
        if (id == 0)
            id = GetMaxId(gConn(), QStringLiteral("AccountGroup"), QStringLiteral("AcctGroupid"));
        // The first other group of that name; none makes the group its own parent.
        const QVariant parent = queryValue(
            gConn(),
            QStringLiteral("select AcctGroupid from AccountGroup where %1 and AcctGroupid <> ? order by AcctGroupid limit 1")
                .arg(sameName(QStringLiteral("AcctGroupName"))),
            {group.underName, id});
        // A group without a parent points at itself: new group 12 with an unmatched underName
        // stores "12" as GroupUnder.
        const QString under = QString::number(parent.isValid() ? parent.toInt() : id);
        if (group.editId != 0) {
            // An empty type is bound as null, and coalesce then keeps the stored GroupType. The
            // insert below has no stored value to fall back on and writes the type as given.
            QSqlQuery q = execQuery(gConn(),
                                    QStringLiteral("update AccountGroup set AcctGroupName = ?, GroupUnder = ?, GroupLedger = ?, "
                                                   "GroupType = coalesce(?, GroupType), displayOrder = ? where AcctGroupid = ?"),
                                    {group.name, under, group.ledger,
                                     group.type.isEmpty() ? QVariant() : QVariant(group.type), order, id});
            if (q.numRowsAffected() < 1)
                throw DbError(QStringLiteral("Please Select Valid Account Group"));
            return;
        }
        execQuery(gConn(),
                  QStringLiteral("insert into AccountGroup (AcctGroupid, AcctGroupName, GroupUnder, GroupLedger, GroupType, "
                                 "displayOrder) values (?, ?, ?, ?, ?, ?)"),
                  {id, group.name, under, group.ledger, group.type, order});
    });
    return id;
}

} // namespace vx::accounts
