/*
 * Saves stock issues and supplies the lists and lookups that fill one beforehand. saveStockIssue
 * checks the typed lines, then in one transaction draws the counters and locks the rows, undoes
 * the old issue if it is an edit, and runs the one statement of issueWriteSql, which tests stock
 * and pending quantities and writes the rows together. The lookups lock nothing, so what they
 * showed may be out of date and the save decides again.
 */
#include "stock/StockIssueService.h"

#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/TextLengths.h"
#include "output/PrintRequest.h"
#include "school/Posting.h"
#include "school/RowFragments.h"
#include "school/StockPending.h"
#include "stock/StockLedger.h"

#include <QMap>

namespace vx::stock {

namespace {

struct IssueLine {
    int sno;
    qint64 itemId;
    qint64 qty;
    qint64 pendId;
};

// Columns are read by position: item id, name, quantity, pending row. A select passed here must
// keep that order and give 0 as the last where no pending row is meant, as bulkItems does.
QList<IssueLineRow> lineRows(QSqlQuery& q)
{
    QList<IssueLineRow> out;
    while (nextRow(q))
        out << IssueLineRow{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong()};
    return out;
}

// The item i has something in hand.
QString inHand() { return balanceOf(QStringLiteral("i.Itemid")) + QStringLiteral(" > 0"); }

// The lines written in one statement, only when every item has what its lines take in hand and
// (withPending) every pending row (still owed, live, the issue's student and item) owes what its
// lines take; the one value read says whether they were written. Values: the four line arrays,
// the student (withPending only), then the rows' values.
QString issueWriteSql(bool withPending)
{
    // Holds one placeholder, the student, which comes right after the four arrays in the finished
    // statement, so the caller adds that value exactly when withPending is set.
    const QString pendingCheck = QStringLiteral(
        " and not exists (select 1 from o where not exists (select 1 from StockPendDet p where p.StockPendid = o.pend "
        "and p.Status = 'P' and %1 and p.StudentNo = cast(? as bigint) and p.Itemid = o.item and p.Qty >= o.qty))")
                                     .arg(school::liveRow("p"));
    // Joins o, not l, because an update applies just one joined row to its target: two lines on
    // one pending row must be added up first. With 5 owed, lines of 3 and 2 leave 0 and status
    // 'I'; a line of 3 alone leaves 2 and 'P'.
    const QString pendingUpdate = QStringLiteral(
        "p as (update StockPendDet p set Qty = p.Qty - o.qty, Status = case when p.Qty - o.qty = 0 then 'I' else 'P' end "
        "  from o, ok where ok.ok and p.StockPendid = o.pend), ");
    // The parts share one snapshot, so ok measures the stock before s adds its rows. w sums per
    // item because two lines of 3 would each fit 5 in hand but together take 6. min(item) in o is
    // simply the pending row's item, since saveStockIssue refuses a row named with two. The last
    // select gives one row whether or not anything was written.
    return QStringLiteral(
               "with l as (select * from unnest(cast(? as int[]), cast(? as int[]), cast(? as int[]), cast(? as int[])) "
               "  as l(sno, item, qty, pend)), "
               "w as (select item, sum(qty) as qty from l group by item), "
               "o as (select pend, min(item) as item, sum(qty) as qty from l where pend > 0 group by pend), "
               "ok as (select not exists (select 1 from w where w.qty > %1)%2 as ok), "
               "d as (insert into StockIssueDet (TranRefNo, Sno, Itemid, Qty, StockPendid, StudyYearid) "
               "  select cast(? as text), l.sno, l.item, l.qty, l.pend, cast(? as int) from l, ok where ok.ok), "
               "s as (insert into Stock (TranRefNo, Tranno, Trandate, Itemid, Qty, Issrec, Userid, LastUpdated) "
               "  select cast(? as text), cast(? as int), cast(? as date), l.item, l.qty, 'I', cast(? as int), current_date "
               "  from l, ok where ok.ok), %3"
               "h as (insert into StockIssue (TranRefNo, IssueNo, IssueDate, Studentno, OtherDet, StudyYearid, Userid, Lastupdated) "
               "  select cast(? as text), cast(? as int), cast(? as date), cast(? as bigint), coalesce(cast(? as text), ''), "
               "  cast(? as int), cast(? as int), current_date from ok where ok.ok) "
               "select ok from ok")
        .arg(balanceOf(QStringLiteral("w.item")), withPending ? pendingCheck : QString(),
             withPending ? pendingUpdate : QString());
}

} // namespace

bool issuedByFeeReceipt(const QString& tranRefno)
{
    // There is no live-row condition, so a row of the reference counts whatever its state.
    return queryValue(gConn(), QStringLiteral("select 1 from StudentFeesCollection where TranRefno = ? limit 1"), {tranRefno})
        .isValid();
}

IssueSaved saveStockIssue(const school::SessionContext& session, const IssueInput& input)
{
    if (input.lines.isEmpty())
        throw DbError(QStringLiteral("Nothing to save"));
    checkTextLengths({{QStringLiteral("Others"), input.otherDet, 50}});
    QList<IssueLine> lines;
    QList<qint64> items;
    QList<qint64> pendIds;
    QMap<qint64, qint64> pendingItem;
    for (const IssueLineInput& in : input.lines) {
        const std::optional<qint64> qty = parseTypedQuantity(in.qty.trimmed());
        if (!qty || *qty <= 0)
            throw DbError(QStringLiteral("Invalid Amount"));
        if (in.itemId <= 0 || in.itemId > kLargestStoredQuantity || in.stockPendId > kLargestStoredQuantity)
            throw DbError(kValidStockProduct);
        lines << IssueLine{in.sno, in.itemId, *qty, in.stockPendId};
        if (!items.contains(in.itemId))
            items << in.itemId;
        if (in.stockPendId <= 0)
            continue;
        // The default is the line's own item, so the first line on a pending row passes. If row 12
        // came with item 7 before and now comes with item 8, the save is refused.
        if (pendingItem.value(in.stockPendId, in.itemId) != in.itemId)
            throw DbError(kValidStockProduct);
        if (!pendingItem.contains(in.stockPendId))
            pendIds << in.stockPendId;
        pendingItem[in.stockPendId] = in.itemId;
    }
    if (!input.editRefno.isEmpty() && issuedByFeeReceipt(input.editRefno))
        throw DbError(QStringLiteral("Cancel the Fees Receipt instead"));

    QList<QVariantList> rows;
    // The order matches l(sno, item, qty, pend) in issueWriteSql, since columnArrays turns these
    // four columns into its four arrays.
    for (const IssueLine& l : lines)
        rows << QVariantList{l.sno, l.itemId, l.qty, l.pendId};
    const QVariantList lineArrays = columnArrays(rows, 4);

    IssueSaved saved;
    runInTransaction(gConn(), [&] {
        QSqlDatabase db = gConn();
        // the reference, then the issue number (its update waits on the reference's row), then
        // the items (ascending id) and the pending rows locked, in that order
        const QString reference = school::referenceCounter();
        const QString issueNo = QStringLiteral("StockIssueNo");
        // One statement does the draws and the locks. The second draw appends a condition, so
        // counterDrawSql has to end inside its where clause. The locking selects are nested
        // because for update cannot stand beside count(*). If a counter row is missing, joining r
        // and n gives no row. The pending count is not read; it is there for the locks.
        QSqlQuery drawn = execQuery(db,
            QStringLiteral("with r as (") + counterDrawSql() + QStringLiteral(" returning Value), n as (") + counterDrawSql()
                + QStringLiteral(" and exists (select 1 from r) returning Value) "
                                 "select cast(cast(r.Value as text) as bigint), cast(cast(n.Value as text) as bigint), "
                                 "(select count(*) from (") + lockItemsSql() + QStringLiteral(") i)")
                + (pendIds.isEmpty() ? QString()
                                     : QStringLiteral(", (select count(*) from (select 1 from StockPendDet where StockPendid = "
                                                      "any (cast(? as int[])) order by StockPendid for update) p)"))
                + QStringLiteral(" from r, n"),
            QVariantList{1, reference, 1, issueNo, idArray(items)}
                + (pendIds.isEmpty() ? QVariantList() : QVariantList{idArray(pendIds)}));
        if (!nextRow(drawn)) {
            checkCounter(db, reference);
            checkCounter(db, issueNo);
            throw DbError(QStringLiteral("The counters %1 and %2 could not be drawn.").arg(reference, issueNo));
        }
        saved.tranRefno = transactionReference(drawn.value(0).toLongLong(), session.logStatements);
        saved.issueNo = drawn.value(1).toLongLong();
        if (session.logStatements) {
            logStatement(db, counterDrawSql(), {1, reference});
            logStatement(db, counterDrawSql(), {1, issueNo});
        }
        // items holds no repeats, so a smaller count means that an item does not exist: 3 asked
        // for and 2 locked is refused.
        if (drawn.value(2).toLongLong() != items.size())
            throw DbError(kValidStockProduct);
        if (!input.editRefno.isEmpty()) {
            // Holds the old header while it is replaced; if another edit has already moved the
            // issue to a new reference, no row is found.
            if (!queryValue(db, QStringLiteral("select IssueNo from StockIssue where Tranrefno = ? for update"), {input.editRefno})
                     .isValid())
                throw DbError(QStringLiteral("Please Select Valid Transaction"));
            // a receipt may have taken the reference meanwhile
            if (issuedByFeeReceipt(input.editRefno))
                throw DbError(QStringLiteral("Cancel the Fees Receipt instead"));
            const QList<QPair<qint64, qint64>> taken = school::pendingTakenBy(db, input.editRefno);
            for (const char* table : {"StockIssueDet", "StockIssue", "Stock"})
                executeLogged(db, QStringLiteral("delete from %1 where Tranrefno = ?").arg(QLatin1String(table)),
                              {input.editRefno}, session.logStatements);
            // Has to precede the write, which measures what is owed now. If the old issue took all
            // 5 owed, giving them back lets a new line of 3 pass and leave 2. Deleting the old
            // Stock rows frees the items' balance likewise.
            school::givePendingBack(db, taken, session.logStatements);
        }
        const bool withPending = !pendIds.isEmpty();
        const QString write = issueWriteSql(withPending);
        // Bound by position: the arrays, the student if there is a pending check, then two values
        // for d, four for s and seven for h. A placeholder added in issueWriteSql needs its value
        // at the same place here.
        const QVariantList values = lineArrays + (withPending ? QVariantList{input.studentNo} : QVariantList())
                                    + QVariantList{saved.tranRefno, session.studyYearId, saved.tranRefno, saved.issueNo,
                                                   input.issueDate, session.userId, saved.tranRefno, saved.issueNo,
                                                   input.issueDate, input.studentNo, input.otherDet, session.studyYearId,
                                                   session.userId};
        // False means the statement wrote nothing, but the draws and an edit's deletes are already
        // made, so the refusal has to leave the transaction body by a throw.
        if (!queryValue(db, write, values).toBool())
            throw DbError(kValidStockProduct);
        if (session.logStatements)
            logStatement(db, write, values);
    });
    return saved;
}

QList<IssueLineRow> bulkItems(const QString& className)
{
    // A class name without a match gives no rows. The test is for something in hand, not for
    // enough: with 2 left, a line of 5 is still listed.
    QSqlQuery q = runQuery(QStringLiteral("select b.Itemid, i.ItemName, b.Qty, 0 from StockBulkDet b "
                                          "join ItemMaster i on i.Itemid = b.Itemid "
                                          "where b.Classid = (select StGroupDetid from StGroupDet where StGroupid = 4 "
                                          "and StGroupDetName = ? order by StGroupDetid limit 1) and ")
                               + inHand() + QStringLiteral(" order by b.StockbulkId"),
                           {className});
    return lineRows(q);
}

QList<IssueLineRow> pendingItems(qint64 studentNo, int studyYearId)
{
    // The pending id goes along as the fourth column, so that the save can lower the row the line
    // came from.
    QSqlQuery q = runQuery(QStringLiteral("select p.Itemid, i.ItemName, p.Qty, p.StockPendid from StockPendDet p "
                                          "join ItemMaster i on i.Itemid = p.Itemid "
                                          "where p.StudentNo = ? and p.StudyYearid = ? and p.Status = 'P' and ")
                               + school::liveRow("p") + QStringLiteral(" and ") + inHand()
                               + QStringLiteral(" order by p.StockPendid"),
                           {studentNo, studyYearId});
    return lineRows(q);
}

std::optional<IssueLineRow> issuableItem(qint64 itemId, qint64 qty, bool checkStock)
{
    QSqlQuery q = runQuery(QStringLiteral("select Itemid, ItemName from ItemMaster where Itemid = ?"), {itemId});
    if (!nextRow(q))
        return std::nullopt;
    IssueLineRow row{q.value(0).toLongLong(), q.value(1).toString(), qty, 0};
    if (checkStock) {
        const qint64 held = stockBalance(gConn(), itemId);
        // A quantity of 0 would pass the second test with nothing in hand, hence the first; 5 held
        // for 5 asked passes both. The caller cannot tell too little stock from an unknown item.
        if (held <= 0 || held < qty)
            return std::nullopt;
    }
    return row;
}

std::optional<IssueStudent> findIssueStudent(qint64 studentNo, int studyYearId)
{
    // The student needs a row in StudentDetail and one in StudentEduDet for that study year; a
    // missing class or section gives an empty name instead of dropping the student.
    QSqlQuery q = runQuery(QStringLiteral("select e.StudentNo, upper(coalesce(e.StudentName, '')), "
                                          "coalesce((select StGroupDetName from StGroupDet where StGroupDetid = e.ClassID), ''), "
                                          "coalesce((select StGroupDetName from StGroupDet where StGroupDetid = e.SectionID), '') "
                                          "from StudentEduDet e join StudentDetail d on d.StudentNo = e.StudentNo "
                                          "where e.StudentNo = ? and e.Studyyearid = ? and %1 limit 1")
                               .arg(activeRow("e")),
                           {studentNo, studyYearId});
    if (!nextRow(q))
        return std::nullopt;
    return IssueStudent{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

PrintRequest issueBillRequest(const QString& tranRefno, const QDate& date, const QString& studentNo, int studyYearId)
{
    PrintRequest r;
    r.tranRefno = tranRefno;
    r.tranDate = date;
    r.studentNo = studentNo;
    r.studyYearId = studyYearId;
    // The same print type under which registerPrintDocuments files issueBills, which ties the
    // request to the bill.
    r.entryType = school::printType(school::ReceiptKind::StockIssue);
    return r;
}

BoundSql stockIssueDayList(const QDate& day, int studyYearId)
{
    // Inner joins leave out an issue whose student has no StudentDetail row or no StudentEduDet
    // row for the issue's year, and one without a live line. Grouping folds the lines into one row
    // per issue: lines of 3 and 2 show Qty 5.
    return {QStringLiteral("select s.Tranrefno as \"#key\", sd.StudentNo as \"StudentNo\", sd.StudentName as \"StudentName\", "
                           "(select StGroupDetName from StGroupDet where StGroupDetid = se.Classid) as \"Classname\", "
                           "(select StGroupDetName from StGroupDet where StGroupDetid = se.Sectionid) as \"SectionName\", "
                           "s.IssueNo as \"IssueNo\", to_char(s.IssueDate, 'DD/MM/YYYY') as \"IssueDate\", sum(d.Qty) as \"Qty\" "
                           "from StockIssue s "
                           "join StudentEduDet se on se.StudentNo = s.StudentNo and se.StudyYearid = s.StudyYearid "
                           "join StudentDetail sd on sd.StudentNo = s.StudentNo "
                           "join StockIssueDet d on d.Tranrefno = s.Tranrefno "
                           "where s.StudyYearid = ? and s.IssueDate >= ? and s.IssueDate < ? and ")
                + school::liveRow("d")
                + QStringLiteral(" group by sd.StudentNo, sd.StudentName, se.Classid, se.Sectionid, s.IssueNo, s.IssueDate, "
                                 "s.Tranrefno order by s.IssueNo"),
            {studyYearId, day, day.addDays(1)}};
}

BoundSql otherReceiverSearch(const QString& text)
{
    // A text used on several issues is offered once.
    return {QStringLiteral("select distinct OtherDet from StockIssue where OtherDet like ? order by OtherDet"),
            {escapeLike(text) + QLatin1Char('%')}};
}

std::optional<LoadedIssue> loadStockIssue(const QString& tranRefno)
{
    QSqlQuery d = runQuery(QStringLiteral("select d.Itemid, coalesce(i.ItemName, ''), d.Qty, coalesce(d.Stockpendid, 0) "
                                          "from StockIssueDet d left join ItemMaster i on i.Itemid = d.Itemid "
                                          "where d.Tranrefno = ? and ")
                               + school::liveRow("d") + QStringLiteral(" order by d.Sno"),
                           {tranRefno});
    LoadedIssue issue;
    issue.lines = lineRows(d);
    // The live lines decide before the header is read: an issue with none left counts as not
    // found, even if its StockIssue row exists.
    if (issue.lines.isEmpty())
        return std::nullopt;
    QSqlQuery h = runQuery(QStringLiteral("select s.Tranrefno, s.IssueNo, s.IssueDate, s.StudentNo, "
                                          "coalesce((select StudentName from StudentDetail where StudentNo = s.StudentNo), ''), "
                                          "coalesce(s.OtherDet, '') from StockIssue s where s.Tranrefno = ?"),
                           {tranRefno});
    if (!nextRow(h))
        return std::nullopt;
    issue.tranRefno = h.value(0).toString();
    issue.issueNo = h.value(1).toLongLong();
    issue.issueDate = h.value(2).toDate();
    issue.studentNo = h.value(3).toLongLong();
    issue.studentName = h.value(4).toString();
    issue.otherDet = h.value(5).toString();
    return issue;
}

} // namespace vx::stock
