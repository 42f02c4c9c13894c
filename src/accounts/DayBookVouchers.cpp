/*
 * Builds the statements that list a day's day-book vouchers and the lines of one voucher, and
 * looks up a voucher's head and the bank account names. The two statement builders only return SQL
 * with its values for the caller to run, while loadableVoucher and bankAccountNames query at once.
 * Voucher reads go through liveJournal, whose study year is bound first because its placeholder
 * comes first in the text.
 */
#include "accounts/DayBookVouchers.h"

#include "accounts/LiveRows.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

namespace vx::accounts {

namespace {

// A scalar subquery keeps a line whose account is gone, with a NULL name, where an inner join
// would drop it. It may yield one row at most, hence the limit.
QString accountName(const QString& idColumn)
{
    return QStringLiteral("(select m.AcctName from AccountMaster m where m.Acctid = %1 order by m.AcctName limit 1)")
        .arg(idColumn);
}

} // namespace

BoundStatement dayVouchersStatement(const QDate& day, int studyYearId)
{
    // The range is half open: for 5 March it takes Trandate from 5 March up to but not including 6
    // March, so lines with a time of day count too. The 6 in the order is the sixth output column,
    // Particulars; a column added before it would shift the sort.
    const QString sql = QStringLiteral(
        "select j.TranRefno as \"#key\", j.TranRefno as \"TranRefno\", j.Tranno as \"DBBillNo\", "
        "to_char(j.TranDay, 'DD/MM/YYYY') as \"DayBookDate\", j.AcctID as \"Acctid\", "
        "coalesce(%2::text, '') "
        "|| '   ' || coalesce(j.Narration::text, '') || ' ' || coalesce(j.ChequeNo::text, '') || ' ' "
        "|| coalesce(to_char(j.ChqDate, 'DD/MM/YYYY'), '') as \"Particulars\", "
        "case when j.Trantype = 'C' then to_char(j.Amount, 'FM999999999990.00') else '' end as \"Credit\", "
        "case when j.Trantype = 'D' then to_char(j.Amount, 'FM999999999990.00') else '' end as \"Debit\" "
        "from %1 as j where j.Trandate >= ? and j.Trandate < ? and j.TranMode = 'DB' "
        "and j.AcctID not in (select Acctid from AccountMaster where AcctGroupid = 1) "
        "order by j.Tranno, 6")
                            .arg(liveJournal(), accountName(QStringLiteral("j.AcctID")));
    return {sql, {studyYearId, day, day.addDays(1)}};
}

BoundStatement voucherLinesStatement(const QString& tranRefno, int studyYearId)
{
    // Each case has no else, so the side a line does not use stays NULL.
    const QString sql = QStringLiteral(
        "select 0 as \"SNo\", j.AcctID as \"Acctid\", %2 as \"AcctName\", '' as \"Balance\", "
        "case when j.Trantype = 'C' then j.Amount end as \"Credit\", case when j.Trantype = 'D' then j.Amount end as \"Debit\", "
        "j.Narration as \"Narration\", j.Contra as \"Pay\", %3 as \"Contra\", j.ChequeNo as \"ChequeNo\", "
        "to_char(j.ChqDate, 'DD/MM/YYYY') as \"ChequeDate\", 0 as \"DueRefno\", '' as \"DueNo\", '' as \"Narration2\", "
        "j.Paymode as \"#Paymode\", j.Contra as \"#Pay0\", %3 as \"#Contra0\", coalesce(j.ChequeNo, '') as \"#Chq0\" "
        "from %1 as j where j.TranRefno = ? and j.AcctranNo = 0 order by j.AcctID, j.Amount")
                            .arg(liveJournal(), accountName(QStringLiteral("j.AcctID")),
                                 accountName(QStringLiteral("j.Contra")));
    return {sql, {studyYearId, tranRefno}};
}

std::optional<VoucherHead> loadableVoucher(QSqlDatabase db, const QString& tranRefno, int studyYearId)
{
    QSqlQuery check = execQuery(db, QStringLiteral("select 1 from %1 as j where j.TranRefno = ? and j.AcctranNo = 0").arg(liveJournal()),
                               {studyYearId, tranRefno});
    // voucherLinesStatement reads only AcctranNo 0, so without such a live line the grid would
    // come up empty.
    if (!nextRow(check))
        return std::nullopt;
    QSqlQuery head = execQuery(db, QStringLiteral("select Tranno, TranDay from %1 as j where j.TranRefno = ? limit 1").arg(liveJournal()),
                              {studyYearId, tranRefno});
    VoucherHead out;
    if (nextRow(head)) {
        out.voucherNo = head.value(0).toInt();
        out.date = head.value(1).toDate();
    }
    return out;
}

QStringList bankAccountNames(QSqlDatabase db)
{
    QStringList names;
    QSqlQuery q = execQuery(db, QStringLiteral("select AcctName from AccountMaster where AcctGroupid in (2) order by AcctName"));
    while (nextRow(q))
        names << q.value(0).toString();
    return names;
}

} // namespace vx::accounts
