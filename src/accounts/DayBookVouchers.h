#pragma once
// Reading day-book vouchers back for the entry window: the day's vouchers to pick from, the lines
// of one voucher and its number and date. No widgets.
#include "accounts/CashBook.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <QSqlDatabase>

namespace vx::accounts {

// The day's live day-book lines (TranMode 'DB'), cash lines left out, keyed by TranRefno:
// TranRefno, DBBillNo, DayBookDate, Acctid, Particulars, Credit, Debit.
BoundStatement dayVouchersStatement(const QDate& day, int studyYearId);

// The lines of one live voucher in the entry grid's columns, with the stored Paymode and what
// decides it as hidden values (Paymode, Pay0, Contra0, Chq0).
BoundStatement voucherLinesStatement(const QString& tranRefno, int studyYearId);

struct VoucherHead {
    int voucherNo = 0;
    QDate date;
};

// The number and date of a live voucher that can be loaded (its first rows, AcctranNo 0);
// nullopt when it is gone or cancelled.
std::optional<VoucherHead> loadableVoucher(QSqlDatabase db, const QString& tranRefno, int studyYearId);

// The bank accounts (group 2) by name, for the payment and contra lists.
QStringList bankAccountNames(QSqlDatabase db);

} // namespace vx::accounts
