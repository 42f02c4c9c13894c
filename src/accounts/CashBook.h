#pragma once
// The cash-centred readers: the cash position of a day, the day book (Summary, Date View and
// Detail View) and the account ledger. Money received stands in Credit, paid out in Debit; the
// cash in hand is carried in Credit. No widgets.
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace vx::accounts {

struct BoundStatement {
    QString sql;
    QVariantList values;
};

// The day book's filters: a management unit (its openings, cash rows against its accounts and
// lines of its accounts), or without a unit optionally only accounts kept in the trial balance.
struct CashBookFilter {
    std::optional<int> unitId; // -1 selects nothing (an unknown unit name)
    bool trialBalanceOnly = false;
};

// The unit a day book names: none for an empty name, -1 for an unknown one.
std::optional<int> dayBookUnit(QSqlDatabase db, const QString& unitName);

// One statement: the cash opening at From and the lines of every account but 'CASH' from From to
// To grouped per account, narration, cheque and kind. Columns "Sno", "DrCr", "Tranmode",
// "Groupid", "Particulars", "Credit", "Debit". The cash position of a day is this with
// From = To = the day and no filter.
BoundStatement cashSummaryStatement(const QDate& from, const QDate& to, const CashBookFilter& filter, int studyYearId);

// A journal line's text over alias j: the name of the account in accountColumn, two blanks and
// the narration when there is one, then "  Cheque No:" and "  Cheque Date:" (dd/MM/yyyy).
QString journalParticularsSql(const QString& accountColumn);

enum class DayBookView { Date, Detail };

enum class DayBookKind { Opening = 0, Line = 1, Total = 9999990, Net = 9999991, Separator = 9999992 };

struct DayBookRow {
    DayBookKind kind = DayBookKind::Line;
    QString drCr;
    QString tranMode;
    int groupId = 0;
    QDate day;
    QString particulars;
    std::optional<Money> credit, debit; // absent on separators
    int tranNo = 0;
};

// Per day of the period with lines: the opening, the lines, TOTAL, NET and a separator row.
QList<DayBookRow> dayBook(QSqlDatabase db, const QDate& from, const QDate& to, DayBookView view,
                          const CashBookFilter& filter, int studyYearId);

// Writes the rows into the connection's work table TempDayBookRpt in one insert.
void writeDayBookTable(QSqlDatabase db, const QList<DayBookRow>& rows);
// The grid's select of TempDayBookRpt for a view.
QString dayBookGridSql(DayBookView view);

// One statement: the account's opening at From (openings of all units and postings before From;
// a debit balance in Debit), then its lines From..To per number, date, contra account, narration,
// cheque and kind. Columns "SNo", "Tranmode", "BillNo", "BillDate", "TranDate", "Particulars",
// "Credit", "Debit".
BoundStatement ledgerStatement(const QString& acctId, const QDate& from, const QDate& to, int studyYearId);

// The net of a report's Credit and Debit totals: "Net Balance" amounts (one side non-zero).
struct NetBalance {
    Money credit;
    Money debit;
};
NetBalance netBalance(Money creditTotal, Money debitTotal);

// Runs fn in one repeatable-read transaction of the main connection (a View's reads see one state).
void readConsistently(QSqlDatabase db, const std::function<void()>& fn);

} // namespace vx::accounts
