#pragma once
// The trial balance: per account its opening, range and closing pairs, each netted to one side,
// under group headings with group totals, group balances and one final total. Built from one
// aggregate over the live rows; no widgets.
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::accounts {

// A credit side and a debit side; net() leaves at most one of them non-zero.
struct MoneyPair {
    Money credit;
    Money debit;
    MoneyPair net() const;
    MoneyPair operator+(const MoneyPair& o) const { return {credit + o.credit, debit + o.debit}; }
    bool isZero() const { return credit == Money() && debit == Money(); }
    bool operator==(const MoneyPair&) const = default;
};

// One account's raw sums of the year: openings (AccountOpening of all units plus postings before
// From) and postings From..To. Accounts without any live row are not listed.
struct AccountFigures {
    QString acctId;
    QString name;                     // empty when the account is missing from AccountMaster
    std::optional<int> groupId;       // the master's group (also when that group is missing)
    std::optional<int> displayOrder;  // of an existing group
    QString groupName;                // of an existing group
    QString ledger;                   // its GroupLedger ('B', 'T', 'P'), upper case
    MoneyPair opening;
    MoneyPair range;
    bool hasGroup() const { return displayOrder.has_value(); }
};

// Which rows count. trialBalanceOnly: postings of which either account is marked InTB 'N', and
// the openings of such accounts, are left out.
struct FigureOptions {
    bool trialBalanceOnly = false;
};

QList<AccountFigures> accountFigures(QSqlDatabase db, const QDate& from, const QDate& to, int studyYearId,
                                     const FigureOptions& options = {});

enum class TrialView { All, OnlyTransaction, AsOnDate };

enum class TrialKind { Heading = 1, Account = 5, GroupTotal = 10, GroupBalance = 11, FinalTotal = 13 };

struct TrialRow {
    TrialKind kind = TrialKind::Account;
    int sno = 1; // 1 heading and accounts, 2 group total, 3 group balance, 125 final total
    std::optional<int> displayOrder;
    std::optional<int> groupId;
    QString groupName; // account rows of a group only
    QString particulars;
    QString acctId;    // account rows
    // Absent on headings (and on a final total without accounts).
    std::optional<MoneyPair> opening, range, closing;
};

// The rows in report order.
QList<TrialRow> trialBalance(QSqlDatabase db, const QDate& from, const QDate& to, TrialView view, int studyYearId);
// The same from figures already read.
QList<TrialRow> trialBalanceRows(const QList<AccountFigures>& figures, TrialView view);

// Writes the rows into the connection's work table TempTrialBalance in one insert.
void writeTrialBalanceTable(QSqlDatabase db, const QList<TrialRow>& rows);
// The grid's select of TempTrialBalance.
QString trialBalanceGridSql();

} // namespace vx::accounts
