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

QList<IssueLineRow> lineRows(QSqlQuery& q)
{
    QList<IssueLineRow> out;
    while (nextRow(q))
        out << IssueLineRow{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong()};
    return out;
}

const QString kInHand = QStringLiteral("(select coalesce(sum(case when s.IssRec = 'R' then s.Qty else -s.Qty end), 0) "
                                       "from Stock s where s.itemid = i.Itemid and ") + school::liveRow("s") + QStringLiteral(") > 0");

} // namespace

bool issuedByFeeReceipt(const QString& tranRefno)
{
    return queryValue(gConn(), QStringLiteral("select 1 from StudentFeesCollection where TranRefno = ? limit 1"), {tranRefno})
        .isValid();
}

IssueSaved saveStockIssue(const school::SessionContext& session, const IssueInput& input)
{
    if (input.lines.isEmpty())
        throw DbError(QStringLiteral("Nothing to save"));
    checkTextLengths({{QStringLiteral("Others"), input.otherDet, 50}});
    QList<IssueLine> lines;
    for (const IssueLineInput& in : input.lines) {
        const std::optional<qint64> qty = parseTypedQuantity(in.qty.trimmed());
        if (!qty || *qty <= 0)
            throw DbError(QStringLiteral("Invalid Amount"));
        lines << IssueLine{in.sno, in.itemId, *qty, in.stockPendId};
    }
    if (!input.editRefno.isEmpty() && issuedByFeeReceipt(input.editRefno))
        throw DbError(QStringLiteral("Cancel the Fees Receipt instead"));

    IssueSaved saved;
    runInTransaction(gConn(), [&] {
        QSqlDatabase db = gConn();
        saved.tranRefno = school::drawReference(db, session);
        saved.issueNo = drawCounter(db, QStringLiteral("StockIssueNo"), session.logStatements);
        QMap<qint64, qint64> wanted;
        QMap<qint64, qint64> fromPending;
        QMap<qint64, qint64> pendingItem;
        for (const IssueLine& l : lines) {
            wanted[l.itemId] += l.qty;
            if (l.pendId <= 0)
                continue;
            fromPending[l.pendId] += l.qty;
            if (pendingItem.value(l.pendId, l.itemId) != l.itemId)
                throw DbError(kValidStockProduct);
            pendingItem[l.pendId] = l.itemId;
        }
        lockItems(db, wanted.keys());
        if (!input.editRefno.isEmpty()) {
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
            school::givePendingBack(db, taken, session.logStatements);
        }
        // the pending rows, locked in id order: still owed, not cancelled, of this student
        for (auto it = fromPending.cbegin(); it != fromPending.cend(); ++it) {
            QSqlQuery q = execQuery(db, QStringLiteral("select Qty from StockPendDet where StockPendid = ? and Status = 'P' and %1 "
                                                       "and StudentNo = ? and Itemid = ? for update")
                                            .arg(school::liveRow()),
                                    {it.key(), input.studentNo, pendingItem.value(it.key())});
            if (!nextRow(q) || q.value(0).toLongLong() < it.value())
                throw DbError(kValidStockProduct);
        }
        const QMap<qint64, qint64> inHand = stockBalances(db, wanted.keys());
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
            if (!queryValue(db, QStringLiteral("select 1 from ItemMaster where Itemid = ?"), {it.key()}).isValid()
                || inHand.value(it.key()) < it.value())
                throw DbError(kValidStockProduct);
        }
        for (const IssueLine& l : lines) {
            executeLogged(db, QStringLiteral("insert into StockIssueDet (TranRefNo, Sno, Itemid, Qty, StockPendid, StudyYearid) "
                                             "values (?, ?, ?, ?, ?, ?)"),
                          {saved.tranRefno, l.sno, l.itemId, l.qty, l.pendId, session.studyYearId}, session.logStatements);
            executeLogged(db, QStringLiteral("insert into Stock (TranRefNo, Tranno, Trandate, Itemid, Qty, Issrec, Userid, "
                                             "LastUpdated) values (?, ?, ?, ?, ?, 'I', ?, current_date)"),
                          {saved.tranRefno, saved.issueNo, input.issueDate, l.itemId, l.qty, session.userId},
                          session.logStatements);
        }
        for (auto it = fromPending.cbegin(); it != fromPending.cend(); ++it)
            executeLogged(db, QStringLiteral("update StockPendDet set Qty = Qty - ?, "
                                             "Status = case when Qty - ? = 0 then 'I' else 'P' end where StockPendid = ?"),
                          {it.value(), it.value(), it.key()}, session.logStatements);
        executeLogged(db, QStringLiteral("insert into StockIssue (TranRefNo, IssueNo, IssueDate, Studentno, OtherDet, StudyYearid, "
                                         "Userid, Lastupdated) values (?, ?, ?, ?, ?, ?, ?, current_date)"),
                      {saved.tranRefno, saved.issueNo, input.issueDate, input.studentNo, input.otherDet, session.studyYearId,
                       session.userId},
                      session.logStatements);
    });
    return saved;
}

QList<IssueLineRow> bulkItems(const QString& className)
{
    QSqlQuery q = runQuery(QStringLiteral("select b.Itemid, i.ItemName, b.Qty, 0 from StockBulkDet b "
                                          "join ItemMaster i on i.Itemid = b.Itemid "
                                          "where b.Classid = (select StGroupDetid from StGroupDet where StGroupid = 4 "
                                          "and StGroupDetName = ? order by StGroupDetid limit 1) and ")
                               + kInHand + QStringLiteral(" order by b.StockbulkId"),
                           {className});
    return lineRows(q);
}

QList<IssueLineRow> pendingItems(qint64 studentNo, int studyYearId)
{
    QSqlQuery q = runQuery(QStringLiteral("select p.Itemid, i.ItemName, p.Qty, p.StockPendid from StockPendDet p "
                                          "join ItemMaster i on i.Itemid = p.Itemid "
                                          "where p.StudentNo = ? and p.StudyYearid = ? and p.Status = 'P' and ")
                               + school::liveRow("p") + QStringLiteral(" and ") + kInHand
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
        const qint64 inHand = stockBalance(gConn(), itemId);
        if (inHand <= 0 || inHand < qty)
            return std::nullopt;
    }
    return row;
}

std::optional<IssueStudent> findIssueStudent(qint64 studentNo, int studyYearId)
{
    QSqlQuery q = runQuery(QStringLiteral("select e.StudentNo, upper(coalesce(e.StudentName, '')), "
                                          "coalesce((select StGroupDetName from StGroupDet where StGroupDetid = e.ClassID), ''), "
                                          "coalesce((select StGroupDetName from StGroupDet where StGroupDetid = e.SectionID), '') "
                                          "from StudentEduDet e join StudentDetail d on d.StudentNo = e.StudentNo "
                                          "where e.StudentNo = ? and e.Studyyearid = ? and coalesce(e.Active, '') <> 'N' limit 1"),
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
    r.entryType = school::printType(school::ReceiptKind::StockIssue);
    return r;
}

BoundSql stockIssueDayList(const QDate& day, int studyYearId)
{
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
