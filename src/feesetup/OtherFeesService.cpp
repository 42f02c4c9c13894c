/*
 * Saves the heads of other fees and reads a typed default amount. A new head goes to a procedure,
 * while an edited one is updated here together with the name of its account; both run under one
 * table lock, taken before the name check.
 */
#include "feesetup/OtherFeesService.h"

#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/TextLengths.h"

namespace vx::feesetup {

namespace {
constexpr int kHeadNameLength = 50; // also the name of its account (AcctName)
constexpr int kShortNameLength = 10;
} // namespace

// Does not refuse a text that is no plain amount: the number leadingNumber gives is taken as whole
// currency units, so 25 becomes 2500 cents.
Money otherFeeDefaultAmount(const QString& typed)
{
    if (const std::optional<Money> plain = parseTypedMoney(typed))
        return *plain;
    return Money::fromCents(leadingNumber(typed) * 100);
}

bool saveOtherFeeHead(QSqlDatabase db, const OtherFeeHeadInput& head)
{
    // Tested before trimming, so a name of blanks gets through here; when editing it is refused
    // further down.
    if (head.name.isEmpty())
        throw DbError(QStringLiteral("Enter fees Name"));
    const QString name = head.name.trimmed();
    const QString& shortName = head.shortName;
    checkTextLengths({{QStringLiteral("Other Fees Name"), name, kHeadNameLength},
                      {QStringLiteral("Short Name"), shortName, kShortNameLength}});
    bool changed = true;
    runInTransaction(db, [&] {
        // The creating procedure takes this lock too; taken first, the name check holds to the commit.
        lockTable(db, QStringLiteral("OtherFeesMaster"));
        if (!name.isEmpty()
            && queryValue(db,
                          QStringLiteral("select 1 from OtherFeesMaster where lower(rtrim(OtherFeesName)) = lower(?) "
                                         "and OtherFeesID <> ? limit 1"),
                          {name, head.editId})
                   .isValid())
            throw DbError(QStringLiteral("This Name is Already Exists"));
        if (head.editId == 0) {
            callProcedure(db, QStringLiteral("sp_InsertOtherFeesMaster"),
                          {{QStringLiteral("@OtherFeesName"), name},
                           {QStringLiteral("@ShortName"), shortName},
                           {QStringLiteral("@DefAmount"), head.defaultAmount.toVariant()},
                           {QStringLiteral("@InTb"), head.inTrialBalance ? QStringLiteral("Y") : QStringLiteral("N")},
                           {QStringLiteral("@userid"), head.userId}});
            // Leaves just the lambda; the transaction still ends normally and changed stays true.
            return;
        }
        if (name.isEmpty())
            throw DbError(QStringLiteral("Please Enter OtherFees Name"));
        // No value at all means the head is gone, as a null Acctid is read as an empty text. The
        // row stays locked until both updates are done.
        const QVariant account = queryValue(
            db, QStringLiteral("select coalesce(Acctid, '') from OtherFeesMaster where OtherFeesID = ? for update"),
            {head.editId});
        if (!account.isValid()) {
            changed = false;
            return;
        }
        // An edit stores only the names and the user; the default amount and trial balance flag of
        // the input are used for new heads alone.
        execQuery(db,
                  QStringLiteral("update OtherFeesMaster set OtherFeesName = ?, ShortName = ?, Userid = ? "
                                 "where OtherFeesID = ?"),
                  {name, shortName, head.userId, head.editId});
        execQuery(db, QStringLiteral("update AccountMaster set AcctName = ? where Acctid = ?"),
                  {name, account.toString()});
    });
    return changed;
}

} // namespace vx::feesetup
