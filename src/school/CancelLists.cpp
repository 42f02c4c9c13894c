/*
 * Turns a request for saved entries (dates and a live or cancelled tick) into statement text with
 * its bound values; nothing is run here. The general path first hands over to a source's own
 * statement if it has one, and otherwise joins select, date clause, head filter, cancel state and
 * grouping into one text. The other builders write whole statements for entries of a different
 * shape. Throughout, values must be appended in the order of the question marks, and the working
 * year is read from a global at the moment of building.
 */
#include "school/CancelLists.h"

#include "core/Globals.h"
#include "school/FeesFilter.h"
#include "school/RowFragments.h"

namespace vx::school {

namespace {

// Table and column names go into the text itself, since a placeholder can stand for a value but
// not for a name. They must therefore come from the source rows in code and not from user input.
QString listColumn(const char* name)
{
    return QLatin1String(name);
}

// The working year as a bound value; a year that is not a number matches nothing.
QVariant cancelYearValue()
{
    bool ok = false;
    const int id = gStudyYearId.trimmed().toInt(&ok);
    // " 12 " binds 12, while an empty text or "abc" binds a null int. Comparing with null is never
    // true in SQL, so no special case is needed in the statements.
    return ok ? QVariant(id) : QVariant(QMetaType::fromType<int>());
}

// Starts with " and " and names the alias s, so it has to follow a where clause in a statement
// that calls its entry table s.
QString cancelState(bool cancelOnly)
{
    return QStringLiteral(" and ") + (cancelOnly ? cancelledRow(QStringLiteral("s")) : liveRow("s"));
}

// The collections' shape: the row's student and his placement of the working year (outer for
// a kind whose payer may be no student, so receipts of any year are listed).
QString feeSelect(const ReceiptSource& s)
{
    const bool outer = s.payerDetail != nullptr;
    QString sql = QStringLiteral("select s.TranRefno as \"#key\", s.%1 as \"%2\", "
                                 "to_char(s.%3, 'DD/MM/YYYY') as \"Trandate\", e.StudentNo as \"StudentNo\", ")
                      .arg(listColumn(s.number), listColumn(s.cancelList.numberCaption), listColumn(s.date));
    // A payer who is no student has no placement row, so the name falls back to the text kept on
    // the receipt.
    sql += outer ? QStringLiteral("coalesce(e.StudentName, s.%1) as \"StudentName\", ").arg(listColumn(s.payerDetail))
                 : QStringLiteral("e.StudentName as \"StudentName\", ");
    // A receipt can be stored as several rows under one reference; they are summed into one line,
    // for example 500 and 250 as 750.
    sql += QStringLiteral("e.RollNo as \"RollNo\", sum(s.%1) as \"FeesAmount\", "
                          "(select username from usermaster where userid = s.Userid) as \"UserName\", "
                          "to_char(s.LastUpdate, 'DD/MM/YYYY') as \"LastUpdate\" ")
               .arg(listColumn(s.amount));
    const QString join = outer ? QStringLiteral("left outer join") : QStringLiteral("inner join");
    // The year is tested in the join and not in the where clause. With inner joins that drops
    // receipts of other years; with outer joins it only leaves sd empty and the receipt stays.
    // Moving it to the where clause would lose the receipts of payers without a placement. Its
    // question mark comes before those of the dates.
    sql += QStringLiteral("from %1 as s "
                          "%2 StudentEduDet as e on s.StudentNo = e.StudentNo and s.Studyyearid = e.Studyyearid "
                          "%2 StudentDetail as sd on e.StudentNo = sd.StudentNo and e.Studyyearid = ? ")
               .arg(listColumn(s.table), join);
    return sql;
}

// Must name every column that feeSelect reads outside the sum, or PostgreSQL rejects the
// statement. The payer column is added under the same condition as there. As Userid and LastUpdate
// are grouped too, rows of one receipt that differ in them are listed apart.
QString feeGroupBy(const ReceiptSource& s)
{
    QString sql = QStringLiteral(" group by s.TranRefno, s.%1, s.%2, e.StudentNo, e.StudentName, e.RollNo, "
                                 "s.Userid, s.LastUpdate")
                      .arg(listColumn(s.number), listColumn(s.date));
    if (s.payerDetail)
        sql += QStringLiteral(", s.") + listColumn(s.payerDetail);
    return sql;
}

// The dates: the From date alone, the range when ranged, or the From date narrowed by them.
QString dateClause(const ReceiptSource& s, const CancelListRequest& r, QVariantList& values)
{
    const QString date = listColumn(s.date);
    // Each case appends exactly as many dates as its text has question marks, in the same order.
    switch (s.cancelList.dates) {
    case CancelDates::ByTick:
        if (r.cancelOnly) {
            values << r.from << r.to;
            // Both ends of the range are included.
            return QStringLiteral("where s.%1 between ? and ?").arg(date);
        }
        values << r.from;
        return QStringLiteral("where s.%1 = ?").arg(date);
    case CancelDates::FromOnly:
        values << r.from;
        return QStringLiteral("where s.%1 = ?").arg(date);
    case CancelDates::FromNarrowedByTick:
        // a range never widens it
        values << r.from;
        if (r.cancelOnly) {
            values << r.from << r.to;
            // With From on the 10th and To on the 12th this lists the 10th alone; with To on the
            // 8th the two conditions exclude each other and the list is empty.
            return QStringLiteral("where s.%1 = ? and s.%1 between ? and ?").arg(date);
        }
        values << r.from;
        return QStringLiteral("where s.%1 = ? and s.%1 = ?").arg(date);
    }
    return QString();
}

} // namespace

BoundSql cancelList(const ReceiptSource& s, const CancelListRequest& r)
{
    // Leaves before any value is added, as a source's own statement binds its own values in its
    // own order.
    if (s.cancelList.statement)
        return s.cancelList.statement(s, r);
    // the school-fee heads narrow before the cancel state, the other-fee heads after it
    QString before, after;
    switch (s.heads) {
    case HeadFilter::None: break;
    case HeadFilter::SchoolFee: before = GetFeesFilter(QStringLiteral("s"), true); break;
    case HeadFilter::OtherFee: after = GetOtherFeesFilter(QStringLiteral("s"), true); break;
    }
    BoundSql b;
    // The year goes in first because feeSelect's question mark stands before those that dateClause
    // adds. The head filters and the cancel state bring no values, so they may move within the
    // where clause without disturbing the binding.
    b.values << cancelYearValue();
    b.sql = feeSelect(s) + dateClause(s, r, b.values) + before + cancelState(r.cancelOnly) + after + feeGroupBy(s);
    return b;
}

BoundSql applicationCancelList(const ReceiptSource& a, const CancelListRequest& r)
{
    BoundSql b;
    // Date before year here, the reverse of the collections' list, because both are tested in the
    // where clause in that order.
    b.values << r.from << cancelYearValue();
    b.sql = QStringLiteral("select s.TranRefno as \"#key\", s.%1 as \"%2\", "
                           "to_char(s.%3, 'DD/MM/YYYY') as \"Trandate\", "
                           "s.ApplicationNo as \"ApplicationNo\", s.%4 as \"StudentName\", "
                           "s.%5 as \"ApplicationFee\" "
                           "from %6 as s "
                           "where s.%3 = ? and s.Studyyearid = ?")
                .arg(listColumn(a.number), listColumn(a.cancelList.numberCaption), listColumn(a.date), listColumn(a.student),
                     listColumn(a.amount), listColumn(a.table))
            + cancelState(r.cancelOnly);
    return b;
}

BoundSql certificateCancelList(const ReceiptSource& c, const CancelListRequest& r)
{
    // a live certificate is one still relieved; ticked lists the others
    BoundSql b;
    b.values << r.from << cancelYearValue();
    // A null Relieved is read as an empty text, so such a certificate appears in the ticked list
    // and not in the live one.
    b.sql = QStringLiteral("select s.Tranrefno as \"#key\", s.%1 as \"%2\", "
                           "to_char(s.%3, 'DD/MM/YYYY') as \"Trandate\", s.StudentNo as \"StudentNo\", "
                           "(select StudentName from StudentDetail where StudentNo = s.StudentNo) as \"StudentName\", "
                           "s.TCFee as \"TCFee\", s.OtherFee as \"OtherFee\" "
                           "from %4 as s "
                           "where s.%3 = ? and s.StudyYearid = ?")
                .arg(listColumn(c.number), listColumn(c.cancelList.numberCaption), listColumn(c.date), listColumn(c.table))
            + (r.cancelOnly ? QStringLiteral(" and coalesce(s.Relieved, '') <> 'Y'")
                            : QStringLiteral(" and coalesce(s.Relieved, '') = 'Y'"));
    return b;
}

BoundSql stockIssueCancelList(const ReceiptSource& i, const CancelListRequest& r)
{
    BoundSql b;
    b.values << r.from;
    // The lines are tested with exists and summed in a subquery instead of being joined, so an
    // issue with three lines remains one row. An issue is left out only when a fee receipt has
    // both its reference and its year.
    b.sql = QStringLiteral(
                "select s.Tranrefno as \"#key\", s.%1 as \"%2\", "
                "to_char(s.%3, 'DD/MM/YYYY') as \"IssueDate\", "
                "(select StudentName from StudentDetail where StudentNo = s.StudentNo) as \"StudentName\", "
                "(select sum(Qty) from StockIssueDet where Tranrefno = s.Tranrefno) as \"IssuedQty\" "
                "from %4 as s "
                "where exists (select 1 from StockIssueDet as d where d.Tranrefno = s.Tranrefno "
                "and %5) "
                "and not exists (select 1 from StudentFeesCollection as f where f.TranRefno = s.Tranrefno "
                "and f.Studyyearid = s.StudyYearid) "
                "and s.%3 = ?")
                .arg(listColumn(i.number), listColumn(i.cancelList.numberCaption), listColumn(i.date), listColumn(i.table),
                     liveRow("d"));
    return b;
}

BoundSql dayBookCancelList(const CancelListRequest& r)
{
    BoundSql b;
    b.values << r.from << r.to;
    // A voucher that touches two accounts gives two rows with the same key, while two lines of 100
    // and 50 on one account are summed to 150. Here e is the account and not a placement.
    b.sql = QStringLiteral("select s.TranRefno as \"#key\", s.Tranno as \"Tranno\", "
                           "to_char(s.Trandate, 'DD/MM/YYYY') as \"Trandate\", e.Acctid as \"Acctid\", "
                           "e.AcctName as \"AcctName\", sum(s.Amount) as \"Amount\" "
                           "from AccTran as s inner join AccountMaster as e on s.AcctID = e.Acctid "
                           "where s.Trandate between ? and ?")
            + cancelState(r.cancelOnly)
            + QStringLiteral(" and s.TranMode = 'DB' "
                             "and e.Acctid not in (select Acctid from AccountMaster where AcctGroupid in (1)) "
                             "group by s.TranRefno, s.Tranno, s.Trandate, e.Acctid, e.AcctName");
    return b;
}

} // namespace vx::school
