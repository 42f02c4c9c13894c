/*
 * Supplies the bus side of a student's receipt: the periods still open with their balances, and
 * the payments already made. Both read BusFeesCollection and count only rows that pass liveRow.
 * The first runs its query and fills OpenDue records; the second only builds a statement with its
 * values for the caller to run.
 */
#include "transport/BusReceiptDues.h"

#include "school/BusDues.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"

namespace vx::transport {

using receipts::OpenDue;

// Owed amounts and negated payments are stacked and summed per period: 1200 owed with 500 paid
// leaves 700, while 1200 paid leaves 0 and the period drops out. The lateral limit 1 takes a
// single row for each BusFeesid, so a due is not repeated; a due without a period row stays, with
// year 0 and no dates.
QList<OpenDue> busReceiptDues(QSqlDatabase db, qint64 studentNo)
{
    const QString sql =
        QStringLiteral("with o as (") + school::busOwedSql(false, QString(), QStringLiteral("c.StudentNo = ?"))
        + QStringLiteral(
            "), x as (select pid, amt from o "
            "  union all select BusFeesid, -FeesAmount from BusFeesCollection "
            "  where StudentNo = ? and ") + school::liveRow() + QStringLiteral("), "
            "g as (select pid, sum(amt) as bal from x group by pid having sum(amt) > 0) "
            "select g.pid, coalesce(r.Studyyearid, 0), upper(coalesce(r.BusFeesName, '')), cast(r.EntryDate as date), "
            "  cast(r.LastDate as date), cast(g.bal as text) "
            "from g left join lateral (select Studyyearid, BusFeesName, EntryDate, LastDate from BusFeesPeriod "
            "  where BusFeesid = g.pid order by Studyyearid, Busid, Areaid limit 1) as r on true "
            "order by r.EntryDate nulls first, g.pid");
    // The student is bound twice: first for the filter inside the owed part, then for the
    // payments.
    QSqlQuery q = execQuery(db, sql, {studentNo, studentNo});
    QList<OpenDue> dues;
    while (nextRow(q)) {
        OpenDue d;
        d.kind = school::ReceiptKind::Bus;
        // A bus due has one id only, the BusFeesid, so all three references carry it.
        d.refno = d.feesId = d.feesTermId = q.value(0).toLongLong();
        d.studyYearId = q.value(1).toInt();
        d.fees = QStringLiteral("BUS FEES");
        d.term = q.value(2).toString();
        d.entryDate = q.value(3).toDate();
        d.lastDate = q.value(4).toDate();
        d.balance = Money::fromText(q.value(5).toString());
        dues << d;
    }
    return dues;
}

// The year limits the student's enrolment, not the payments: with an active row in that year,
// payments of other years are listed too. Using exists rather than a join keeps several enrolment
// rows from repeating a payment.
BoundSql busReceiptHistorySql(qint64 studentNo, int studyYearId)
{
    return {QStringLiteral("select c.BusTranno as \"TranNo\", to_char(c.BusTrandate, 'DD/MM/YYYY') as \"TranDate\", "
                           "  c.BusFeesid as \"BusFeesid\", c.FeesAmount as \"FeesAmount\" "
                           "from BusFeesCollection as c "
                           "where c.StudentNo = ? and ") + school::liveRow("c") + QStringLiteral(" "
                           "  and exists (select 1 from StudentEduDet as e join StudentDetail as sd on sd.StudentNo = e.StudentNo "
                           "              where e.StudentNo = c.StudentNo and e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(") "
                           "order by c.BusTrandate, c.BusTranno, c.BusFeesid"),
            {studentNo, studyYearId}};
}

} // namespace vx::transport
