/*
 * Turns the typed lines of a voucher into debit and credit pairs and posts them to the journal
 * under one reference and one voucher number. saveVoucher drops blank lines, lets voucherPair
 * check and convert the rest, and does all posting in a single transaction. An edit removes the
 * stored rows and posts the voucher again, keeping its number but taking a new reference.
 */
#include "accounts/VoucherPosting.h"

#include "accounts/AccountFields.h"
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
#include "school/Posting.h"

namespace vx::accounts {

bool VoucherLine::isBlank() const
{
    // Pay mode and cheque number do not count, so a line holding nothing else is skipped without
    // an error.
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
    // Exactly one side must be above zero; the comparison is true, and the line refused, when both
    // are or neither is.
    if (debitSide == (credit > Money()))
        throw DbError(QStringLiteral("Please Enter Either Credit or Debit"));

    // The pay account takes the opposite side: a line with debit 250 debits its own account and
    // credits the pay account with 250.
    const QString payAccount = GetPayModeAccountId(gConn(), line.pay, line.contra);
    VoucherPair p;
    p.debitAccount = debitSide ? account : payAccount;
    p.creditAccount = debitSide ? payAccount : account;
    p.amount = debitSide ? debit : credit;
    // A stored pay mode wins even over a cheque number.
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
    // An edit needs the right to add as well as the right to edit.
    const bool edit = !input.loadedRefno.isEmpty();
    if (!gCanAdd || (edit && !gCanEdit))
        throw DbError(QStringLiteral("Not Authorised"));
    // Pointers into input.lines, which stays unchanged during the call. Later, lines[i] and
    // pairs[i] must describe the same line.
    QList<const VoucherLine*> lines;
    for (const VoucherLine& l : input.lines) {
        if (!l.isBlank())
            lines << &l;
    }
    if (lines.isEmpty())
        throw DbError(QStringLiteral("Please Enter Any Value"));
    // Each text is measured in the form in which it is posted: narration as typed, cheque number
    // trimmed.
    QList<StoredText> texts;
    for (const VoucherLine* l : lines)
        texts << StoredText{QStringLiteral("Narration"), l->narration, kNarrationLength}
              << StoredText{QStringLiteral("Cheque No"), l->chequeNo.trimmed(), 20}; // AccTran.ChequeNo
    checkTextLengths(texts);

    school::SessionContext context = school::sessionContext();
    context.studyYearId = workingYear();
    VoucherSaved saved;
    runInTransaction(gConn(), [&] {
        school::Journal journal(gConn(), context);
        journal.checkEntryDate(input.date);
        // All lines are converted before old rows are removed or a number is drawn, so a bad line
        // stops the save early.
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
                // The first row supplies the number and date, but one cancelled row is enough to
                // refuse the whole voucher.
                if (!any) {
                    saved.voucherNo = old.value(0).toInt();
                    oldDate = old.value(1).toDate();
                }
                any = true;
                cancelled = cancelled || old.value(2).toString().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
            }
            if (any)
                journal.checkEntryDate(oldDate);
            if (!any || cancelled)
                throw DbError(QStringLiteral("Please Select Valid Transaction"));
            journal.removeReference(input.loadedRefno);
        } else {
            saved.voucherNo = static_cast<int>(drawCounter(gConn(), QStringLiteral("DBBillNo"), gNetSave));
        }
        // Drawn for edits too, so callers must continue with the returned reference; the loaded
        // one has just been removed.
        saved.tranRefno = school::drawReference(gConn(), context);

        for (qsizetype i = 0; i < pairs.size(); ++i) {
            const VoucherLine& l = *lines[i];
            const VoucherPair& p = pairs[i];
            const bool cheque = !l.chequeNo.trimmed().isEmpty();
            school::JournalPair pair;
            pair.kind = school::JournalKind::Voucher;
            pair.tranRefno = saved.tranRefno;
            pair.tranno = saved.voucherNo;
            pair.tranDate = input.date;
            pair.debitAccount = p.debitAccount;
            pair.creditAccount = p.creditAccount;
            pair.paymode = p.paymode;
            pair.amount = p.amount;
            pair.chequeNo = cheque ? QVariant(l.chequeNo.trimmed()) : QVariant();
            // A date without a cheque number is dropped.
            pair.chequeDate = cheque && l.chequeDate.isValid() ? QVariant(l.chequeDate) : QVariant();
            pair.narration = l.narration;
            journal.post(pair);
        }
        // Has to follow the last post, and stays inside the transaction.
        journal.checkBalanced();
    });
    return saved;
}

} // namespace vx::accounts
