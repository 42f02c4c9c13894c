/*
 * Fills three work tables of receipt totals from one shared statement of receipt lines, differing
 * in how finely the lines are grouped. A request first becomes a table of kinds, then a set of
 * filters, and both go to receiptLines, whose SQL is wrapped as the subquery y of an insert.
 * rebuild() runs that path for each report; the public functions supply the table name, the column
 * layout, the insert text and the values bound ahead of the lines. The inserts name no columns, so
 * select lists must follow the layouts position by position.
 */
#include "txnreports/ReceiptSummaries.h"

#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/SqlValues.h"
#include "db/WorkTable.h"
#include "school/RowFragments.h"

#include <algorithm>

namespace vx::txnreports {

using school::ReceiptKind;

namespace {

// Selects the differences between the reports in quickKinds and quickFilters; the SQL itself
// reaches rebuild() as arguments.
enum class QuickReport { BillSummary, FeesSummary, TodayTransactions };

// The kinds of the three reports: their rows' quick kinds, in the lines' order; they differ from
// the statement and from each other only where the report says so.
QList<LineKind> quickKinds(QuickReport report)
{
    const bool placedOnly = report == QuickReport::BillSummary;
    QList<LineKind> kinds;
    for (const school::ReceiptSource& s : school::receiptSources()) {
        if (!s.lines.quick)
            continue;
        // Starts from the kind as its source row has it and then overrides single members.
        // Whatever is not assigned below comes through unchanged, so an option newly added to the
        // row reaches these reports too.
        LineKind k = lineKind(s);
        k.allow = BookAllow::Always;
        k.rangeDate = nullptr;
        k.noBook = nullptr;
        k.books = k.users = true;
        k.termsAndFees = k.students = false;
        // Example: an Arrear kind gets levels false and year true, an Own kind levels true and
        // year false, Inner and Outer kinds both true.
        k.levels = k.placement != Placement::Arrear;
        k.year = k.placement != Placement::Own;
        // Set for Inner and Outer kinds of the bill summary; the other two reports clear it
        // whatever the source row says.
        k.activePlacement = placedOnly && (k.placement == Placement::Inner || k.placement == Placement::Outer);
        k.rowsWith = nullptr;
        // the application account counts in the trial balance of today's transactions only
        if (k.inTB == InTB::ApplicationAccount && report != QuickReport::TodayTransactions)
            k.inTB = InTB::None;
        k.headName = s.lines.quickHead;
        kinds << k;
    }
    // The sort is stable so that kinds with an equal place keep their order from receiptSources().
    std::stable_sort(kinds.begin(), kinds.end(), [](const LineKind& a, const LineKind& b) { return a.place < b.place; });
    return kinds;
}

// The ids named; a name naming nothing selects nothing.
QList<qint64> idsNamed(QSqlDatabase db, const QString& sql, const QString& name)
{
    QList<qint64> ids;
    // A blank name leaves the list empty, which the filters read as no restriction.
    if (name.trimmed().isEmpty())
        return ids;
    QSqlQuery q = execQuery(db, sql, {name});
    // Entries sharing the name all count, so the list may hold several ids.
    while (nextRow(q))
        ids << q.value(0).toLongLong();
    // An unknown name must not leave the list empty, since that would lift the filter and let
    // everyone's receipts through; -1 keeps it filled.
    if (ids.isEmpty())
        ids << -1;
    return ids;
}

TransactionFilters quickFilters(QSqlDatabase db, QuickReport report, const QList<LineKind>& kinds,
                                const ReceiptRangeRequest& r)
{
    // readColumns stays unset, so y delivers all its columns; the inserts rely on this for
    // billkey, bookid and tranrefno.
    TransactionFilters f;
    // Counts the whole table as chosen, because quickKinds has already picked the kinds.
    f.kinds = tableKinds(kinds);
    f.from = r.from;
    f.to = r.to;
    f.studyYearId = r.studyYearId;
    // The bill summary is held to the working year even when allYears is set, and it ignores the
    // request's inTB in the same way.
    f.currentYear = report == QuickReport::BillSummary || !r.allYears;
    f.inTB = report != QuickReport::BillSummary && r.inTB;
    // Just these two id lists are carried over; the rest of f.allowed keeps its defaults whatever
    // the request's filter holds.
    f.allowed.schoolFeeIds = r.bookFilter.schoolFeeIds;
    f.allowed.otherFeeIds = r.bookFilter.otherFeeIds;
    // The window's names act on this report alone; the other two ignore userName, className and
    // bookName.
    if (report == QuickReport::TodayTransactions) {
        f.users = idsNamed(db, QStringLiteral("select Userid from usermaster where %1").arg(sameName(QStringLiteral("UserName"))),
                           r.userName);
        f.classes = idsNamed(db,
                             QStringLiteral("select StGroupDetid from StGroupDet where StGroupid = %1 and %2")
                                 .arg(LevelClass)
                                 .arg(sameName(QStringLiteral("StGroupDetName"))),
                             r.className);
        f.books = idsNamed(db,
                           QStringLiteral("select FeesBillsID from FeesBills where %1").arg(sameName(QStringLiteral("FeesBillsName"))),
                           r.bookName);
    }
    return f;
}

// The order Fees, Fine, Discount has to agree with kAmountSums, since one fills the layout's %1
// and the other the select's.
const QString kAmountColumns = QStringLiteral("Fees numeric(15,2), Fine numeric(15,2), Discount numeric(15,2)");
const QString kAmountSums = QStringLiteral(
    "round(sum(y.fees), 2) as fees, round(sum(y.fine), 2) as fine, round(sum(y.discount), 2) as discount");

// Rebuilds the report's work table in one transaction: its columns (%1 the amounts), then the
// insert over the receipt lines (%1 their sums, %2 the lines) with the leading values bound first.
void rebuild(QSqlDatabase db, QuickReport report, const ReceiptRangeRequest& request, const QString& table,
             const QString& columns, const QString& insert, const QVariantList& leading)
{
    const QList<LineKind> kinds = quickKinds(report);
    // The name lookups and the statement are finished before the transaction opens, so it spans
    // just the table and its insert.
    const BoundSql lines = receiptLines(kinds, quickFilters(db, report, kinds, request));
    runInTransaction(db, [&] {
        createWorkTable(db, table, QString(columns).arg(kAmountColumns));
        // One arg call places both texts, so nothing inside the lines' SQL is mistaken for a
        // marker. The leading values come first because their question marks stand before the
        // subquery.
        execQuery(db, QString(insert).arg(kAmountSums, lines.sql), leading + lines.values);
    });
}

} // namespace

// Takes the first element of two ordered arrays as start and end number. With receipts 9, 10 and
// A1 the start is 9 and the end A1: A1 has a null billkey, which sorts last going up and first
// going down. Plain text order would put 10 before 9. Null and empty book names share one line,
// and BillDate holds the first day of the range on every line.
void buildBillSummary(QSqlDatabase db, const ReceiptRangeRequest& request)
{
    rebuild(db, QuickReport::BillSummary, request, QStringLiteral("TempBillDet"),
            QStringLiteral("Companyname citext, FeesBill cvarchar_50, StartBillNo cvarchar_10, EndBillNo cvarchar_10, "
                           "BillDate timestamp(0), %1, Income numeric(15,2)"),
            QStringLiteral("insert into TempBillDet select ?, coalesce(y.feesbill, ''), "
                           "(array_agg(y.billno order by y.billkey nulls last, y.billno))[1], "
                           "(array_agg(y.billno order by y.billkey desc nulls first, y.billno desc))[1], "
                           "?, %1, round(sum(y.income), 2) from (%2) as y "
                           "group by coalesce(y.feesbill, '') order by 2"),
            {request.companyName, request.from});
}

// Groups by studentno and billkey as well, though neither is stored: the first keeps two students
// of the same name apart, the second is needed for the numeric order. Two rows of one receipt
// under the same head, say 100.00 and 50.00, become one line of 150.00.
void buildFeesSummary(QSqlDatabase db, const ReceiptRangeRequest& request)
{
    rebuild(db, QuickReport::FeesSummary, request, QStringLiteral("TempFeesSummary"),
            QStringLiteral("Companyname citext, SNo numeric(15,2), Detail cvarchar_50, FeesBill cvarchar_50, "
                           "BillNo cvarchar_10, BillDate timestamp(0), Studentname cvarchar_60, ClassName cvarchar_60, "
                           "SectionName cvarchar_60, FeesName cvarchar_60, %1, Income numeric(15,2)"),
            QStringLiteral("insert into TempFeesSummary select ?, y.sno, y.detail, coalesce(y.feesbill, ''), "
                           "y.billno, y.trandate, y.studentname, y.classname, y.sectionname, y.feesname, %1, "
                           "round(sum(y.income), 2) from (%2) as y "
                           "group by y.detail, y.classname, y.sectionname, y.studentno, y.studentname, y.sno, "
                           "y.feesbill, y.billkey, y.billno, y.trandate, y.feesname "
                           "order by coalesce(y.feesbill, ''), y.detail, y.billkey nulls last, y.billno"),
            {request.companyName});
}

// Sums the lines in l across fee heads first and then looks up one debit row per summed line;
// limit 1 keeps a reference with several debit rows from multiplying the line. A line without a
// debit row stays, with an empty PayMode. Mode Q gives CHEQUE/DD and a bank name, any other mode,
// null included, gives CASH and no bank.
void buildTodayTransactions(QSqlDatabase db, const ReceiptRangeRequest& request)
{
    // the pay mode, cheque and bank of the reference's debit rows, a cheque row first
    rebuild(db, QuickReport::TodayTransactions, request, QStringLiteral("TempTodayTrans"),
            QStringLiteral("Companyname citext, SNo numeric(15,2), Detail cvarchar_50, FeesBill cvarchar_50, "
                           "BillNo cvarchar_10, BillDate timestamp(0), Studentname cvarchar_60, ClassName cvarchar_60, "
                           "SectionName cvarchar_60, %1, Tranrefno cvarchar_10, Income numeric(15,2), StudyYearid int, "
                           "FeesBillsid int, BillPrefix cvarchar_5, PayMode cvarchar_10, ChqNo cvarchar_50, "
                           "Chqdate timestamp(0), Narration cvarchar_100, BankName cvarchar_60"),
            QStringLiteral("insert into TempTodayTrans select ?, l.sno, l.detail, l.feesbill, l.billno, l.trandate, "
                           "l.studentname, l.classname, l.sectionname, l.fees, l.fine, l.discount, '', l.income, "
                           "l.studyyearid, l.bookid, (select n.FeesBillPrefix from FeesBillsNum n "
                           "  where n.FeesBillsID = l.bookid and n.StudyYearid = ? order by n.FeesBillNo limit 1), "
                           "case when p.TranRefno is null then '' when p.Paymode = 'Q' then 'CHEQUE/DD' else 'CASH' end, "
                           "p.ChequeNo, p.ChqDate, p.Narration, case when p.Paymode = 'Q' then p.AcctName end "
                           "from (select y.sno, y.detail, coalesce(y.feesbill, '') as feesbill, y.bookid, y.billno, "
                           "  y.billkey, y.trandate, y.studyyearid, y.studentname, y.classname, y.sectionname, "
                           "  y.tranrefno, %1, round(sum(y.income), 2) as income from (%2) as y "
                           "  group by y.detail, y.classname, y.sectionname, y.studentno, y.studentname, y.sno, "
                           "  y.feesbill, y.bookid, y.billkey, y.billno, y.trandate, y.tranrefno, y.studyyearid) as l "
                           "left join lateral (select j.TranRefno, j.Paymode, j.ChequeNo, j.ChqDate, j.Narration, "
                           "  m.AcctName from AccTran j left join AccountMaster m on m.Acctid = j.AcctID "
                           "  where j.TranRefno = l.tranrefno and j.Trantype = 'D' and ")
                + school::liveRow(QStringLiteral("j"))
                + QStringLiteral(" order by case when j.Paymode = 'Q' then 0 else 1 end, j.AcctranNo, j.AcctID limit 1) p "
                                 "on true order by l.feesbill, l.detail, l.billkey nulls last, l.billno"),
            {request.companyName, request.studyYearId});
}

} // namespace vx::txnreports
