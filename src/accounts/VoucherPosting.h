#pragma once
// Saving a day-book voucher: one journal pair (TranMode 'DB') per counted line under a new
// transaction reference, in one transaction of the main connection. No widgets: refusals are
// DbErrors with the message to show, and nothing is written or drawn.
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include "school/SessionContext.h"
#include <QSqlDatabase>

namespace vx::accounts {

struct VoucherLine {
    QString accountId; // as typed; stored as the master's id
    QString credit;    // typed amounts: plain numbers, empty is 0
    QString debit;
    QString narration;
    QString pay;       // "CASH" (or empty) pays against cash; else the line pays against Contra
    QString contra;    // name of the account paid against
    QString chequeNo;
    QDate chequeDate;
    // A loaded line whose Pay, Contra and cheque are untouched keeps its stored Paymode.
    std::optional<QString> storedPaymode;

    // No account, no amount and no narration: skipped wherever it stands.
    bool isBlank() const;
};

struct VoucherInput {
    QList<VoucherLine> lines;
    QDate date;
    QString loadedRefno; // the reference a loaded voucher was saved under; empty for a new one
};

struct VoucherSaved {
    QString tranRefno;
    int voucherNo = 0;
};

// The debit and credit accounts, amount and Paymode of one counted line (after its checks).
struct VoucherPair {
    QString debitAccount;
    QString creditAccount;
    Money amount;
    QString paymode;
};

// Saves the voucher for the signed-in user in the working study year. Refusals: "Not Authorised",
// "Please Enter Any Value", "Narration can hold at most 100 characters" (and "Cheque No ... 20"),
// "Please Select Valid Year", "Please Select Valid Date",
// "Please Enter Valid Account Name", "Invalid Amount", "Please Enter Either Credit or Debit",
// "Please Select Valid Transaction" (the loaded voucher is gone, changed or cancelled).
VoucherSaved saveVoucher(QSqlDatabase db, const school::SessionContext& session, const VoucherInput& input);

// The pair one line posts; the account check reads the master. Throws the line refusals.
VoucherPair voucherPair(QSqlDatabase db, const VoucherLine& line);

} // namespace vx::accounts
