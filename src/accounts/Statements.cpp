/*
 * Turns account figures into the income and expenditure statement and the balance sheet, and
 * stores either in a work table for the grid. Accounts of ledger T and P feed incomeExpenditure
 * and those of B feed balanceSheet, which takes its net result from incomeExpenditure over the
 * same figures. In both, kind, display order and style together decide where a row stands: style 1
 * is a heading, 5 an account, 10 a total and 11 a balance. The write functions keep that order in
 * columns that the grid selects sort by, so a writer must run before its select is used.
 */
#include "accounts/Statements.h"

#include "accounts/LiveRows.h"
#include "db/Sql.h"
#include "db/WorkTable.h"

#include <QMap>
#include <algorithm>

namespace vx::accounts {

namespace {

// Puts the net on one side and leaves the other absent, so it shows as empty and not as 0. Credit
// 300 and debit 500 give an absent credit and a debit of 200; equal sides give a credit of 0 and
// an absent debit.
OptionalPair netted(const MoneyPair& p)
{
    const Money d = p.credit - p.debit;
    if (d >= Money())
        return {d, std::nullopt};
    return {std::nullopt, -d};
}

// Each side the excess of the larger (0 on the other).
OptionalPair excess(const OptionalPair& p)
{
    // Unlike netted, both sides are always present: 300 against 120 gives 180 and 0, and equal
    // sides give 0 and 0.
    const Money d = p.credit.value_or(Money()) - p.debit.value_or(Money());
    return {d > Money() ? d : Money(), d < Money() ? -d : Money()};
}

OptionalPair plus(const OptionalPair& a, const OptionalPair& b)
{
    // An absent side counts as 0 and the result has both sides set. Where a total should stay
    // empty, addNullable is used instead.
    return {a.credit.value_or(Money()) + b.credit.value_or(Money()), a.debit.value_or(Money()) + b.debit.value_or(Money())};
}

bool isEmpty(const OptionalPair& p) { return p.credit.value_or(Money()) == Money() && p.debit.value_or(Money()) == Money(); }

// Sums that stay NULL while every member is NULL.
std::optional<Money> addNullable(const std::optional<Money>& a, const std::optional<Money>& b)
{
    // Two absent values stay absent, while an absent one and 40 give 40.
    if (!a)
        return b;
    if (!b)
        return a;
    return *a + *b;
}

const QString kAccountIndent = QStringLiteral("     ");

// The lines of one block (kind) from the accounts of one ledger class, merged per group display
// order, group name and account name, each pair netted.
QList<PLRow> blockLines(const QList<AccountFigures>& figures, const QString& ledger, int kind)
{
    struct Sums {
        MoneyPair opening, trans;
    };
    // The key is in upper case, so accounts called Fees and FEES in one group become one line. The
    // map also hands the lines out sorted by display order, group and account name.
    QMap<std::tuple<int, QString, QString>, Sums> merged;
    for (const AccountFigures& f : figures) {
        // This test must come before displayOrder is dereferenced below, as an account without a
        // group need not have one.
        if (!f.hasGroup() || f.ledger != ledger)
            continue;
        Sums& s = merged[{*f.displayOrder, f.groupName.toUpper(), (f.name.isEmpty() ? f.acctId : f.name).toUpper()}];
        s.opening = s.opening + f.opening;
        s.trans = s.trans + f.range;
        Q_UNUSED(s);
    }
    // keep the names as stored: the first account of each merged line names it
    QMap<std::tuple<int, QString, QString>, std::pair<QString, QString>> names;
    for (const AccountFigures& f : figures) {
        if (!f.hasGroup() || f.ledger != ledger)
            continue;
        const auto key = std::make_tuple(*f.displayOrder, f.groupName.toUpper(), (f.name.isEmpty() ? f.acctId : f.name).toUpper());
        // Later accounts with the same key add to the sums but do not change the name shown.
        if (!names.contains(key))
            names.insert(key, {f.groupName, f.name.isEmpty() ? f.acctId : f.name});
    }
    QList<PLRow> rows;
    for (auto it = merged.cbegin(); it != merged.cend(); ++it) {
        PLRow r;
        r.kind = kind;
        r.displayOrder = std::get<0>(it.key());
        r.groupName = names.value(it.key()).first;
        r.particulars = names.value(it.key()).second;
        // Each pair is netted from the raw sums on its own. An opening credit of 100 and a period
        // debit of 300 show as 100 credit and 300 debit, and the cumulative as 200 debit.
        r.opening = netted(it->opening);
        r.trans = netted(it->trans);
        r.cumulative = netted(it->opening + it->trans);
        r.style = 5;
        rows << r;
    }
    return rows;
}

// Makes a profit or loss line from a line of totals. The three pairs are netted separately, but
// one caption serves them all: the period's movement decides it in the OnlyTransaction view, the
// cumulative pair otherwise. Equal sides take the loss caption.
PLRow resultLine(int kind, const PLRow& from, StatementView view, const QString& profit, const QString& loss)
{
    PLRow r;
    r.kind = kind;
    r.displayOrder = 100;
    r.opening = excess(from.opening);
    r.trans = excess(from.trans);
    r.cumulative = excess(from.cumulative);
    const OptionalPair& deciding = view == StatementView::OnlyTransaction ? from.trans : from.cumulative;
    r.particulars = deciding.credit.value_or(Money()) > deciding.debit.value_or(Money()) ? profit : loss;
    return r;
}

PLRow sumLine(int kind, const QList<PLRow>& rows)
{
    PLRow s;
    s.kind = kind;
    s.displayOrder = 100;
    // Starting from 0 gives both sides a value even when there are no rows to add.
    s.opening = s.trans = s.cumulative = OptionalPair{Money(), Money()};
    for (const PLRow& r : rows) {
        s.opening = plus(s.opening, r.opening);
        s.trans = plus(s.trans, r.trans);
        s.cumulative = plus(s.cumulative, r.cumulative);
    }
    return s;
}

} // namespace

// Builds the statement in blocks. Trading accounts with credits of 1000 and debits of 700 give a
// NET line of 1000 and 700 and a gross profit of 300. That 300 joins the P accounts, so with
// expenses of 120 the sum line shows 300 and 120 and the last line a net profit of 180. Headings,
// group totals and balances are made afterwards from the finished rows, and a final sort puts them
// in place.
QList<PLRow> incomeExpenditure(const QList<AccountFigures>& figures, StatementView view)
{
    QList<PLRow> rows;
    const QList<PLRow> trading = blockLines(figures, QStringLiteral("T"), 1);
    rows << trading;
    PLRow net = sumLine(2, trading);
    net.particulars = QStringLiteral("NET");
    const PLRow gross = resultLine(3, net, view, QStringLiteral("G R O S S  P R O F I T"), QStringLiteral("G R O S S  L O S S"));
    const auto allEmpty = [](const PLRow& r) { return isEmpty(r.opening) && isEmpty(r.trans) && isEmpty(r.cumulative); };
    QList<PLRow> toSum;
    if (!allEmpty(net))
        rows << net;
    // Trading sides of 500 and 500 in every column keep the NET line but drop the gross line,
    // whose sides are all 0. Leaving it out of toSum changes no sum.
    if (!allEmpty(gross)) {
        rows << gross;
        toSum << gross;
    }
    const QList<PLRow> pl = blockLines(figures, QStringLiteral("P"), 4);
    rows << pl;
    toSum << pl;
    const PLRow sum = sumLine(7, toSum);
    // These two lines are added even when there are no accounts, so balanceSheet can count on
    // finding kind 8.
    rows << sum << resultLine(8, sum, view, QStringLiteral("N E T  P R O F I T"), QStringLiteral("N E T  L O S S"));

    // group totals, balances and headings per block, display order and group name
    QList<PLRow> extra;
    QMap<std::tuple<int, int, QString>, PLRow> totals;
    QList<std::tuple<int, int, QString>> order;
    for (const PLRow& r : rows) {
        // The net, gross, sum and result lines carry no group name and so get no heading or total.
        if (r.groupName.isEmpty())
            continue;
        const auto key = std::make_tuple(r.kind, r.displayOrder, r.groupName.toUpper());
        if (!totals.contains(key)) {
            PLRow t;
            t.kind = r.kind;
            t.displayOrder = r.displayOrder;
            t.particulars = QStringLiteral("Total For ") + r.groupName;
            t.style = 10;
            // The cumulative pair is left absent on purpose: addNullable below then keeps a side
            // empty when no account of the group has an amount there.
            t.opening = t.trans = OptionalPair{Money(), Money()};
            totals.insert(key, t);
            order << key;
            PLRow h;
            h.kind = r.kind;
            h.displayOrder = r.displayOrder;
            h.particulars = r.groupName;
            h.style = 1;
            extra << h;
        }
        PLRow& t = totals[key];
        t.opening = plus(t.opening, r.opening);
        t.trans = plus(t.trans, r.trans);
        t.cumulative = {addNullable(t.cumulative.credit, r.cumulative.credit), addNullable(t.cumulative.debit, r.cumulative.debit)};
    }
    for (const auto& key : order) {
        const PLRow& t = totals[key];
        extra << t;
        // A balance line only tells something new when both sides have an amount: a total of 500
        // and 200 is followed by a balance of 300 and 0.
        if (t.cumulative.credit.value_or(Money()) != Money() && t.cumulative.debit.value_or(Money()) != Money()) {
            PLRow b = t;
            b.style = 11;
            b.particulars = QStringLiteral("Balance For");
            const auto side = [](const OptionalPair& p) {
                const Money d = p.credit.value_or(Money()) - p.debit.value_or(Money());
                return OptionalPair{d > Money() ? d : Money(), d <= Money() ? -d : Money()};
            };
            b.opening = side(t.opening);
            b.trans = side(t.trans);
            b.cumulative = side(t.cumulative);
            extra << b;
        }
    }
    for (PLRow& r : rows) {
        // Only account lines have groupName set; headings and totals carry the name in particulars
        // and stay unindented.
        if (!r.groupName.isEmpty())
            r.particulars = kAccountIndent + r.particulars;
    }
    rows << extra;
    // Within a kind and display order, style puts the heading before the accounts, then the total,
    // then the balance. plSheetGridSql sorts by the same four keys in the same order, so a change
    // here has to be made there as well.
    std::stable_sort(rows.begin(), rows.end(), [](const PLRow& a, const PLRow& b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (a.displayOrder != b.displayOrder)
            return a.displayOrder < b.displayOrder;
        if (a.style != b.style)
            return a.style < b.style;
        return a.particulars.compare(b.particulars, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

QList<PLRow> incomeExpenditure(QSqlDatabase db, const QDate& from, const QDate& to, StatementView view, int studyYearId)
{
    return incomeExpenditure(accountFigures(db, from, to, studyYearId), view);
}

// Lists the accounts of ledger B with their groups, then the net result and the final total. Each
// account shows its opening plus the movement up to asOn on one side. The rows are collected in no
// particular order and the sort at the end arranges them, so each row needs its displayOrder,
// groupId, kind and style set.
QList<BalanceRow> balanceSheet(QSqlDatabase db, const QDate& asOn, const QDate& yearFrom, int studyYearId)
{
    // A start that is invalid or not before asOn is replaced by asOn, so the period never runs
    // backwards.
    const QDate from = yearFrom.isValid() && yearFrom < asOn ? yearFrom : asOn;
    const QList<AccountFigures> figures = accountFigures(db, from, asOn, studyYearId);
    QList<BalanceRow> lines;
    struct Group {
        BalanceRow heading, total;
        // Counts the accounts that are shown, which are those with a balance other than 0.
        int lines = 0;
    };
    QMap<std::pair<int, int>, Group> groups;
    Money finalCredit, finalDebit;
    for (const AccountFigures& f : figures) {
        if (!f.hasGroup() || f.ledger != QLatin1String("B"))
            continue;
        const MoneyPair all = f.opening + f.range;
        const Money balance = all.credit - all.debit;
        BalanceRow r;
        r.kind = 1;
        r.displayOrder = *f.displayOrder;
        r.groupId = *f.groupId;
        r.groupName = f.groupName;
        r.particulars = f.name.isEmpty() ? f.acctId : f.name;
        r.credit = balance > Money() ? balance : Money();
        r.debit = balance < Money() ? -balance : Money();
        r.style = 5;
        const auto key = std::make_pair(r.displayOrder, r.groupId);
        if (!groups.contains(key)) {
            Group g;
            g.heading.kind = 1;
            g.heading.displayOrder = r.displayOrder;
            g.heading.groupId = r.groupId;
            g.heading.particulars = f.groupName;
            g.heading.style = 1;
            g.total.kind = 2;
            g.total.displayOrder = r.displayOrder;
            g.total.groupId = r.groupId;
            g.total.particulars = QStringLiteral("Total For ") + f.groupName;
            // Both sides must hold a value here, because the additions below dereference them.
            g.total.credit = g.total.debit = Money();
            g.total.style = 10;
            groups.insert(key, g);
        }
        Group& g = groups[key];
        *g.total.credit += *r.credit;
        *g.total.debit += *r.debit;
        // The final totals add up the accounts' own sides and not the netted groups: accounts of
        // 500 credit and 200 debit add 500 and 200, though their group's net is 300.
        finalCredit += *r.credit;
        finalDebit += *r.debit;
        // An account at 0 gets no line, but its group is already in the map by now, hence the
        // check for groups without lines further down.
        if (balance == Money())
            continue;
        ++g.lines;
        lines << r;
    }
    for (const Group& g : std::as_const(groups)) {
        if (g.lines == 0)
            continue;
        lines << g.heading << g.total;
        // As in the other statement, the net line appears only when both sides of the group total
        // have an amount.
        if (*g.total.credit != Money() && *g.total.debit != Money()) {
            BalanceRow b = g.total;
            b.kind = 3;
            b.style = 11;
            b.particulars = QStringLiteral("Grand Total ");
            const Money d = *g.total.credit - *g.total.debit;
            b.credit = d > Money() ? d : Money();
            b.debit = d < Money() ? -d : Money();
            lines << b;
        }
    }
    // the net result: the statement's cumulative pair decides caption and side
    const QList<PLRow> pl = incomeExpenditure(figures, StatementView::AsOnDate);
    for (const PLRow& r : pl) {
        // Kind 8 is the net profit or loss. It was built with the AsOnDate view, so its caption
        // follows the cumulative pair, the same one whose amounts are used here.
        if (r.kind != 8)
            continue;
        BalanceRow n;
        n.kind = 130;
        // 9999 puts this row after the groups with lower display orders, and the 10000 of the
        // final total puts that last.
        n.displayOrder = 9999;
        n.groupId = 11;
        n.groupName = QStringLiteral("PROFIT & LOSS ACCOUNT");
        n.particulars = r.particulars;
        n.credit = r.cumulative.credit.value_or(Money());
        n.debit = r.cumulative.debit.value_or(Money());
        n.style = 5;
        finalCredit += *n.credit;
        finalDebit += *n.debit;
        // A result of 0 on both sides is left out; adding it to the totals above made no
        // difference.
        if (*n.credit != Money() || *n.debit != Money())
            lines << n;
    }
    BalanceRow total;
    total.kind = 135;
    total.displayOrder = 10000;
    total.groupId = 10000;
    total.particulars = QStringLiteral("Final Total");
    total.credit = finalCredit;
    total.debit = finalDebit;
    total.style = 13;
    lines << total;
    // Heading and accounts share kind 1 and are told apart by style; the total has kind 2 and the
    // net line kind 3. With groupId ahead of kind, groups with the same display order stay whole.
    std::stable_sort(lines.begin(), lines.end(), [](const BalanceRow& a, const BalanceRow& b) {
        if (a.displayOrder != b.displayOrder)
            return a.displayOrder < b.displayOrder;
        if (a.groupId != b.groupId)
            return a.groupId < b.groupId;
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (a.style != b.style)
            return a.style < b.style;
        return a.particulars.compare(b.particulars, Qt::CaseInsensitive) < 0;
    });
    return lines;
}

namespace {

// An absent side is stored as NULL, so the table keeps the difference between empty and 0.
QVariant moneyValue(const std::optional<Money>& m) { return m ? m->toVariant() : QVariant(); }

} // namespace

void writePLSheetTable(QSqlDatabase db, const QList<PLRow>& rows, const QDate& from, const QDate& to,
                       const QString& companyName)
{
    createWorkTable(db, QStringLiteral("TempPLSheetRpt"),
                    QStringLiteral("SNo int, DisplayOrder int, AcctGroupName cvarchar_50, Particulars citext, "
                                   "OpeningCredit numeric(38,2), OpeningDebit numeric(38,2), TransCredit numeric(38,2), "
                                   "TransDebit numeric(38,2), Credit numeric(38,2), Debit numeric(38,2), TotSNo int, "
                                   "companyName cvarchar_50, fromdate timestamp(0), Todate timestamp(0), ReportHead cvarchar_50"));
    QList<QVariantList> lines;
    // The order of these eleven values must match the array types in the insert below; kind goes
    // to SNo and style to TotSNo.
    for (const PLRow& r : rows)
        lines << QVariantList{r.kind, r.displayOrder, r.groupName, r.particulars, moneyValue(r.opening.credit),
                              moneyValue(r.opening.debit), moneyValue(r.trans.credit), moneyValue(r.trans.debit),
                              moneyValue(r.cumulative.credit), moneyValue(r.cumulative.debit), r.style};
    // The name and the two dates come first because their placeholders stand in the select list,
    // ahead of the arrays in unnest.
    const QVariantList values = QVariantList{companyName, from, to} + columnArrays(lines, 11);
    // The insert names no columns, so the select has to follow the table's column order exactly:
    // eleven from the arrays, then the name, the dates and the report title.
    execQuery(db,
              QStringLiteral("insert into TempPLSheetRpt select a, b, c, d, e, f, g, h, i, j, k, ?::text, ?::date, ?::date, "
                             "'Profit and Loss Report' from unnest(?::int[], ?::int[], ?::text[], ?::text[], ?::numeric[], "
                             "?::numeric[], ?::numeric[], ?::numeric[], ?::numeric[], ?::numeric[], ?::int[]) "
                             "as t(a, b, c, d, e, f, g, h, i, j, k)"),
              values);
}

QString plSheetGridSql()
{
    // The rows are sorted again because a table keeps no order of its own. Particulars is citext,
    // so its comparison ignores case like the one in incomeExpenditure.
    return QStringLiteral("select Particulars as \"Particulars\", OpeningCredit as \"OpeningCredit\", "
                          "OpeningDebit as \"OpeningDebit\", TransCredit as \"TransCredit\", TransDebit as \"TransDebit\", "
                          "Credit as \"Credit\", Debit as \"Debit\", TotSNo as \"TotSNo\" from TempPLSheetRpt "
                          "order by SNo, DisplayOrder, TotSNo, Particulars");
}

void writeBalanceSheetTable(QSqlDatabase db, const QList<BalanceRow>& rows)
{
    createWorkTable(db, QStringLiteral("TempBalSheetRpt"),
                    QStringLiteral("SNo int, DisplayOrder int, AcctGroupid int, AcctGroupName cvarchar_50, Particulars citext, "
                                   "Place text, Credit numeric(38,2), Debit numeric(38,2), TotSno int, Ord int, "
                                   "companyName cvarchar_50, fromdate timestamp(0), Todate timestamp(0), ReportHead cvarchar_50"));
    QList<QVariantList> lines;
    // Ord numbers the rows as balanceSheet sorted them, from 1 up, so the grid's select needs no
    // other sort key.
    int ord = 0;
    for (const BalanceRow& r : rows)
        lines << QVariantList{r.kind, r.displayOrder, r.groupId, r.groupName, r.particulars, moneyValue(r.credit),
                              moneyValue(r.debit), r.style, ++ord};
    // Place is filled with an empty text, and the company name, dates and report title are not
    // named here and stay NULL.
    execQuery(db,
              QStringLiteral("insert into TempBalSheetRpt (SNo, DisplayOrder, AcctGroupid, AcctGroupName, Particulars, Place, "
                             "Credit, Debit, TotSno, Ord) select a, b, c, d, e, '', f, g, h, i from unnest(?::int[], ?::int[], "
                             "?::int[], ?::text[], ?::text[], ?::numeric[], ?::numeric[], ?::int[], ?::int[]) "
                             "as t(a, b, c, d, e, f, g, h, i)"),
              columnArrays(lines, 9));
}

QString balanceSheetGridSql()
{
    return QStringLiteral("select Particulars as \"Particulars\", Place as \"Place\", Credit as \"Credit\", Debit as \"Debit\", "
                          "TotSno as \"TotSNo\" from TempBalSheetRpt order by Ord");
}

} // namespace vx::accounts
