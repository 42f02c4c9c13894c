/*
 * Fills the work table for one date in four steps: opening cash, grouped postings, a total and a
 * net line. The order matters, because the total adds up the rows written so far and the net is
 * worked out from the total row. The cash balance is read before the transaction begins.
 */
#include "txnreports/CashDayBook.h"

#include "accounts/CashBook.h"
#include "accounts/LiveRows.h"
#include "core/Money.h"
#include "db/Sql.h"
#include "db/WorkTable.h"
#include "db/Connection.h"

namespace vx::txnreports {

void buildCashDayBook(QSqlDatabase db, const QDate& day, int studyYearId, const QString& companyName)
{
    // cash in hand stands in Credit, an overdrawn cash in Debit
    const Money cash = accounts::accountBalance(db, QStringLiteral("CASH"), day.addDays(-1), studyYearId);
    // A balance of -250 gives credit 0 and debit 250; a balance of zero leaves both sides at 0.
    const Money openCredit = cash >= Money() ? cash : Money();
    const Money openDebit = cash < Money() ? -cash : Money();
    runInTransaction(db, [&] {
        createWorkTable(db, QStringLiteral("TempDayBookRpt"),
                        QStringLiteral("CompanyName citext, Sno int, Drcr cvarchar_2, TranMode cvarchar_2, Groupid int, "
                                       "Trandate timestamp(0), Particulars citext, Credit numeric(15,2), "
                                       "Debit numeric(15,2), Tranno int"));
        execQuery(db,
                  QStringLiteral("insert into TempDayBookRpt values (?, %1, '', 'OP', 0, ?, 'OPENING BALANCE', ?, ?, 0)")
                      .arg(kDayBookOpening),
                  {companyName, day, openCredit.toVariant(), openDebit.toVariant()});
        // An account whose InTB is null counts as kept. A posting needs both its account and its
        // contra in this set.
        const QString kept = QStringLiteral("(select Acctid from AccountMaster where coalesce(InTB, '') <> 'N')");
        // Postings alike in side, mode, group, text and day become one line, so two credits of 300
        // and 200 show as 500. Credits of mode SA carry 99999, which sorts them after the day's
        // other lines.
        execQuery(db,
                  QStringLiteral(
                      "insert into TempDayBookRpt select ?, %1, l.dc, l.TranMode, l.g, l.day, l.p, sum(l.cr), sum(l.dr), l.t "
                      "from (select case when j.Trantype = 'C' and j.Amount > 0 then 'Cr' else 'Dr' end as dc, j.TranMode, "
                      "  coalesce((select m.AcctGroupid from AccountMaster m where m.Acctid = j.AcctID "
                      "    order by m.AcctGroupid limit 1), 0) as g, j.TranDay as day, %2 as p, "
                      "  case when j.Trantype = 'C' then j.Amount else 0 end as cr, "
                      "  case when j.Trantype = 'D' then j.Amount else 0 end as dr, "
                      "  case when j.TranMode = 'SA' and j.Trantype = 'C' then 99999 else 0 end as t "
                      "  from %3 as j where j.AcctID is distinct from 'CASH' and j.Trandate >= ? and j.Trandate < ? "
                      "  and j.AcctID in %4 and j.Contra in %4) as l "
                      "group by l.dc, l.TranMode, l.g, l.p, l.t, l.day order by l.day, l.t, l.TranMode, l.g, l.p")
                      .arg(QString::number(kDayBookPosting), accounts::journalParticularsSql(QStringLiteral("j.AcctID")),
                           accounts::liveJournal(), kept),
                  {companyName, studyYearId, day, day.addDays(1)});
        // The opening line is part of these sums.
        execQuery(db,
                  QStringLiteral("insert into TempDayBookRpt select ?, %1, '', '', 0, Trandate, 'TOTAL', sum(Credit), "
                                 "sum(Debit), 0 from TempDayBookRpt group by Trandate order by Trandate")
                      .arg(kDayBookTotal),
                  {companyName});
        // With credit 900 and debit 400 the net is 500 in Credit and 0 in Debit; equal sides give
        // 0 in both.
        execQuery(db,
                  QStringLiteral("insert into TempDayBookRpt select ?, %1, '', '', 0, Trandate, 'NET', "
                                 "case when Debit - Credit < 0 then Credit - Debit else 0 end, "
                                 "case when Debit - Credit >= 0 then Debit - Credit else 0 end, 0 "
                                 "from TempDayBookRpt where Sno = %2 order by Trandate")
                      .arg(kDayBookNet)
                      .arg(kDayBookTotal),
                  {companyName});
    });
}

} // namespace vx::txnreports
