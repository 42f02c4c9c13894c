/*
 * Enters school fees that were paid on paper bills and lists a day's other-fee receipts. The
 * look-up gives the caller a student's open fee row and balance, and the caller passes that row's
 * number back with a bill number and amount for each grid row. The save checks the typed texts
 * first, then takes one reference in a transaction and posts one cash line per grid row under it.
 * Look-up and save read balances through the same dues query, so they judge a fee row alike.
 */
#include "feeadjust/OldBillEntry.h"
#include "db/RowFragments.h"

#include "receipts/DuesRule.h"
#include "receipts/ReceiptWrite.h"
#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Levels.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feeadjust/FeeNames.h"
#include "school/Posting.h"
#include "school/ReceiptSources.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <limits>

namespace vx::feeadjust {

using namespace vx::receipts;

namespace {

// Limited to school fees of the working year. The look-up and the check inside the save both call
// it; changing the scope here changes what may be entered and what is accepted.
QList<OpenDue> openSchoolFees(QSqlDatabase db, const CollectionContext& context, qint64 studentNo)
{
    return DuesRule(db, context).openDues(studentNo, DuesOptions::schoolFeesOnly(YearScope::WorkingYear, BookFeeFilter()));
}

// Accepts 1 to 2147483647, the range of a 32-bit integer: "0" and "2147483648" both give none, as
// does text that does not parse as a quantity.
std::optional<qint64> billNumber(const QString& text)
{
    const std::optional<qint64> n = parseTypedQuantity(text);
    if (!n || *n <= 0 || *n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return n;
}

} // namespace

std::optional<OldBillStudent> findOldBillStudent(QSqlDatabase db, const CollectionContext& context, qint64 studentNo,
                                                 qint64 feesId, qint64 termId)
{
    // The working year is bound before the student because its placeholder stands in the join,
    // ahead of the where clause. The two-argument arg() fills both level names in one pass, so
    // text inserted for the first is not searched for the second marker.
    QSqlQuery q = execQuery(db,
                            (QStringLiteral("select e.StudentNo, coalesce(e.StudentName, ''), coalesce(%1, ''), "
                                           "coalesce(%2, '') from StudentEduDet as e join StudentDetail as sd "
                                           "on e.StudentNo = sd.StudentNo and ") + activeRow("e") + QStringLiteral(" "
                                           "and e.StudyYearid = ? where e.StudentNo = ? limit 1"))
                                .arg(levelNameByIdSql(QStringLiteral("e.ClassID")),
                                     levelNameByIdSql(QStringLiteral("e.SectionID"))),
                            {context.studyYearId, studentNo});
    if (!nextRow(q))
        return std::nullopt;
    OldBillStudent s;
    s.studentNo = q.value(0).toLongLong();
    s.name = q.value(1).toString();
    if (levelShown(LevelClass))
        s.className = q.value(2).toString();
    if (levelShown(LevelSection))
        s.sectionName = q.value(3).toString();
    // the fee row of the head and term: the lowest number when there are several
    const QList<OpenDue> dues = openSchoolFees(db, context, studentNo);
    // Points into dues, which stays unchanged until the function returns; the result copies the
    // values out.
    const OpenDue* due = nullptr;
    // With matching fee rows 41 and 17 open, 41 is taken first and then replaced by 17, whatever
    // order the dues come in.
    for (const OpenDue& d : dues)
        if (d.feesId == feesId && d.feesTermId == termId && (!due || d.refno < due->refno))
            due = &d;
    if (!due)
        return std::nullopt;
    s.feesRefno = due->refno;
    s.balance = due->balance;
    return s;
}

SavedOldBills saveOldBills(QSqlDatabase db, const CollectionContext& context, const OldBillSave& save)
{
    if (save.rows.isEmpty())
        throw DbError(QStringLiteral("Nothing to save"));
    // A checked grid row with its texts already parsed. The row pointer refers into save.rows,
    // which the caller keeps alive for the whole call.
    struct Line {
        const OldBillRow* row;
        qint64 billNo;
        Money paid;
    };
    QList<Line> lines;
    QList<qint64> students;
    for (const OldBillRow& r : save.rows) {
        if (r.studentNo <= 0 || r.feesRefno <= 0)
            throw DbError(QStringLiteral("Please Select Valid Student No"));
        const std::optional<qint64> bill = billNumber(r.billNoText);
        if (!bill)
            throw DbError(QStringLiteral("Please Enter Valid Bill No"));
        const std::optional<Money> paid = parseTypedMoney(r.paidText);
        if (!paid || paid->isZero())
            throw DbError(QStringLiteral("Please Enter FeesAmount"));
        lines.append({&r, *bill, *paid});
        // A student with several bills is listed once here, while each of his bills keeps its own
        // entry in lines.
        if (!students.contains(r.studentNo))
            students << r.studentNo;
    }
    // Ascending order means that two saves sharing students name them in the same sequence, which
    // keeps locks taken in that sequence from waiting on each other crosswise.
    std::sort(students.begin(), students.end());

    SavedOldBills saved;
    const school::ReceiptSource& schoolFee = school::receiptSource(school::ReceiptKind::SchoolFee);
    runInTransaction(db, [&] {
        // Starts the result afresh inside the body, so a repeated run would not keep bill numbers
        // gathered by an earlier one.
        saved = SavedOldBills();
        school::Journal journal(db, context);
        // the lock and check a receipt save takes on the students it pays for, then the reference
        ReceiptStart start;
        start.students = students;
        // Each bill is passed separately with its fee row. Two bills of 300 and 400 against one
        // row with 600 open come to 700 together and are refused, though each alone would fit.
        for (const Line& l : lines)
            start.settling.append({l.row->studentNo, ReceiptKind::SchoolFee, l.row->feesRefno, context.studyYearId, l.paid});
        // Balances are read again within the transaction, since the ones shown at look-up may have
        // been paid down since. The lambda captures by reference, so it must not be kept beyond
        // this block.
        start.openDues = [&](qint64 student) { return openSchoolFees(db, context, student); };
        saved.tranRefno = startReceipt(db, context, start);
        for (const Line& l : lines) {
            school::LineValues call;
            call.studentNo = l.row->studentNo;
            // All lines share the drawn reference; the paper bill's number is what tells them
            // apart.
            call.reference = saved.tranRefno;
            call.number = l.billNo;
            call.fees = save.feesName;
            call.term = save.termName;
            call.dueKey = l.row->feesRefno;
            call.date = save.date;
            call.feesNarration = call.narration = QStringLiteral("");
            call.payAccount = QStringLiteral("CASH");
            call.payMode = QStringLiteral("C");
            // Cash has no cheque, so both fields are nulls that still carry their type, text and
            // date, for the binding.
            call.chequeNo = QVariant(QMetaType::fromType<QString>());
            call.chequeDate = QVariant(QMetaType::fromType<QDate>());
            call.amount = l.paid;
            call.lineYear = context.studyYearId;
            journal.postLine(schoolFee, call);
            saved.billNos << l.billNo;
        }
        // Checked after the last line but still inside the transaction, so an exception here
        // undoes every line.
        journal.checkBalanced();
    });
    return saved;
}

BoundSql oldBillReceiptList(const QDate& date, const QList<qint64>& otherFeeIds)
{
    // An empty head list becomes null, which switches the head condition off. The array is bound
    // twice because the statement tests it once for null and once for membership.
    const QVariant ids = idArrayOrNull(otherFeeIds);
    return {QStringLiteral(
                "select x.tranrefno as \"#key\", x.studentno as \"#StudentNo\", x.trandate as \"#TranDate\", "
                " x.tranno as \"TranNo\", x.studentno as \"StudentNo\", x.studentname as \"StudentName\", "
                " sum(x.amount) as \"Amount\" "
                "from (select sf.TranRefNo as tranrefno, sf.Tranno as tranno, sf.StudentNo as studentno, "
                "  cast(sf.Trandate as date) as trandate, sd.StudentName as studentname, sum(sf.FeesAmount) as amount "
                " from OtherFeesCollection as sf join StudentDetail as sd on sd.StudentNo = sf.StudentNo "
                " where sf.Trandate >= ? and sf.Trandate < cast(? as date) + 1 and ") + activeRow("sd") + QStringLiteral(" "
                "  and (cast(? as int[]) is null or sf.OtherFeesid = any(cast(? as int[]))) "
                " group by sf.TranRefNo, sf.Tranno, sf.StudentNo, cast(sf.Trandate as date), sd.StudentName) as x "
                "group by x.tranrefno, x.tranno, x.studentno, x.trandate, x.studentname "
                "order by x.tranrefno desc, x.tranno"),
            {date, date, ids, ids}};
}

} // namespace vx::feeadjust
