/*
 * Builds the year's ledger of every account except CASH and stores it in two work tables for the
 * report. One query gives the accounts with their openings, a second the grouped postings; both
 * are matched in memory by upper-cased account id. The accounts are sorted first, and the lines
 * are then appended account by account, so the order of the accounts decides that of the lines.
 * The table writer keeps this order and numbers the lines by it.
 */
#include "accounts/AllLedger.h"

#include "accounts/LiveRows.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/WorkTable.h"

#include <QHash>
#include <algorithm>

namespace vx::accounts {

// Runs two queries, so accounts and lines are sure to show the same state only when the caller
// holds one snapshot, as readConsistently does. A posting whose account the first query did not
// return gets no line.
AllLedger allLedger(QSqlDatabase db, int studyYearId)
{
    AllLedger out;
    QHash<QString, std::pair<Money, Money>> openings; // account (upper case) -> credit, debit
    // The full join keeps accounts that have only postings or only openings. Postings of 500 and
    // 200 with an opening credit of 100 and debit of 40 give an amount of 760, as postings are
    // added whatever their side. "distinct on" takes one master row per id, the one with the
    // lowest group, so a repeated id cannot double an account. The left joins keep accounts
    // without a master row or group. Each of the two embedded row sources takes one year value.
    QSqlQuery a = execQuery(
        db,
        QStringLiteral("with j as (select AcctID as acct, sum(Amount) as amt from %1 as lj group by AcctID), "
                       "o as (select Acctid as acct, sum(Credit - Debit) as amt, sum(Credit) as c, sum(Debit) as d "
                       "from %2 as lo group by Acctid), "
                       "a as (select coalesce(j.acct, o.acct) as acct, coalesce(j.amt, 0) + coalesce(o.amt, 0) as amt, "
                       "o.c, o.d from j full join o on o.acct = j.acct) "
                       "select a.acct, m.AcctName, g.displayOrder, m.AcctGroupid, g.AcctGroupName, a.amt, a.c, a.d from a "
                       "left join (select distinct on (Acctid) Acctid, AcctName, AcctGroupid from AccountMaster "
                       "order by Acctid, AcctGroupid) m on m.Acctid = a.acct "
                       "left join AccountGroup g on g.AcctGroupid = m.AcctGroupid where a.acct is distinct from 'CASH'")
            .arg(liveJournal(), liveOpenings()),
        {studyYearId, studyYearId});
    while (nextRow(a)) {
        AllLedgerAccount acc;
        acc.acctId = a.value(0).toString();
        acc.name = a.value(1).toString();
        if (!a.value(2).isNull())
            acc.displayOrder = a.value(2).toInt();
        if (!a.value(3).isNull())
            acc.groupId = a.value(3).toInt();
        acc.groupName = a.value(4).toString();
        acc.amount = Money::fromVariant(a.value(5));
        // Null here means there were no opening sums, so no opening line follows. Openings that
        // sum to zero are not null and still get their line.
        if (!a.value(6).isNull())
            openings.insert(acc.acctId.toUpper(), {Money::fromVariant(a.value(6)), Money::fromVariant(a.value(7))});
        out.accounts << acc;
    }
    // Accounts without a display order come first, since an empty optional compares less than any
    // number. Equal orders fall back to name, then id, both without regard to letter case.
    std::stable_sort(out.accounts.begin(), out.accounts.end(), [](const AllLedgerAccount& x, const AllLedgerAccount& y) {
        if (x.displayOrder != y.displayOrder)
            return x.displayOrder < y.displayOrder;
        if (const int c = x.name.compare(y.name, Qt::CaseInsensitive))
            return c < 0;
        return x.acctId.compare(y.acctId, Qt::CaseInsensitive) < 0;
    });

    QHash<QString, QList<AllLedgerLine>> byAccount;
    // Trantype is not in the grouping: a credit of 100 and a debit of 30 that agree in all grouped
    // columns become one line holding both amounts. A missing contra name becomes empty text. The
    // rows come by day over all accounts, and appending them per account keeps that day order
    // within each.
    QSqlQuery l = execQuery(
        db,
        QStringLiteral("select j.AcctID, coalesce((select m.AcctName from AccountMaster m where m.Acctid = j.Contra "
                       "order by m.AcctName limit 1)::text, '') as detail, j.TranDay, j.AcctranNo, j.ChequeNo, j.ChqDate, "
                       "j.Narration, coalesce(sum(case when j.Trantype = 'C' then j.Amount end), 0), "
                       "coalesce(sum(case when j.Trantype = 'D' then j.Amount end), 0) from %1 as j "
                       "where j.AcctID is distinct from 'CASH' "
                       "group by j.AcctID, detail, j.TranDay, j.AcctranNo, j.ChequeNo, j.ChqDate, j.Narration "
                       "order by j.TranDay, j.AcctranNo, detail, j.Narration, j.ChequeNo")
            .arg(liveJournal()),
        {studyYearId});
    while (nextRow(l)) {
        AllLedgerLine line;
        line.acctId = l.value(0).toString();
        line.detail = l.value(1).toString();
        line.billDate = l.value(2).toDate();
        // Column 3, AcctranNo, is passed over: it only keeps postings apart and orders them within
        // the day.
        line.chequeNo = l.value(4).toString();
        line.chequeDate = l.value(5).toDate();
        line.narration = l.value(6).toString();
        line.credit = Money::fromVariant(l.value(7));
        line.debit = Money::fromVariant(l.value(8));
        // A line holding both sides counts as "Cr" as soon as its credit is above zero.
        line.tranMode = line.credit > Money() ? QStringLiteral("Cr") : QStringLiteral("Db");
        byAccount[line.acctId.toUpper()] << line;
    }
    for (const AllLedgerAccount& acc : std::as_const(out.accounts)) {
        const QString key = acc.acctId.toUpper();
        if (openings.contains(key)) {
            AllLedgerLine open;
            open.acctId = acc.acctId;
            open.detail = open.narration = QStringLiteral("Opening Balance");
            open.credit = openings[key].first;
            open.debit = openings[key].second;
            open.tranMode = open.credit > Money() ? QStringLiteral("Cr") : QStringLiteral("Db");
            out.lines << open;
        }
        // An account with openings only finds an empty list here and adds nothing more.
        for (AllLedgerLine& line : byAccount[key]) {
            // The match ignores letter case, so the line takes over the account's spelling and
            // both carry the same id.
            line.acctId = acc.acctId;
            out.lines << line;
        }
    }
    return out;
}

void writeAllLedgerTables(QSqlDatabase db, const AllLedger& ledger, const QString& companyName, const QDate& from,
                          const QDate& to)
{
    createWorkTable(db, QStringLiteral("TempAccFinal"),
                    QStringLiteral("DisplayOrder int, AcctGroupid int, Acctid cvarchar_7, AcctGroupName cvarchar_50, "
                                   "Particulars cvarchar_50, Amount numeric(17,2)"));
    createWorkTable(db, QStringLiteral("TempAccFinalView"),
                    QStringLiteral("Acctid cvarchar_10, AcctName cvarchar_50, Displayorder int, AcctGroupid int, "
                                   "AcctGroupName cvarchar_50, CompanyName cvarchar_50, FromDate timestamp(0), "
                                   "Todate timestamp(0), BillDate timestamp(0), Tranmode cvarchar_2, Detail citext, "
                                   "Credit numeric(17,2), Debit numeric(17,2), ChequeNo cvarchar_50, ChequeDate timestamp(0), "
                                   "Narration1 citext, CreditName cvarchar_100, DebitName cvarchar_100, Accfinalno int"));
    // An absent number or an invalid date, such as the opening line's bill date, is stored as
    // null.
    const auto num = [](const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); };
    const auto day = [](const QDate& d) { return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(); };
    QList<QVariantList> accounts;
    // Holds pointers into ledger.accounts, which stay valid because the list is not changed while
    // they are in use.
    QHash<QString, const AllLedgerAccount*> byId;
    for (const AllLedgerAccount& a : ledger.accounts) {
        // The values follow the column order of TempAccFinal, since the insert selects * without
        // naming columns; the account's name goes into Particulars.
        accounts << QVariantList{num(a.displayOrder), num(a.groupId), a.acctId, a.groupName, a.name, a.amount.toVariant()};
        byId.insert(a.acctId.toUpper(), &a);
    }
    // Binds one array per column and lets unnest turn them back into rows, so a single statement
    // inserts them all. The 6 must equal the number of values per row and of arrays in the SQL.
    execQuery(db,
              QStringLiteral("insert into TempAccFinal select * from unnest(?::int[], ?::int[], ?::text[], ?::text[], "
                             "?::text[], ?::numeric[])"),
              columnArrays(accounts, 6));

    QList<QVariantList> lines;
    int no = 0;
    for (const AllLedgerLine& l : ledger.lines) {
        const AllLedgerAccount* a = byId.value(l.acctId.toUpper());
        // Skipped before the number is raised, so Accfinalno has no gaps: of three lines with the
        // second unmatched, the others get 1 and 2.
        if (!a)
            continue;
        lines << QVariantList{l.acctId, a->name, num(a->displayOrder), num(a->groupId), a->groupName, day(l.billDate),
                              l.tranMode, l.detail, l.credit.toVariant(), l.debit.toVariant(),
                              l.chequeNo.isEmpty() ? QVariant() : QVariant(l.chequeNo), day(l.chequeDate), l.narration, ++no};
    }
    // The company and the two dates come first because their placeholders stand in the select
    // list, ahead of the arrays; they repeat on every row. The 14 arrays match the names a to n,
    // with the running number last.
    const QVariantList values = QVariantList{companyName, from, to} + columnArrays(lines, 14);
    execQuery(db,
              QStringLiteral("insert into TempAccFinalView (CompanyName, FromDate, Todate, Acctid, AcctName, Displayorder, "
                             "AcctGroupid, AcctGroupName, BillDate, Tranmode, Detail, Credit, Debit, ChequeNo, ChequeDate, "
                             "Narration1, Accfinalno) select ?::text, ?::date, ?::date, a, b, c, d, e, f, g, h, i, j, k, l, m, n "
                             "from unnest(?::text[], ?::text[], ?::int[], ?::int[], ?::text[], ?::date[], ?::text[], ?::text[], "
                             "?::numeric[], ?::numeric[], ?::text[], ?::date[], ?::text[], ?::int[]) "
                             "as t(a, b, c, d, e, f, g, h, i, j, k, l, m, n)"),
              values);
}

} // namespace vx::accounts
