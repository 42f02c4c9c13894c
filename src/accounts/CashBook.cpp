/*
 * Builds the cash summary, the day book and the ledger of one account from openings and journal
 * rows. Cash balances come from the rows of account 'CASH', while the printed lines come from the
 * rows of the other accounts, where a credit stands for money coming into cash. The summary and
 * the ledger are returned as SQL with its values; the day book is assembled here row by row,
 * stored by writeDayBookTable and read back in that order through dayBookGridSql. Values are bound
 * by position, so each list must follow the order of the question marks in the finished SQL,
 * including the year that each embedded openings or journal source takes.
 */
#include "accounts/CashBook.h"

#include "accounts/LiveRows.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/WorkTable.h"

#include <QMap>

namespace vx::accounts {

namespace {

// The line text: the account's name, narration, cheque number and date (columns of alias j).
QString particularsSql(const QString& accountColumn, bool withStudent = false)
{
    // Each part is guarded against null, because joining null to text in SQL would make the whole
    // line null. Account "Rent" with narration "March" and cheque 77 gives "Rent  March  Cheque
    // No:77".
    QString s = QStringLiteral("coalesce((select m.AcctName from AccountMaster m where m.Acctid = %1 order by m.AcctName "
                               "limit 1)::text, '') || case when coalesce(j.Narration, '') <> '' then '  ' || j.Narration "
                               "else '' end")
                    .arg(accountColumn);
    // Adds a question mark for the year in the middle of the select list; a caller asking for the
    // student must bind that value ahead of those of the from clause.
    if (withStudent)
        s += QStringLiteral(" || coalesce((select '  ' || e.StudentName || ' ' || c.StGroupDetName || ' ' || s.StGroupDetName "
                            "from StudentEduDet e join StGroupDet c on c.StGroupDetid = e.ClassID "
                            "join StGroupDet s on s.StGroupDetid = e.SectionID "
                            "where e.StudentNo = j.StudentNo and e.Studyyearid = ? limit 1), '')");
    s += QStringLiteral(" || case when j.ChequeNo is not null then '  Cheque No:' || j.ChequeNo else '' end"
                        " || case when j.ChqDate is not null then '  Cheque Date:' || to_char(j.ChqDate, 'DD/MM/YYYY') "
                        "else '' end");
    return s;
}

// A missing InTB counts as yes. Account and contra must both pass, so a row and its counterpart
// with the two exchanged are kept or dropped together.
const QString kInTrialBalance =
    QStringLiteral(" and j.AcctID in (select Acctid from AccountMaster where coalesce(InTB, 'Y') <> 'N')"
                   " and j.Contra in (select Acctid from AccountMaster where coalesce(InTB, 'Y') <> 'N')");

// Conditions (and their values) on openings, on 'CASH' journal rows and on report lines.
struct FilterSql {
    // Each list holds exactly the values for the question marks of its own condition, so the two
    // are always added together.
    QString opening, cash, line;
    QVariantList openingValues, cashValues, lineValues;
};

// A unit takes precedence, and trialBalanceOnly is then ignored. Cash rows are tested by their
// contra, since their own account is always 'CASH', and lines by their account. The trial balance
// filter leaves the openings unfiltered.
FilterSql filterSql(const CashBookFilter& f)
{
    FilterSql s;
    if (f.unitId) {
        s.opening = QStringLiteral(" and o.Companyid = ?");
        s.cash = QStringLiteral(" and j.Contra in (select Acctid from CompanyAccGroup where Companyid = ?)");
        s.line = QStringLiteral(" and j.AcctID in (select Acctid from CompanyAccGroup where Companyid = ?)");
        s.openingValues = s.cashValues = s.lineValues = {*f.unitId};
    } else if (f.trialBalanceOnly) {
        s.cash = s.line = kInTrialBalance;
    }
    return s;
}

// The cash opening: openings of 'CASH' and its journal rows before a day.
QString cashOpeningSql(const FilterSql& f)
{
    // The sums fall back to zero, so there is one row even without openings and the callers can
    // union it with the journal sums.
    return QStringLiteral("select coalesce(sum(o.Debit), 0) as d, coalesce(sum(o.Credit), 0) as c from %1 as o "
                          "where o.Acctid = 'CASH'%2")
        .arg(liveOpenings(), f.opening);
}

Money moneyAt(QSqlQuery& q, int col) { return Money::fromVariant(q.value(col)); }

} // namespace

// Leaves out the student part, so the text holds no question mark and needs no values.
QString journalParticularsSql(const QString& accountColumn)
{
    return particularsSql(accountColumn);
}

// An empty name means no unit filter, while an unknown name gives -1, which still filters, so that
// a mistyped unit does not show the figures of all units.
std::optional<int> dayBookUnit(QSqlDatabase db, const QString& unitName)
{
    if (unitName.trimmed().isEmpty())
        return std::nullopt;
    const QVariant id = queryValue(db,
                                   QStringLiteral("select Companyid from Companymaster where %1 order by Companyid limit 1")
                                       .arg(sameName(QStringLiteral("CompanyName"))),
                                   {unitName});
    return id.isValid() ? id.toInt() : -1;
}

BoundStatement cashSummaryStatement(const QDate& from, const QDate& to, const CashBookFilter& filter, int studyYearId)
{
    const FilterSql f = filterSql(filter);
    BoundStatement s;
    // The opening balance stands on the side where the lines show money coming in: cash debits of
    // 900 and credits of 400 open with 500 under Credit, and a shortfall goes under Debit. The
    // lines are grouped without the day, so equal account, narration, cheque and mode make one row
    // for the whole period.
    s.sql = QStringLiteral(
                "select 0 as \"Sno\", '' as \"DrCr\", 'OP' as \"Tranmode\", 0 as \"Groupid\", "
                "'OPENING BALANCE' as \"Particulars\", case when d - c >= 0 then d - c else 0 end as \"Credit\", "
                "case when d - c < 0 then c - d else 0 end as \"Debit\" from ("
                "select sum(d) as d, sum(c) as c from (%1 union all "
                "select coalesce(sum(case when j.Trantype = 'D' then j.Amount end), 0), "
                "coalesce(sum(case when j.Trantype = 'C' then j.Amount end), 0) from %2 as j "
                "where j.AcctID = 'CASH' and j.Trandate < ?%3) as x) as b "
                "union all "
                "select 1, case when sum(case when j.Trantype = 'C' then j.Amount else -j.Amount end) > 0 then 'Cr' else 'Dr' end, "
                "j.TranMode, (select m.AcctGroupid from AccountMaster m where m.Acctid = j.AcctID order by m.AcctGroupid limit 1), "
                "%4, coalesce(sum(case when j.Trantype = 'C' then j.Amount end), 0), "
                "coalesce(sum(case when j.Trantype = 'D' then j.Amount end), 0) from %2 as j "
                "where j.AcctID is distinct from 'CASH' and j.Trandate >= ? and j.Trandate < ?%5 "
                "group by j.AcctID, j.Narration, j.ChequeNo, j.ChqDate, j.TranMode "
                "order by 1, 3, 4 nulls first, 5")
                .arg(cashOpeningSql(f), liveJournal(), f.cash, particularsSql(QStringLiteral("j.AcctID")), f.line);
    // The order follows the SQL: openings, cash rows before From, then lines, each led by its
    // year. The upper bound is the day after To and exclusive: for 1 to 30 April it is 1 May, so
    // entries on the 30th count whatever their time.
    s.values << studyYearId << f.openingValues << studyYearId << from << f.cashValues << studyYearId << from
             << to.addDays(1) << f.lineValues;
    return s;
}

// Reads the cash before From, the cash movement per day and the lines, then puts out a block for
// each day that has lines: opening, lines, total, net and separator. A day without lines gets no
// block, but its cash movement still enters the next opening.
QList<DayBookRow> dayBook(QSqlDatabase db, const QDate& from, const QDate& to, DayBookView view,
                          const CashBookFilter& filter, int studyYearId)
{
    const FilterSql f = filterSql(filter);
    // cash before From, then the cash movement per day of the period
    Money cash;
    {
        // Debit less credit, so a positive figure is cash in hand and a negative one a shortfall.
        QSqlQuery q = execQuery(db,
                                QStringLiteral("select sum(d) - sum(c) from (%1 union all "
                                               "select coalesce(sum(case when j.Trantype = 'D' then j.Amount end), 0), "
                                               "coalesce(sum(case when j.Trantype = 'C' then j.Amount end), 0) from %2 as j "
                                               "where j.AcctID = 'CASH' and j.Trandate < ?%3) as x")
                                    .arg(cashOpeningSql(f), liveJournal(), f.cash),
                                QVariantList{studyYearId} + f.openingValues + QVariantList{studyYearId, from} + f.cashValues);
        if (nextRow(q))
            cash = moneyAt(q, 0);
    }
    // Sorted by day, which the forward walk in flushDay relies on.
    QMap<QDate, Money> movement;
    {
        QSqlQuery q = execQuery(db,
                                QStringLiteral("select j.TranDay, sum(case when j.Trantype = 'D' then j.Amount else -j.Amount end) "
                                               "from %1 as j where j.AcctID = 'CASH' and j.Trandate >= ? and j.Trandate < ?%2 "
                                               "group by j.TranDay")
                                    .arg(liveJournal(), f.cash),
                                QVariantList{studyYearId, from, to.addDays(1)} + f.cashValues);
        while (nextRow(q))
            movement.insert(q.value(0).toDate(), moneyAt(q, 1));
    }
    // the lines of the period
    const bool detail = view == DayBookView::Detail;
    const QString particulars = particularsSql(QStringLiteral("j.AcctID"), detail);
    const QString groupOf =
        QStringLiteral("coalesce((select m.AcctGroupid from AccountMaster m where m.Acctid = j.AcctID order by m.AcctGroupid limit 1), 0)");
    QString linesSql;
    QVariantList values;
    // Detail keeps one line per journal row with its student and number. The other view adds up
    // rows of equal day, side, mode, group and text: credits of 100 and 50 become one line of 150
    // with number 0.
    if (detail) {
        linesSql = QStringLiteral("select j.TranDay, case when j.Trantype = 'C' and j.Amount > 0 then 'Cr' else 'Dr' end, "
                                  "j.TranMode, %1, %2 as p, case when j.Trantype = 'C' then j.Amount else 0 end, "
                                  "case when j.Trantype = 'D' then j.Amount else 0 end, coalesce(j.Tranno, 0) from %3 as j "
                                  "where j.AcctID is distinct from 'CASH' and j.Trandate >= ? and j.Trandate < ?%4 "
                                  "order by 1, 3, 8, 4, 5")
                       .arg(groupOf, particulars, liveJournal(), f.line);
        // For the student lookup, whose question mark stands before the one of the journal source.
        values << studyYearId;
    } else {
        linesSql = QStringLiteral("select TranDay, dc, TranMode, g, p, sum(cr), sum(dr), 0 from ("
                                  "select j.TranDay, case when j.Trantype = 'C' and j.Amount > 0 then 'Cr' else 'Dr' end as dc, "
                                  "j.TranMode, %1 as g, %2 as p, case when j.Trantype = 'C' then j.Amount else 0 end as cr, "
                                  "case when j.Trantype = 'D' then j.Amount else 0 end as dr from %3 as j "
                                  "where j.AcctID is distinct from 'CASH' and j.Trandate >= ? and j.Trandate < ?%4) as l "
                                  "group by TranDay, dc, TranMode, g, p order by 1, 3, 4, 5")
                       .arg(groupOf, particulars, liveJournal(), f.line);
    }
    values << studyYearId << from << to.addDays(1) << f.lineValues;
    QSqlQuery q = execQuery(db, linesSql, values);

    QList<DayBookRow> rows;
    QList<DayBookRow> dayLines;
    QDate day;
    // Moves only forward and is shared by all flushes, so each day's movement enters the balance
    // once. This needs the lines ordered by day and the map left unchanged.
    auto cashBefore = movement.cbegin();
    // With 1000 before From, movements of +200 on the 1st and -50 on the 3rd, and lines on the 1st
    // and 4th, the blocks open with 1000 and 1150. The day's own movement is left out, since its
    // lines show it.
    const auto flushDay = [&] {
        if (dayLines.isEmpty())
            return;
        // the cash at the start of the day: every cash day before it moved the balance
        while (cashBefore != movement.cend() && cashBefore.key() < day) {
            cash += cashBefore.value();
            ++cashBefore;
        }
        DayBookRow open;
        open.kind = DayBookKind::Opening;
        open.tranMode = QStringLiteral("OP");
        open.day = day;
        open.particulars = QStringLiteral("OPENING BALANCE");
        // One side holds the balance and the other zero: 300 short gives credit 0 and debit 300.
        open.credit = cash >= Money() ? cash : Money();
        open.debit = cash < Money() ? -cash : Money();
        // The totals include the opening: 1000 with lines of 200 credit and 50 debit totals 1200
        // and 50, net 1150. That equals the next opening as long as the cash rows mirror the
        // lines.
        Money credit = *open.credit, debit = *open.debit;
        rows << open;
        for (const DayBookRow& l : dayLines) {
            credit += *l.credit;
            debit += *l.debit;
            rows << l;
        }
        DayBookRow total;
        total.kind = DayBookKind::Total;
        total.day = day;
        total.particulars = QStringLiteral("TOTAL");
        total.credit = credit;
        total.debit = debit;
        const NetBalance n = netBalance(credit, debit);
        // Copied from the total for its day; kind, text and both amounts are then replaced.
        DayBookRow net = total;
        net.kind = DayBookKind::Net;
        net.particulars = QStringLiteral("NET");
        net.credit = n.credit;
        net.debit = n.debit;
        // Sets no amounts, so writeDayBookTable can store nulls rather than zeros.
        DayBookRow separator;
        separator.kind = DayBookKind::Separator;
        separator.day = day;
        rows << total << net << separator;
        dayLines.clear();
    };
    while (nextRow(q)) {
        const QDate d = q.value(0).toDate();
        // The first row also comes through here, but flushDay returns at once as no lines are held
        // yet. The flush must come before day changes, because it stamps the block with the old
        // day.
        if (d != day) {
            flushDay();
            day = d;
        }
        DayBookRow l;
        l.kind = DayBookKind::Line;
        l.day = d;
        l.drCr = q.value(1).toString();
        l.tranMode = q.value(2).toString();
        l.groupId = q.value(3).toInt();
        l.particulars = q.value(4).toString();
        l.credit = moneyAt(q, 5);
        l.debit = moneyAt(q, 6);
        l.tranNo = q.value(7).toInt();
        dayLines << l;
    }
    // No later row follows to close the last day, so its block is written here.
    flushDay();
    return rows;
}

// Puts the difference on the larger side and zero on the other: 500 against 700 gives credit 0 and
// debit 200. Equal totals give zero on both.
NetBalance netBalance(Money creditTotal, Money debitTotal)
{
    if (creditTotal < debitTotal)
        return {Money(), debitTotal - creditTotal};
    return {creditTotal - debitTotal, Money()};
}

void writeDayBookTable(QSqlDatabase db, const QList<DayBookRow>& rows)
{
    createWorkTable(db, QStringLiteral("TempDayBookRpt"),
                    QStringLiteral("Sno int, Drcr cvarchar_2, TranMode cvarchar_2, Groupid int, Trandate timestamp(0), "
                                   "Particulars citext, Credit numeric(17,2), Debit numeric(17,2), Tranno int, Ord int"));
    QList<QVariantList> values;
    // Numbers the rows in list order; a table has no order of its own, so reading the blocks back
    // in sequence depends on this column.
    int ord = 0;
    for (const DayBookRow& r : rows)
        values << QVariantList{static_cast<int>(r.kind), r.drCr, r.tranMode, r.groupId, r.day.toString(Qt::ISODate),
                               r.particulars, r.credit ? r.credit->toVariant() : QVariant(),
                               r.debit ? r.debit->toVariant() : QVariant(), r.tranNo, ++ord};
    // The insert names no columns, so the ten values of each row must keep the order of the table
    // definition above.
    execQuery(db,
              QStringLiteral("insert into TempDayBookRpt select * from unnest(?::int[], ?::text[], ?::text[], ?::int[], "
                             "?::timestamp[], ?::text[], ?::numeric[], ?::numeric[], ?::int[], ?::int[])"),
              columnArrays(values, 10));
}

// The view makes no difference here, because dayBook has already shaped the rows for it. The table
// must have been filled by writeDayBookTable before this runs. The day is returned twice, as text
// and as the stored value.
QString dayBookGridSql(DayBookView)
{
    // Ord keeps the builder's order: by day, row kind and the view's own line order.
    return QStringLiteral("select Sno as \"Sno\", Drcr as \"DrCr\", TranMode as \"Tranmode\", Groupid as \"Groupid\", "
                          "case when Sno = 9999992 then '' else to_char(Trandate, 'DD/MM/YYYY') end as \"Tran Date\", "
                          "Particulars as \"Particulars\", Credit as \"Credit\", Debit as \"Debit\", Tranno as \"TranNo\", "
                          "Trandate as \"TranDate1\" from TempDayBookRpt order by Ord");
}

// Shows the account from its own side, so the opening is the reverse of the cash book's: debits of
// 900 and credits of 400 open with 500 under Debit. Each line is described by its contra account,
// and the nine values follow the order openings, earlier postings, postings of the period.
BoundStatement ledgerStatement(const QString& acctId, const QDate& from, const QDate& to, int studyYearId)
{
    BoundStatement s;
    s.sql = QStringLiteral(
                "select 0 as \"SNo\", '' as \"Tranmode\", null::int as \"BillNo\", '' as \"BillDate\", null::date as \"TranDate\", "
                "'OPENING BALANCE' as \"Particulars\", case when d - c < 0 then c - d else 0 end as \"Credit\", "
                "case when d - c >= 0 then d - c else 0 end as \"Debit\" from ("
                "select coalesce(sum(d), 0) as d, coalesce(sum(c), 0) as c from ("
                "select o.Debit as d, o.Credit as c from %1 as o where o.Acctid = ? union all "
                "select case when j.Trantype = 'D' then j.Amount else 0 end, case when j.Trantype = 'C' then j.Amount else 0 end "
                "from %2 as j where j.AcctID = ? and j.Trandate < ?) as x) as b "
                "union all "
                "select 1, j.TranMode::text, j.Tranno, to_char(j.TranDay, 'DD/MM/YYYY'), j.TranDay, %3, "
                "coalesce(sum(case when j.Trantype = 'C' then j.Amount end), 0), "
                "coalesce(sum(case when j.Trantype = 'D' then j.Amount end), 0) from %2 as j "
                "where j.AcctID = ? and j.Trandate >= ? and j.Trandate < ? "
                "group by j.AcctID, j.Contra, j.Tranno, j.TranDay, j.Narration, j.ChequeNo, j.ChqDate, j.TranMode "
                "order by 1, 5, 3, 2, 6")
                .arg(liveOpenings(), liveJournal(), particularsSql(QStringLiteral("j.Contra")));
    s.values = {studyYearId, acctId, studyYearId, acctId, from, studyYearId, acctId, from, to.addDays(1)};
    return s;
}

void readConsistently(QSqlDatabase db, const std::function<void()>& fn)
{
    runInTransaction(db, [&] {
        // Has to be the first statement, as PostgreSQL refuses to change the isolation level once
        // the transaction has run a query. All reads fn makes on db then see one snapshot, so
        // openings, movements and lines agree even while others are posting.
        execQuery(db, QStringLiteral("set transaction isolation level repeatable read"));
        fn();
    });
}

} // namespace vx::accounts
