#include "collection/OtherFeesReceipt.h"

#include "db/AccessSettings.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "shell/DateLock.h"

namespace vx::collection {

namespace {
const QString kCounter = QStringLiteral("OtherRecpno");
constexpr int kPayerWidth = 50;

// The description as stored: at most 50 characters, '' rather than NULL.
QString payerText(const QString& payer)
{
    return payer.isEmpty() ? QStringLiteral("") : payer.left(kPayerWidth);
}

QList<ProcArg> lineArgs(const CollectionContext& c, const OtherFeesReceiptInput& r, const OtherFeesLine& line,
                        const QString& tranRefno, qint64 tranno, qint64 billsId)
{
    return {{QStringLiteral("StudentNo"), r.studentNo},
            {QStringLiteral("OtherFeesid"), line.feesId},
            {QStringLiteral("OtherFeesDet"), payerText(r.payer)},
            {QStringLiteral("FeesBillsid"), billsId},
            {QStringLiteral("Acctid"), line.acctId},
            {QStringLiteral("TranRefno"), tranRefno},
            {QStringLiteral("Tranno"), tranno},
            {QStringLiteral("Trandate"), r.date},
            {QStringLiteral("FeesAmount"), line.amount.toVariant()},
            {QStringLiteral("PayAcctid"), QStringLiteral("CASH")},
            {QStringLiteral("paymode"), QStringLiteral("C")},
            {QStringLiteral("ChequeNo"), QVariant(QMetaType::fromType<QString>())},
            {QStringLiteral("ChqDate"), QVariant(QMetaType::fromType<QDate>())},
            {QStringLiteral("Narration"), QString()},
            {QStringLiteral("StudyYearid"), c.studyYearId},
            {QStringLiteral("AccStudyYearid"), c.studyYearId},
            {QStringLiteral("Userid"), c.userId}};
}
// One procedure call; with the statement log on it is also logged in the same transaction.
void callAndLog(QSqlDatabase db, bool log, const QString& name, const QList<ProcArg>& args)
{
    callProcedure(db, name, args);
    if (!log)
        return;
    QStringList params;
    QVariantList values;
    for (const ProcArg& a : args) {
        params << QStringLiteral("p_%1 => ?").arg(a.name.toLower());
        values << a.value;
    }
    logStatement(db, QStringLiteral("select %1(%2)").arg(name, params.join(QStringLiteral(", "))), values);
}
} // namespace

std::optional<qint64> nextOtherFeesReceiptNo(QSqlDatabase db, const CollectionContext& context, bool bookMode)
{
    if (!bookMode)
        return queryValue(db, QStringLiteral("select coalesce(max(Value), '0') from AccessControl where Accessid = ?"),
                          {kCounter})
                   .toString()
                   .toLongLong()
            + 1;
    return std::nullopt;
}

SavedOtherFeesReceipt saveOtherFeesReceipt(QSqlDatabase db, const CollectionContext& context,
                                           const OtherFeesReceiptInput& receipt, bool bookMode)
{
    if (receipt.date < context.yearFrom || receipt.date > context.yearTo)
        throw DbError(QStringLiteral("Please Select Valid Year"));
    if (!shell::IsDateUnlocked(db, context.studyYearId, receipt.date))
        throw DbError(QStringLiteral("Please Select Valid Date"));
    if (receipt.lines.isEmpty())
        throw DbError(QStringLiteral("Please Select Valid Product"));
    if (bookMode)
        throw DbError(QStringLiteral("Please Select Fees Bills"));
    SavedOtherFeesReceipt saved;
    runInTransaction(db, [&] {
        saved.tranRefno = transactionReference(drawCounter(db, QStringLiteral("Tranrefno")));
        const qint64 tranno = drawCounter(db, kCounter);
        for (const OtherFeesLine& line : receipt.lines) {
            const QList<ProcArg> args = lineArgs(context, receipt, line, saved.tranRefno, tranno, 0);
            callAndLog(db, context.logStatements, QStringLiteral("sp_InsertOtherFeesCollection"), args);
            saved.receiptNos << QString::number(tranno);
        }
    });
    return saved;
}

} // namespace vx::collection
