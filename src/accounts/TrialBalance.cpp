/*
 * Adds up journal postings and openings per account in one query, then turns the sums into report
 * rows. accountFigures reads, trialBalanceRows nets, groups and sorts without touching the
 * database, and trialBalance chains the two. writeTrialBalanceTable copies the rows into
 * TempTrialBalance, which must happen before the select from trialBalanceGridSql runs on the same
 * connection. The report order exists twice, in reportOrder and in that select, and both must
 * change together.
 */
#include "accounts/TrialBalance.h"

#include "accounts/LiveRows.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/WorkTable.h"

#include <QHash>
#include <algorithm>

namespace vx::accounts {

// Moves the difference to the larger side: credit 500 and debit 200 give credit 300, credit 200
// and debit 500 give debit 300. Equal sides give a zero pair, so a netted zero can also mean
// postings that cancel out.
MoneyPair MoneyPair::net() const
{
    const Money d = credit - debit;
    if (d > Money())
        return {d, Money()};
    if (d < Money())
        return {Money(), -d};
    return {};
}

QList<AccountFigures> accountFigures(QSqlDatabase db, const QDate& from, const QDate& to, int studyYearId,
                                     const FigureOptions& options)
{
    // The fragment leaves its bracket open; each use below adds the account test and closes it.
    // The journal text begins with "and" because its query already has a where, while the openings
    // text brings its own.
    const QString outOfTb = QStringLiteral("exists (select 1 from AccountMaster as n where n.InTB = 'N' and ");
    const QString journalTb = options.trialBalanceOnly
        ? QStringLiteral(" and not ") + outOfTb + QStringLiteral("(n.Acctid = lj.AcctID or n.Acctid = lj.Contra))")
        : QString();
    const QString openingTb = options.trialBalanceOnly
        ? QStringLiteral(" where not ") + outOfTb + QStringLiteral("n.Acctid = lo.Acctid)")
        : QString();
    // The full join keeps accounts that have only openings or only postings. The distinct on takes
    // one AccountMaster row per Acctid, the one with the lowest AcctGroupid, so a duplicated
    // account cannot appear twice with its sums.
    const QString sql = QStringLiteral(
        "with j as (select AcctID as acct, "
        "sum(case when Trandate < ? and Trantype = 'C' then Amount else 0 end) as oc, "
        "sum(case when Trandate < ? and Trantype = 'D' then Amount else 0 end) as od, "
        "sum(case when Trandate >= ? and Trandate < ? and Trantype = 'C' then Amount else 0 end) as rc, "
        "sum(case when Trandate >= ? and Trandate < ? and Trantype = 'D' then Amount else 0 end) as rd "
        "from %1 as lj where Trandate < ?%3 group by AcctID), "
        "o as (select Acctid as acct, sum(Credit) as c, sum(Debit) as d from %2 as lo%4 group by Acctid), "
        "a as (select coalesce(j.acct, o.acct) as acct, coalesce(j.oc, 0) + coalesce(o.c, 0) as oc, "
        "coalesce(j.od, 0) + coalesce(o.d, 0) as od, coalesce(j.rc, 0) as rc, coalesce(j.rd, 0) as rd "
        "from j full join o on o.acct = j.acct) "
        "select a.acct, m.AcctName, m.AcctGroupid, g.AcctGroupName, g.displayOrder, upper(g.GroupLedger), "
        "a.oc, a.od, a.rc, a.rd from a "
        "left join (select distinct on (Acctid) Acctid, AcctName, AcctGroupid from AccountMaster "
        "order by Acctid, AcctGroupid) m on m.Acctid = a.acct "
        "left join AccountGroup g on g.AcctGroupid = m.AcctGroupid")
                            .arg(liveJournal(), liveOpenings(), journalTb, openingTb);
    // dates compare the stored timestamps: before From, From up to the day after To
    const QDate after = to.addDays(1);
    // The values follow the order of the question marks in the finished text, where the two
    // inserted sources each hold one for the study year. The row limit is the later date: with
    // From 10 April and To 5 April, after is 6 April, yet the opening sums still need postings up
    // to 10 April.
    QSqlQuery q = execQuery(db, sql, {from, from, from, after, from, after, studyYearId, std::max(from, after), studyYearId});
    QList<AccountFigures> out;
    while (nextRow(q)) {
        AccountFigures f;
        f.acctId = q.value(0).toString();
        f.name = q.value(1).toString();
        if (!q.value(2).isNull())
            f.groupId = q.value(2).toInt();
        // Any filled group column proves that the group exists. A NULL display order then becomes
        // 0 instead of staying absent, because hasGroup looks at displayOrder alone.
        if (!q.value(3).isNull() || !q.value(4).isNull() || !q.value(5).isNull()) {
            f.groupName = q.value(3).toString();
            f.displayOrder = q.value(4).toInt();
            f.ledger = q.value(5).toString();
        }
        f.opening = {Money::fromVariant(q.value(6)), Money::fromVariant(q.value(7))};
        f.range = {Money::fromVariant(q.value(8)), Money::fromVariant(q.value(9))};
        out << f;
    }
    return out;
}

namespace {

const QString kIndent = QStringLiteral("      ");

// Report order: display order and group (ungrouped first), order class, row kind, particulars.
bool reportOrder(const TrialRow& a, const TrialRow& b)
{
    if (a.displayOrder != b.displayOrder)
        return a.displayOrder < b.displayOrder; // nullopt sorts first
    if (a.groupId != b.groupId)
        return a.groupId < b.groupId;
    if (a.sno != b.sno)
        return a.sno < b.sno;
    // Heading and accounts share sno 1, so the kind (1 before 5) puts the heading on top.
    if (a.kind != b.kind)
        return a.kind < b.kind;
    return a.particulars.compare(b.particulars, Qt::CaseInsensitive) < 0;
}

// Reads the pairs unchecked, so it may be given account rows only. Opening credit 100 with range
// debit 100 closes at zero: AsOnDate hides that account, All shows it.
bool shownInView(const TrialRow& r, TrialView view)
{
    switch (view) {
    case TrialView::OnlyTransaction:
        return !r.range->isZero();
    case TrialView::AsOnDate:
        return !r.closing->isZero();
    case TrialView::All:
        break;
    }
    return !r.opening->isZero() || !r.range->isZero();
}

} // namespace

QList<TrialRow> trialBalanceRows(const QList<AccountFigures>& figures, TrialView view)
{
    QList<TrialRow> accounts;
    struct Group {
        TrialRow heading, total;
        int accounts = 0;
    };
    QList<int> groupOrder;
    QHash<int, Group> groups;
    std::optional<MoneyPair> finalOpening, finalRange, finalClosing;
    const auto add = [](std::optional<MoneyPair>& sum, const MoneyPair& p) { sum = sum.value_or(MoneyPair{}) + p; };

    for (const AccountFigures& f : figures) {
        TrialRow r;
        r.kind = TrialKind::Account;
        r.sno = 1;
        r.acctId = f.acctId;
        r.groupId = f.groupId;
        r.displayOrder = f.displayOrder;
        r.groupName = f.groupName;
        r.particulars = kIndent + (f.name.isEmpty() ? f.acctId : f.name);
        r.opening = f.opening.net();
        r.range = f.range.net();
        // Opening credit 300 and range debit 350 add up to a pair of 300 and 350, which nets to
        // debit 50.
        r.closing = (*r.opening + *r.range).net();
        add(finalOpening, *r.opening);
        add(finalRange, *r.range);
        add(finalClosing, *r.closing);
        if (f.hasGroup()) {
            const int id = *f.groupId;
            if (!groups.contains(id)) {
                Group g;
                g.heading.kind = TrialKind::Heading;
                g.heading.sno = 1;
                g.heading.groupId = id;
                g.heading.displayOrder = f.displayOrder;
                g.heading.particulars = f.groupName;
                g.total.kind = TrialKind::GroupTotal;
                g.total.sno = 2;
                g.total.groupId = id;
                g.total.displayOrder = f.displayOrder;
                g.total.particulars = QStringLiteral("Total For ") + f.groupName;
                // The additions below dereference these pairs, so they must start as zero; the
                // heading's pairs stay absent.
                g.total.opening = g.total.range = g.total.closing = MoneyPair{};
                groups.insert(id, g);
                groupOrder << id;
            }
            Group& g = groups[id];
            *g.total.opening = *g.total.opening + *r.opening;
            *g.total.range = *g.total.range + *r.range;
            *g.total.closing = *g.total.closing + *r.closing;
        }
        // accounts without any figure take no part
        if (r.opening->isZero() && r.range->isZero())
            continue;
        // Counted before the view is applied, so a group keeps its heading and full total even
        // when the view hides its accounts.
        if (f.hasGroup())
            ++groups[*f.groupId].accounts;
        accounts << r;
    }

    QList<TrialRow> rows;
    for (int id : groupOrder) {
        const Group& g = groups[id];
        if (g.accounts == 0)
            continue;
        rows << g.heading << g.total;
        // The range alone decides whether a balance row follows. A range total of credit 900 and
        // debit 400 gives one with credit 500; a total with one side at zero gives none.
        if (g.total.range->credit != Money() && g.total.range->debit != Money()) {
            TrialRow b = g.total;
            b.kind = TrialKind::GroupBalance;
            b.sno = 3;
            b.particulars = QStringLiteral("Grand Total ");
            b.opening = b.opening->net();
            b.range = b.range->net();
            b.closing = b.closing->net();
            rows << b;
        }
    }
    for (const TrialRow& r : accounts) {
        if (shownInView(r, view))
            rows << r;
    }
    // Display order 10000 puts this row last as long as groups use smaller numbers. Its pairs are
    // absent only when figures is empty, since even an account with zero amounts sets them.
    TrialRow total;
    total.kind = TrialKind::FinalTotal;
    total.sno = 125;
    total.displayOrder = 10000;
    total.groupId = 10000;
    total.particulars = QStringLiteral("Final Total");
    total.opening = finalOpening;
    total.range = finalRange;
    total.closing = finalClosing;
    rows << total;
    std::stable_sort(rows.begin(), rows.end(), reportOrder);
    return rows;
}

QList<TrialRow> trialBalance(QSqlDatabase db, const QDate& from, const QDate& to, TrialView view, int studyYearId)
{
    return trialBalanceRows(accountFigures(db, from, to, studyYearId), view);
}

namespace {

QVariant sideValue(const std::optional<MoneyPair>& p, bool credit)
{
    if (!p)
        return QVariant();
    return (credit ? p->credit : p->debit).toVariant();
}

} // namespace

void writeTrialBalanceTable(QSqlDatabase db, const QList<TrialRow>& rows)
{
    createWorkTable(db, QStringLiteral("TempTrialBalance"),
                    QStringLiteral("SNo int, DisplayOrder int, AcctGroupid int, AcctGroupName cvarchar_50, "
                                   "Particulars citext, OpeningCredit numeric(17,2), OpeningDebit numeric(17,2), "
                                   "Credit numeric(17,2), Debit numeric(17,2), TotSno int, ClosingCredit numeric(17,2), "
                                   "ClosingDebit numeric(17,2), companyName cvarchar_50, fromdate timestamp(0), "
                                   "Todate timestamp(0), ReportHead cvarchar_50"));
    // One statement: the columns travel as bound array texts.
    const auto num = [](const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); };
    // Each inner list must keep the order of the insert's columns and casts, and its length must
    // match the 12 passed to columnArrays. TotSno receives the row kind.
    QList<QVariantList> values;
    for (const TrialRow& r : rows)
        values << QVariantList{r.sno, num(r.displayOrder), num(r.groupId), r.groupName, r.particulars,
                               sideValue(r.opening, true), sideValue(r.opening, false), sideValue(r.range, true),
                               sideValue(r.range, false), static_cast<int>(r.kind), sideValue(r.closing, true),
                               sideValue(r.closing, false)};
    // unnest pairs the arrays by position, so the nth elements together make row n. Columns not
    // named here, such as companyName and fromdate, are left NULL.
    execQuery(db,
              QStringLiteral("insert into TempTrialBalance (SNo, DisplayOrder, AcctGroupid, AcctGroupName, Particulars, "
                             "OpeningCredit, OpeningDebit, Credit, Debit, TotSno, ClosingCredit, ClosingDebit) "
                             "select * from unnest(?::int[], ?::int[], ?::int[], ?::text[], ?::text[], ?::numeric[], "
                             "?::numeric[], ?::numeric[], ?::numeric[], ?::int[], ?::numeric[], ?::numeric[])"),
              columnArrays(values, 12));
}

QString trialBalanceGridSql()
{
    // PostgreSQL puts NULL last in ascending order by default; nulls first matches the way nullopt
    // sorts in reportOrder.
    return QStringLiteral("select Particulars as \"Particulars\", OpeningCredit as \"OpeningCredit\", "
                          "OpeningDebit as \"OpeningDebit\", Credit as \"Credit\", Debit as \"Debit\", "
                          "ClosingCredit as \"ClosingCredit\", ClosingDebit as \"ClosingDebit\", TotSno as \"TotSno\" "
                          "from TempTrialBalance order by DisplayOrder nulls first, AcctGroupid nulls first, SNo, TotSno, "
                          "Particulars");
}

} // namespace vx::accounts
