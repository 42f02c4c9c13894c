/*
 * Stores concession and exclusion amounts on fee rows and tests a typed amount against the fee.
 */
#include "feesetup/ConcessionService.h"

#include "db/Connection.h"
#include "db/Sql.h"

namespace vx::feesetup {

int saveFeeReductions(QSqlDatabase db, const QList<FeeReduction>& rows)
{
    if (rows.isEmpty())
        throw DbError(QStringLiteral("Nothing to save"));
    // Checks the whole list before the transaction opens, so one negative amount refuses every
    // row.
    for (const FeeReduction& r : rows)
        if (r.concession < Money() || r.exclusion < Money())
            throw DbError(QStringLiteral("Invalid Amount"));
    runInTransaction(db, [&] {
        for (const FeeReduction& r : rows)
            execQuery(db,
                      QStringLiteral("update StudentFeesDetail set ConAmount = ?, ExcAmount = ? where FeesRefno = ?"),
                      {r.concession.toVariant(), r.exclusion.toVariant(), r.feesRefno});
    });
    return int(rows.size());
}

// With a fee of 1000, 600 paid and 100 in the other amount, 300 passes and 301 does not.
bool reductionWithinFee(Money fee, Money paid, Money otherAmount, Money typed)
{
    return paid + otherAmount + typed <= fee;
}

} // namespace vx::feesetup
