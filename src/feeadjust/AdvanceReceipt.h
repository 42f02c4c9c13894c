#pragma once
// Advance fee receipts: one cash amount from one student, saved through the receipt save as an
// advance line (AdvanceFeesDetail row and its 'OP' pair crediting 'ADVAC'), numbered by the
// OtherRecpno counter it shares with the other-fee receipts.
#include "receipts/CollectionContext.h"
#include "db/LookupQueries.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace vx::feeadjust {

struct AdvanceInput {
    QString studentText; // read by its leading number
    QString amountText;  // a plain number above 0
    QDate date;
};

struct SavedAdvance {
    QString tranRefno;
    qint64 receiptNo = 0;
    qint64 studentNo = 0;
};

// The number the next advance receipt would take (OtherRecpno + 1), a preview.
qint64 nextAdvanceReceiptNo(QSqlDatabase db, const receipts::CollectionContext& context);

// Checks first, writing nothing: "Please Select Valid Student" for a number no placement row
// of any year has, "Please Enter FeesAmount" for an amount that is not a plain number above 0,
// then the date: "Please Select Valid Year" outside the working year, "Please Select Valid
// Date" on or before the locked date. Then one transaction: the student's lock, under which
// one who may not pay in the working year (relieved, not on long leave, or not placed in it) is
// "Please Select Valid Student No", Tranrefno, OtherRecpno, the row and its pair.
SavedAdvance saveAdvanceReceipt(QSqlDatabase db, const receipts::CollectionContext& context,
                                const AdvanceInput& input);

// The advance receipts of a day, cancelled ones included, newest reference first (as text):
// keys "#key" (reference), "#StudentNo", "#TranDate"; columns "TranNo", "StudentNo",
// "StudentName" (empty without a register row), "Amount". Receipts of withdrawn students are
// left out.
BoundSql advanceReceiptList(const QDate& date);

} // namespace vx::feeadjust
