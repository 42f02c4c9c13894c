#pragma once
// The receipt reports of the quick reports window over a date range: the summary per bill book
// (TempBillDet), the fees summary per receipt, kind and head (TempFeesSummary) and today's
// transactions with pay mode and cheque (TempTodayTrans). Each rebuilds its work table in one
// transaction from the receipt lines (ReceiptLines.h) under its own option table.
#include "txnreports/ReceiptLines.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace vx::txnreports {

struct ReceiptRangeRequest {
    QDate from, to; // both included
    int studyYearId = 0;
    QString companyName;
    BookFeeFilter bookFilter; // only its school-fee and other-fee heads act
    bool allYears = false;    // fees summary, today's transactions
    bool inTB = false;        // fees summary, today's transactions
    // today's transactions: names chosen in the window; empty: no filter
    QString userName, className, bookName;
};

// One line per bill book: the lowest and highest receipt number (by number, then text) and the
// sums; only the working year, school, bus, hostel and activity receipts of placed students.
void buildBillSummary(QSqlDatabase db, const ReceiptRangeRequest& request);

// One line per receipt, kind, book and fee head.
void buildFeesSummary(QSqlDatabase db, const ReceiptRangeRequest& request);

// One line per receipt, kind and book with the pay mode, cheque, narration and bank of the
// reference's debit rows (a cheque row first).
void buildTodayTransactions(QSqlDatabase db, const ReceiptRangeRequest& request);

} // namespace vx::txnreports
