#include "accounts/VoucherPosting.h"

#include "accounts/AccountGrids.h"
#include "accounts/LiveRows.h"
#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/LookupQueries.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/TextLengths.h"
#include "school/DateLock.h"

namespace vx::accounts {

namespace {

// Within the working year and not locked.
void checkVoucherDate(const QDate& day)
{
    if (!day.isValid() || !gYearFromDate.isValid() || day < gYearFromDate || day > gYearToDate)
        throw DbError(QStringLiteral("Please Select Valid Year"));
    if (!school::IsDateUnlocked(gConn(), workingYear(), day))
        throw DbError(QStringLiteral("Please Select Valid Date"));
}

} // namespace

bool VoucherLine::isBlank() const
{
    return accountId.trimmed().isEmpty() && credit.trimmed().isEmpty() && debit.trimmed().isEmpty()
        && narration.trimmed().isEmpty();
}

VoucherPair voucherPair(const VoucherLine& line)
{
    QString account;
    if (line.accountId.trimmed().isEmpty() || !accountNameById(line.accountId, &account))
        throw DbError(QStringLiteral("Please Enter Valid Account Name"));
    const Money credit = typedStoredAmount(line.credit);
    const Money debit = typedStoredAmount(line.debit);
    const bool debitSide = debit > Money();
    if (debitSide == (credit > Money()))
        throw DbError(QStringLiteral("Please Enter Either Credit or Debit"));

    const QString payAccount = GetPayModeAccountId(gConn(), line.pay, line.contra);
    VoucherPair p;
    p.debitAccount = debitSide ? account : payAccount;
    p.creditAccount = debitSide ? payAccount : account;
    p.amount = debitSide ? debit : credit;
    if (line.storedPaymode)
        p.paymode = *line.storedPaymode;
    else if (!line.chequeNo.trimmed().isEmpty())
        p.paymode = QStringLiteral("Q");
    else
        p.paymode = isCashPayMode(line.pay) ? QStringLiteral("C") : QStringLiteral("J");
    return p;
}

VoucherSaved saveVoucher(const VoucherInput& input)
{
    const bool edit = !input.loadedRefno.isEmpty();
    if (!gCanAdd || (edit && !gCanEdit))
        throw DbError(QStringLiteral("Not Authorised"));
    QList<const VoucherLine*> lines;
    for (const VoucherLine& l : input.lines) {
        if (!l.isBlank())
            lines << &l;
    }
    if (lines.isEmpty())
        throw DbError(QStringLiteral("Please Enter Any Value"));
    QList<StoredText> texts;
    for (const VoucherLine* l : lines)
        texts << StoredText{QStringLiteral("Narration"), l->narration, kNarrationLength}
              << StoredText{QStringLiteral("Cheque No"), l->chequeNo.trimmed(), 20}; // AccTran.ChequeNo
    checkTextLengths(texts);

    VoucherSaved saved;
    runInTransaction(gConn(), [&] {
        checkVoucherDate(input.date);
        QList<VoucherPair> pairs;
        for (const VoucherLine* l : lines)
            pairs << voucherPair(*l);

        if (edit) {
            // Row locks: a second workstation saving the same voucher waits, then finds it gone.
            QSqlQuery old = runQuery(QStringLiteral("select Tranno, cast(Trandate as date), coalesce(Cancel, '') "
                                                    "from AccTran where TranRefno = ? for update"),
                                     {input.loadedRefno});
            bool any = false;
            bool cancelled = false;
            QDate oldDate;
            while (nextRow(old)) {
                if (!any) {
                    saved.voucherNo = old.value(0).toInt();
                    oldDate = old.value(1).toDate();
                }
                any = true;
                cancelled = cancelled || old.value(2).toString().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
            }
            if (any)
                checkVoucherDate(oldDate);
            if (!any || cancelled)
                throw DbError(QStringLiteral("Please Select Valid Transaction"));
            execQuery(gConn(), QStringLiteral("delete from AccTran where TranRefno = ?"), {input.loadedRefno});
        } else {
            saved.voucherNo = static_cast<int>(drawCounter(gConn(), QStringLiteral("DBBillNo"), gNetSave));
        }
        saved.tranRefno = transactionReference(drawCounter(gConn(), QStringLiteral("TranRefno"), gNetSave), gNetSave);

        for (qsizetype i = 0; i < pairs.size(); ++i) {
            const VoucherLine& l = *lines[i];
            const VoucherPair& p = pairs[i];
            const bool cheque = !l.chequeNo.trimmed().isEmpty();
            callProcedure(QStringLiteral("sp_InsertAccTran"),
                          {{QStringLiteral("@Tranrefno"), saved.tranRefno},
                           {QStringLiteral("@Tranno"), saved.voucherNo},
                           {QStringLiteral("@TranDate"), input.date},
                           {QStringLiteral("@StudentNo"), 0},
                           {QStringLiteral("@DebAccid"), p.debitAccount},
                           {QStringLiteral("@CrdAccid"), p.creditAccount},
                           {QStringLiteral("@Paymode"), p.paymode},
                           {QStringLiteral("@Tranmode"), QStringLiteral("DB")},
                           {QStringLiteral("@Amount"), p.amount.toVariant()},
                           {QStringLiteral("@ChequeNo"), cheque ? QVariant(l.chequeNo.trimmed()) : QVariant()},
                           {QStringLiteral("@ChqDate"), cheque && l.chequeDate.isValid() ? QVariant(l.chequeDate) : QVariant()},
                           {QStringLiteral("@StudyYearid"), workingYear()},
                           {QStringLiteral("@Narration"), l.narration},
                           GetUserIdParam()});
        }
    });
    return saved;
}

} // namespace vx::accounts
