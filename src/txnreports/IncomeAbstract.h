#pragma once
// The income and expense abstract: what came in and went out under each kind of transaction
// over a date range (every study year), by kind, by month, by day, by receipt (bill) and by fee
// line (detail). Reads only; typed rows.
#include "core/Money.h"
#include "txnreports/TransactionStatement.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::txnreports {

enum class AbstractView { Summary, Month, Date, Bill, Detail };

struct AbstractRequest {
    QDate from, to;       // both included
    BookFeeFilter filter; // only its school-fee and other-fee heads act
    // narrowing of the month and date views (empty / 0: none)
    QString kind;         // Trantype, e.g. "SF"
    int month = 0, year = 0;
    // the bill and detail views: one day instead of the range, one reference
    std::optional<QDate> day;
    QString reference;
    int studyYearId = 0; // the placement whose class and section the bill and detail views show
};

// One line of a view. Summary lines have no month or day; month lines no day.
struct AbstractRow {
    int sno = 0;
    QString kind; // Trantype: AP, SF, BF, HF, AF, OF, FA, TC, DB
    QString head;
    int year = 0, month = 0;
    QDate day;
    // bill and detail lines: the receipt or voucher, its payer and placement; detail: the fee line
    QString reference, billNo, payer, className, sectionName, feesName;
    Money income, expense;
};

// "Apr-2024": English month abbreviations whatever the locale.
QString monthName(int month, int year);

// The summary has a line for each of the nine kinds, also without rows; the month and date
// views a line per kind and month (day) that has rows, in kind, year, month (day) order; the
// bill view a line per receipt (voucher and narration) and the detail view per source row, in
// kind, day and receipt-number order. Bill and detail lines show the placement of the working
// year when there is one, so every level sums to the one above.
QList<AbstractRow> abstractRows(QSqlDatabase db, AbstractView view, const AbstractRequest& request);

} // namespace vx::txnreports
