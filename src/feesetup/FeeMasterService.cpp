/*
 * Validates and stores the fee masters: terms, heads, fine slabs, term dates, plans and concession
 * categories. The saves share one pattern: trim the name, refuse bad input with a DbError, then
 * write inside a transaction. New rows go through stored procedures, while edits of terms and
 * heads, marked by a nonzero editId, are direct updates. Masters with unique names pass through
 * lockAndRefuseDuplicate() first, inside the same transaction as the write. saveFeeHead() also
 * settles the account that the head posts to and returns its id.
 */
#include "feesetup/FeeMasterService.h"

#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/SqlValues.h"
#include "school/IncomeAccounts.h"
#include "db/Procedure.h"
#include "db/Sql.h"
#include "db/TextLengths.h"
#include "school/SessionContext.h"

namespace vx::feesetup {

namespace {

// Masters found by name: table, key column and name column (fixed texts).
struct NamedMaster {
    // These texts are pasted into the SQL as identifiers, which cannot be bound as values, so they
    // must stay constants and never come from input.
    const char* table;
    const char* key;
    const char* name;
};
constexpr NamedMaster kTerms{"FeesTermMaster", "FeesTermID", "FeesTermName"};
constexpr NamedMaster kHeads{"FeesMaster", "FeesID", "FeesName"};
constexpr NamedMaster kPlans{"FeesPlan", "FeesPlanId", "FeesPlanName"};
constexpr NamedMaster kConcessions{"concessMaster", "concessid", "concessName"};

// Takes the lock of the master's creating procedure and refuses a name another row has.
void lockAndRefuseDuplicate(QSqlDatabase db, const NamedMaster& m, const QString& name, qint64 ownId)
{
    const QString table = QString::fromLatin1(m.table);
    // The lock comes before the lookup; otherwise two sessions saving the same name could both
    // find it free and both write it. It also has to be taken in the transaction that does the
    // write.
    lockTable(db, table);
    // The row's own id is left out, so editing row 7 without changing its name is accepted, while
    // a new row, passed with id 0, collides with row 7.
    const QVariant taken = queryValue(
        db,
        QStringLiteral("select 1 from %1 where %2 and %3 is distinct from ? limit 1")
            .arg(table, sameName(QString::fromLatin1(m.name)), QString::fromLatin1(m.key)),
        {name, ownId});
    if (taken.isValid())
        throw DbError(QString::fromLatin1(kNameExists));
}

// Fee and term names as the collection procedures take them; plan, concession and account
// names as their columns hold them.
constexpr int kMasterNameLength = 50;
constexpr int kHeadShortNameLength = 10;

} // namespace

void saveFeeTerm(QSqlDatabase db, const school::SessionContext& session, const FeeTermInput& term)
{
    const QString name = term.name.trimmed();
    if (name.isEmpty())
        throw DbError(QStringLiteral("Enter Term FeesName"));
    checkTextLengths({{QStringLiteral("Fees Term Name"), name, kMasterNameLength}});
    runInTransaction(db, [&] {
        lockAndRefuseDuplicate(db, kTerms, name, term.editId);
        // The plan name goes to the procedure for a new term only; an edit leaves the plan as it
        // is.
        if (term.editId == 0) {
            callProcedure(db, QStringLiteral("SP_InsertFeesTermMaster"),
                          {{QStringLiteral("FeesTermName"), name},
                           {QStringLiteral("FeesPlanName"), term.planName.trimmed()},
                           {QStringLiteral("Active"), yesNo(term.active)},
                           {QStringLiteral("Userid"), term.userId}});
            // Leaves only the lambda, so the transaction still finishes normally and the update
            // below is skipped.
            return;
        }
        executeLogged(db, QStringLiteral("update FeesTermMaster set FeesTermName = ?, Active = ?, Userid = ? where FeesTermID = ?"), {name, yesNo(term.active), term.userId, term.editId}, session.logStatements);
    });
}

// The suffix takes 4 characters, so names of up to 46 keep it whole. A name of 48 ends in " A",
// and one of 50 loses the suffix entirely. The cut at 50 lets the result pass the Account Name
// length check in saveFeeHead().
QString defaultAccountName(const QString& feesName)
{
    return (feesName.trimmed() + QStringLiteral(" A/C")).left(50);
}

QString proposedAccountId(QSqlDatabase db, const QString& accountName)
{
    return school::proposedAccountId(db, accountName);
}

QString saveFeeHead(QSqlDatabase db, const school::SessionContext& session, const FeeHeadInput& head)
{
    const QString name = head.name.trimmed();
    const QString account = head.accountName.trimmed();
    if (name.isEmpty())
        throw DbError(QStringLiteral("Enter Fees Name"));
    if (account.isEmpty())
        throw DbError(QStringLiteral("Enter Account Name"));
    checkTextLengths({{QStringLiteral("Fees Name"), name, kMasterNameLength},
                      {QStringLiteral("Short Name"), head.shortName.trimmed(), kHeadShortNameLength},
                      {QStringLiteral("Account Name"), account, kMasterNameLength}});
    // Declared outside the lambda and captured by reference, so the id found inside the
    // transaction can be returned after it.
    QString acctId;
    runInTransaction(db, [&] {
        lockAndRefuseDuplicate(db, kHeads, name, head.editId);
        // a fee head's new account is an income account of group 5
        school::NewAccount feeHead;
        feeHead.group = 5;
        feeHead.inTrialBalance = head.inTrialBalance;
        feeHead.userId = head.userId;
        // Runs before the head is written because both the procedure and the update need the
        // account id. Being in the same transaction, an account created here does not remain if
        // saving the head fails.
        acctId = school::accountForName(db, account, session.logStatements, feeHead);
        if (head.editId == 0) {
            callProcedure(db, QStringLiteral("sp_InsertFeesMaster"),
                          {{QStringLiteral("FeesName"), name},
                           {QStringLiteral("ShortName"), head.shortName.trimmed()},
                           {QStringLiteral("DefAmount"), head.defAmount.toVariant()},
                           {QStringLiteral("InTB"), yesNo(head.inTrialBalance)},
                           {QStringLiteral("DispOrder"), head.dispOrder},
                           {QStringLiteral("Acctid"), acctId},
                           {QStringLiteral("Active"), yesNo(head.active)},
                           {QStringLiteral("Userid"), head.userId}});
            return;
        }
        // The default amount is not among these columns; it is passed only when a head is created.
        executeLogged(db, QStringLiteral("update FeesMaster set FeesName = ?, ShortName = ?, InTB = ?, DispOrder = ?, Acctid = ?, "
                           "Active = ?, Userid = ? where FeesID = ?"), {name, head.shortName.trimmed(), yesNo(head.inTrialBalance), head.dispOrder, acctId, yesNo(head.active),
             head.userId, head.editId}, session.logStatements);
    });
    return acctId;
}

// Refuses only a blank head name; the day range, percentage and amount are handed to the procedure
// as given. The head is identified by its name, not its id.
void saveFineSlab(QSqlDatabase db, const FineSlabInput& slab)
{
    const QString name = slab.feesName.trimmed();
    if (name.isEmpty())
        throw DbError(QStringLiteral("Select Fees Name"));
    runInTransaction(db, [&] {
        callProcedure(db, QStringLiteral("sp_insertFeesFineMaster"),
                      {{QStringLiteral("FeesName"), name},
                       {QStringLiteral("FromDay"), slab.fromDay},
                       {QStringLiteral("ToDay"), slab.toDay},
                       {QStringLiteral("FinePer"), slab.finePercent.toVariant()},
                       {QStringLiteral("FineAmt"), slab.fineAmount.toVariant()},
                       {QStringLiteral("Userid"), slab.userId}});
    });
}

// Hands over the entry and last dates of a term for one study year; the term is identified by its
// trimmed name.
void saveTermDates(QSqlDatabase db, const TermDatesInput& dates)
{
    const QString name = dates.termName.trimmed();
    if (name.isEmpty())
        throw DbError(QStringLiteral("Select Fees Team Name"));
    runInTransaction(db, [&] {
        callProcedure(db, QStringLiteral("sp_InsertFeesTermSetting"),
                      {{QStringLiteral("FeesTermName"), name},
                       {QStringLiteral("EntryDate"), dates.entryDate},
                       {QStringLiteral("LastDate"), dates.lastDate},
                       {QStringLiteral("Studyyearid"), dates.studyYearId},
                       {QStringLiteral("Userid"), dates.userId}});
    });
}

void saveFeePlan(QSqlDatabase db, const QString& planName)
{
    const QString name = planName.trimmed();
    if (name.isEmpty())
        throw DbError(QStringLiteral("Enter plan Name"));
    checkTextLengths({{QStringLiteral("Fees Plan Name"), name, kMasterNameLength}});
    runInTransaction(db, [&] {
        // Plans are only created here, so 0 is passed as own id and any plan with the same name
        // refuses the save.
        lockAndRefuseDuplicate(db, kPlans, name, 0);
        callProcedure(db, QStringLiteral("SP_InsertFeesPlan"), {{QStringLiteral("FeesPlanName"), name}});
    });
}

void saveConcessionCategory(QSqlDatabase db, const QString& categoryName, int userId)
{
    const QString name = categoryName.trimmed();
    checkTextLengths({{QStringLiteral("Concession Name"), name, kMasterNameLength}});
    runInTransaction(db, [&] {
        // Unlike the other masters, a blank name is not refused: it skips the duplicate check and
        // reaches the procedure as an empty text.
        if (!name.isEmpty())
            lockAndRefuseDuplicate(db, kConcessions, name, 0);
        callProcedure(db, QStringLiteral("SP_InsertConcessMaster"),
                      {{QStringLiteral("ConcessName"), name}, {QStringLiteral("Userid"), userId}});
    });
}

} // namespace vx::feesetup
