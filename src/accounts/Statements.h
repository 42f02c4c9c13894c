#pragma once
// The income and expenditure statement (trading and profit-and-loss groups) and the balance
// sheet (balance-sheet groups plus the statement's net result). Builders over the trial
// balance's account figures; no widgets.
#include "accounts/TrialBalance.h"

namespace vx::accounts {

// A pair whose members may be NULL (a netted account line keeps only its larger side).
struct OptionalPair {
    std::optional<Money> credit;
    std::optional<Money> debit;
    bool operator==(const OptionalPair&) const = default;
};

enum class StatementView { All, OnlyTransaction, AsOnDate };

struct PLRow {
    int kind = 1;         // 1 trading, 2 NET, 3 gross result, 4 profit and loss, 7 sum, 8 net result
    int displayOrder = 100;
    QString groupName;    // account lines only
    QString particulars;
    OptionalPair opening, trans, cumulative; // all NULL on headings
    int style = 5;        // 1 heading, 5 line, 10 group total, 11 group balance
};

// Rows in report order; the net result (kind 8) is always there.
QList<PLRow> incomeExpenditure(const QList<AccountFigures>& figures, StatementView view);
QList<PLRow> incomeExpenditure(QSqlDatabase db, const QDate& from, const QDate& to, StatementView view, int studyYearId);

struct BalanceRow {
    int kind = 1;           // 1 account and heading, 2 group total, 3 group balance, 130 net result, 135 final total
    int displayOrder = 0;
    int groupId = 0;
    QString groupName;      // account lines and the net result line
    QString particulars;
    std::optional<Money> credit, debit; // NULL on headings
    int style = 5;          // 1 heading, 5 line, 10 group total, 11 group balance, 13 final total
};

// The balance sheet as on a day: balance-sheet accounts' balances, the statement's net result
// (its cumulative pair from the year's first day, or the day when earlier, to the day) with its
// caption from that pair, and the final total.
QList<BalanceRow> balanceSheet(QSqlDatabase db, const QDate& asOn, const QDate& yearFrom, int studyYearId);

void writePLSheetTable(QSqlDatabase db, const QList<PLRow>& rows, const QDate& from, const QDate& to,
                       const QString& companyName);
QString plSheetGridSql();
void writeBalanceSheetTable(QSqlDatabase db, const QList<BalanceRow>& rows);
QString balanceSheetGridSql();

} // namespace vx::accounts
