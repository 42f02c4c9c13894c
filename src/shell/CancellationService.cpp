#include "shell/CancellationService.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Rights.h"
#include "db/Sql.h"
#include "school/FeesFilter.h"
#include "school/Posting.h"
#include "school/ReceiptSources.h"
#include "school/StockPending.h"
#include "school/RowFragments.h"

#include <QList>
#include <QPair>
#include <optional>

namespace vx::shell {

namespace {

using ListRequest = CancelListRequest;

// A bill-book filter clause, placed before or after the cancel-state clause.
struct FeesFilterText {
    QString before;
    QString after;
};

// The working year as a bound value; a year that is not a number matches nothing.
QVariant cancelYearValue()
{
    bool ok = false;
    const int id = gStudyYearId.trimmed().toInt(&ok);
    return ok ? QVariant(id) : QVariant(QMetaType::fromType<int>());
}

QString cancelState(bool cancelOnly, const QString& alias)
{
    return QStringLiteral(" and ") + (cancelOnly ? school::cancelledRow(alias) : school::liveRow(alias));
}

// The receipt kind listed under a cancellation kind; none for the day book.
std::optional<school::ReceiptKind> receiptKindOf(CancelKind kind)
{
    switch (kind) {
    case CancelKind::StudentFees: return school::ReceiptKind::SchoolFee;
    case CancelKind::BusFees: return school::ReceiptKind::Bus;
    case CancelKind::HostelFees: return school::ReceiptKind::Hostel;
    case CancelKind::OtherFees: return school::ReceiptKind::OtherFee;
    case CancelKind::ActivityFees: return school::ReceiptKind::Activity;
    case CancelKind::AdvanceFees: return school::ReceiptKind::Advance;
    case CancelKind::Application: return school::ReceiptKind::Application;
    case CancelKind::Tc: return school::ReceiptKind::Certificate;
    case CancelKind::StockIssue: return school::ReceiptKind::StockIssue;
    default: return std::nullopt;
    }
}

// One receipt table in the fee shape: reference, receipt number, date, student, roll number,
// summed amount, the user and the date of the last write.
struct FeeShape {
    QString table;
    QString trannoCol;
    QString trannoCaption;
    QString dateCol;
    bool outerJoins = false; // receipts that may name no student, of any year
};

FeeShape shapeOf(school::ReceiptKind kind, bool outerJoins = false)
{
    const school::ReceiptSource& s = school::receiptSource(kind);
    return {QLatin1String(s.table), QLatin1String(s.number), QLatin1String(s.listCaption), QLatin1String(s.date),
            outerJoins};
}

QString feeSelect(const FeeShape& f)
{
    QString sql = QStringLiteral("select s.TranRefno as \"#key\", s.%1 as \"%2\", "
                                 "to_char(s.%3, 'DD/MM/YYYY') as \"Trandate\", e.StudentNo as \"StudentNo\", ")
                      .arg(f.trannoCol, f.trannoCaption, f.dateCol);
    sql += f.outerJoins ? QStringLiteral("coalesce(e.StudentName, s.OtherFeesDet) as \"StudentName\", ")
                        : QStringLiteral("e.StudentName as \"StudentName\", ");
    sql += QStringLiteral("e.RollNo as \"RollNo\", sum(s.FeesAmount) as \"FeesAmount\", "
                          "(select username from usermaster where userid = s.Userid) as \"UserName\", "
                          "to_char(s.LastUpdate, 'DD/MM/YYYY') as \"LastUpdate\" ");
    const QString join = f.outerJoins ? QStringLiteral("left outer join") : QStringLiteral("inner join");
    sql += QStringLiteral("from %1 as s "
                          "%2 StudentEduDet as e on s.StudentNo = e.StudentNo and s.Studyyearid = e.Studyyearid "
                          "%2 StudentDetail as sd on e.StudentNo = sd.StudentNo and e.Studyyearid = ? ")
               .arg(f.table, join);
    return sql;
}

QString feeGroupBy(const FeeShape& f)
{
    QString sql = QStringLiteral(" group by s.TranRefno, s.%1, s.%2, e.StudentNo, e.StudentName, e.RollNo, "
                                 "s.Userid, s.LastUpdate")
                      .arg(f.trannoCol, f.dateCol);
    if (f.outerJoins)
        sql += QStringLiteral(", s.OtherFeesDet");
    return sql;
}

// The date clause: the From date alone, or the range when ranged.
QString dateClause(const QString& column, bool ranged, const QDate& from, const QDate& to, QVariantList& values)
{
    values << from;
    if (!ranged)
        return QStringLiteral("where s.%1 = ?").arg(column);
    values << to;
    return QStringLiteral("where s.%1 between ? and ?").arg(column);
}

// A list of the fee shape: joins, date clause, filter and cancel state, grouped.
BoundSql feeList(const FeeShape& f, const FeesFilterText& filter, bool ranged, const ListRequest& r)
{
    BoundSql b;
    b.values << cancelYearValue();
    b.sql = feeSelect(f) + dateClause(f.dateCol, ranged, r.from, r.to, b.values) + filter.before
            + cancelState(r.cancelOnly, QStringLiteral("s")) + filter.after + feeGroupBy(f);
    return b;
}

} // namespace

BoundSql cancelListStatement(const CancelListRequest& r)
{
    const bool ticked = r.cancelOnly;
    switch (r.kind) {
    case CancelKind::StudentFees: {
        // School-fee receipts by the tick's dates, then arrear receipts of the From date only.
        const FeeShape fees = shapeOf(school::ReceiptKind::SchoolFee);
        const FeeShape arrears = shapeOf(school::ReceiptKind::Arrear);
        BoundSql first = feeList(fees, {school::GetFeesFilter(QStringLiteral("s"), true), QString()}, ticked, r);
        const BoundSql second = feeList(arrears, {}, false, r);
        first.sql += QStringLiteral(" union all ") + second.sql;
        first.values += second.values;
        return first;
    }
    case CancelKind::BusFees:
        return feeList(shapeOf(school::ReceiptKind::Bus), {}, ticked, r);
    case CancelKind::HostelFees:
        return feeList(shapeOf(school::ReceiptKind::Hostel), {}, ticked, r);
    case CancelKind::OtherFees:
        return feeList(shapeOf(school::ReceiptKind::OtherFee, true),
                       {QString(), school::GetOtherFeesFilter(QStringLiteral("s"), true)}, ticked, r);
    case CancelKind::ActivityFees: {
        // Always the From date, narrowed again by the tick's dates: a range never widens it.
        const FeeShape f = shapeOf(school::ReceiptKind::Activity);
        BoundSql b;
        b.values << cancelYearValue() << r.from;
        QString narrow;
        if (ticked) {
            narrow = QStringLiteral(" and s.%1 between ? and ?").arg(f.dateCol);
            b.values << r.from << r.to;
        } else {
            narrow = QStringLiteral(" and s.%1 = ?").arg(f.dateCol);
            b.values << r.from;
        }
        b.sql = feeSelect(f) + QStringLiteral("where s.%1 = ?").arg(f.dateCol) + narrow
                + cancelState(ticked, QStringLiteral("s")) + feeGroupBy(f);
        return b;
    }
    case CancelKind::AdvanceFees:
        // Advance receipts carry no fee id, so no bill-book filter applies.
        return feeList(shapeOf(school::ReceiptKind::Advance), {}, ticked, r);
    case CancelKind::DayBook: {
        // One row per voucher and account outside the cash group; always the range.
        BoundSql b;
        b.values << r.from << r.to;
        b.sql = QStringLiteral("select s.TranRefno as \"#key\", s.Tranno as \"Tranno\", "
                               "to_char(s.Trandate, 'DD/MM/YYYY') as \"Trandate\", e.Acctid as \"Acctid\", "
                               "e.AcctName as \"AcctName\", sum(s.Amount) as \"Amount\" "
                               "from AccTran as s inner join AccountMaster as e on s.AcctID = e.Acctid "
                               "where s.Trandate between ? and ?")
                + cancelState(ticked, QStringLiteral("s"))
                + QStringLiteral(" and s.TranMode = 'DB' "
                                 "and e.Acctid not in (select Acctid from AccountMaster where AcctGroupid in (1)) "
                                 "group by s.TranRefno, s.Tranno, s.Trandate, e.Acctid, e.AcctName");
        return b;
    }
    case CancelKind::Application: {
        const school::ReceiptSource& a = school::receiptSource(school::ReceiptKind::Application);
        BoundSql b;
        b.values << r.from << cancelYearValue();
        b.sql = QStringLiteral("select s.TranRefno as \"#key\", s.%1 as \"%2\", "
                               "to_char(s.%3, 'DD/MM/YYYY') as \"Trandate\", "
                               "s.ApplicationNo as \"ApplicationNo\", s.%4 as \"StudentName\", "
                               "s.%5 as \"ApplicationFee\" "
                               "from %6 as s "
                               "where s.%3 = ? and s.Studyyearid = ?")
                    .arg(QLatin1String(a.number), QLatin1String(a.listCaption), QLatin1String(a.date),
                         QLatin1String(a.student), QLatin1String(a.amount), QLatin1String(a.table))
                + cancelState(ticked, QStringLiteral("s"));
        return b;
    }
    case CancelKind::Tc: {
        // A live certificate is one still relieved; ticked lists the others.
        const school::ReceiptSource& c = school::receiptSource(school::ReceiptKind::Certificate);
        BoundSql b;
        b.values << r.from << cancelYearValue();
        b.sql = QStringLiteral("select s.Tranrefno as \"#key\", s.%1 as \"%2\", "
                               "to_char(s.%3, 'DD/MM/YYYY') as \"Trandate\", s.StudentNo as \"StudentNo\", "
                               "(select StudentName from StudentDetail where StudentNo = s.StudentNo) as \"StudentName\", "
                               "s.TCFee as \"TCFee\", s.OtherFee as \"OtherFee\" "
                               "from %4 as s "
                               "where s.%3 = ? and s.StudyYearid = ?")
                    .arg(QLatin1String(c.number), QLatin1String(c.listCaption), QLatin1String(c.date),
                         QLatin1String(c.table))
                + (ticked ? QStringLiteral(" and coalesce(s.Relieved, '') <> 'Y'")
                          : QStringLiteral(" and coalesce(s.Relieved, '') = 'Y'"));
        return b;
    }
    case CancelKind::StockIssue: {
        // Issues of the From date with a live line that were not part of a school-fee receipt
        // (those go with their receipt); the tick is not read.
        BoundSql b;
        b.values << r.from;
        b.sql = QStringLiteral(
            "select s.Tranrefno as \"#key\", s.IssueNo as \"IssueNo\", "
            "to_char(s.IssueDate, 'DD/MM/YYYY') as \"IssueDate\", "
            "(select StudentName from StudentDetail where StudentNo = s.StudentNo) as \"StudentName\", "
            "(select sum(Qty) from StockIssueDet where Tranrefno = s.Tranrefno) as \"IssuedQty\" "
            "from StockIssue as s "
            "where exists (select 1 from StockIssueDet as d where d.Tranrefno = s.Tranrefno "
            "and %1) "
            "and not exists (select 1 from StudentFeesCollection as f where f.TranRefno = s.Tranrefno "
            "and f.Studyyearid = s.StudyYearid) "
            "and s.IssueDate = ?")
                    .arg(school::liveRow("d"));
        return b;
    }
    default:
        return {};
    }
}

void requireCancelRight()
{
    requireDeleteRight();
}

void cancelEntry(CancelKind kind, const QString& tranRefNo)
{
    requireCancelRight();
    const QString ref = tranRefNo.trimmed();
    if (ref.isEmpty())
        throw DbError(QStringLiteral("No entry selected; nothing was cancelled"));
    const std::optional<school::ReceiptKind> receipt = receiptKindOf(kind);
    const school::CancelRule rule =
        receipt ? school::receiptSource(*receipt).cancelRule : school::CancelRule::Procedure;
    runInTransaction(gConn(), [&] {
        // The issue's lines still live before this cancel, summed per pending row. The lock
        // makes a second cancel of the same issue wait and then find none live.
        QList<QPair<qint64, qint64>> giveBack;
        if (rule == school::CancelRule::ProcedureAndPendingBack) {
            queryValue(gConn(),
                       QStringLiteral("select count(*) from (select 1 from StockIssueDet "
                                      "where Tranrefno = ? for update) as l"),
                       {ref});
            giveBack = school::pendingTakenBy(gConn(), ref);
        }
        school::Journal journal(gConn(), school::sessionContext());
        journal.cancelReference(ref);
        if (rule == school::CancelRule::ProcedureAndRelieve) {
            // What the certificate did, undone once: its placement of the certificate's own year
            // active again; the student master's Active is not the certificate's to change.
            ExecuteSql(QStringLiteral("update StudentEduDet as e set Active = 'Y' from StudentRelieve as r "
                                      "where r.Tranrefno = ? and coalesce(r.Relieved, '') = 'Y' "
                                      "and e.StudentNo = r.StudentNo and e.Studyyearid = r.StudyYearid"),
                       {ref});
            ExecuteSql(QStringLiteral("update StudentRelieve set Relieved = 'N' where Tranrefno = ?"), {ref});
        }
        school::givePendingBack(gConn(), giveBack, gNetSave);
        journal.checkBalanced();
    });
}

} // namespace vx::shell
