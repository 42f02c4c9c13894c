/*
 * Saves, lists and cancels bus fee concessions, using the receipt code for the checks and the
 * reference. A draft is first recast as a receipt and checked, then one transaction obtains a
 * reference and inserts a row per line under it. That reference ties the rows together afterwards:
 * the list groups by it and the cancel marks its rows.
 */
#include "transport/BusConcession.h"

#include "db/Rights.h"
#include "receipts/ReceiptSave.h"
#include "receipts/ReceiptWrite.h"
#include "db/AccessSettings.h"
#include "db/Procedure.h"
#include "db/Sql.h"
#include "school/RowFragments.h"

#include <QHash>

namespace vx::transport {

using namespace receipts;

// The other kinds are switched off one by one, so a kind added to DuesOptions with a default of
// true would have to be switched off here too.
DuesOptions concessionDues(YearScope scope)
{
    DuesOptions o;
    o.arrears = o.schoolFees = o.hostel = o.activity = false;
    o.bus = true;
    o.scope = scope;
    return o;
}

QString saveBusConcession(QSqlDatabase db, const CollectionContext& context, YearScope scope,
                          const ConcessionDraft& draft)
{
    ReceiptDraft receipt;
    receipt.studentNo = draft.studentNo;
    receipt.date = draft.date;
    receipt.payment.remarks = draft.remarks; // checked against its column with the receipt's texts
    for (const ConcessionLine& l : draft.lines) {
        ReceiptLine r;
        r.kind = ReceiptLineKind::Bus;
        r.dueKey = l.periodId;
        r.amount = l.amount;
        r.discount = l.discount;
        receipt.lines << r;
        // Two lines with discounts of 50 and 30 give the receipt a discount of 80.
        receipt.discount += l.discount; // no journal, but the receipt checks compare the two
    }
    ReceiptRules rules;
    rules.discountRight = true; // every user may give a line discount here
    checkReceipt(db, context, rules, receipt);
    // Zero and negative amounts are refused before the transaction opens, so no reference is
    // requested for them.
    for (const ConcessionLine& l : draft.lines)
        if (l.amount <= Money())
            throw DbError(QStringLiteral("Please Enter FeesAmount"));

    QString ref;
    runInTransaction(db, [&] {
        // receipts and concessions of one student are checked one after the other
        ReceiptStart start;
        start.students = {draft.studentNo};
        start.payingStudents = false;
        for (const ConcessionLine& l : draft.lines)
            start.settling.append({draft.studentNo, ReceiptKind::Bus, l.periodId, l.studyYearId, l.amount});
        start.openDues = [&](qint64 student) { return DuesRule(db, context).openDues(student, concessionDues(scope)); };
        ref = startReceipt(db, context, start);
        // Each line becomes one row under the shared reference. StudyYearid is the year of the due
        // and comes from the line, while AccStudyYearid is the context's year, so the two can
        // differ. The cheque number and date are typed nulls, not empty values.
        for (const ConcessionLine& l : draft.lines)
            callProcedureLogged(db, QStringLiteral("sp_InsertBusFeesConcession"),
                                {{QStringLiteral("StudentNo"), draft.studentNo},
                                 {QStringLiteral("BusFeesid"), l.periodId},
                                 {QStringLiteral("TranRefno"), ref},
                                 {QStringLiteral("BusTranno"), draft.receiptNo},
                                 {QStringLiteral("BusTrandate"), draft.date},
                                 {QStringLiteral("FeesAmount"), l.amount.toVariant()},
                                 {QStringLiteral("FineAmount"), Money().toVariant()},
                                 {QStringLiteral("Discount"), l.discount.toVariant()},
                                 {QStringLiteral("FeesBillsid"), 0},
                                 {QStringLiteral("PayAcctid"), QStringLiteral("CASH")},
                                 {QStringLiteral("paymode"), QStringLiteral("C")},
                                 {QStringLiteral("ChequeNo"), QVariant(QMetaType::fromType<QString>())},
                                 {QStringLiteral("ChqDate"), QVariant(QMetaType::fromType<QDate>())},
                                 {QStringLiteral("Narration"), draft.remarks},
                                 {QStringLiteral("StudyYearid"), l.studyYearId},
                                 {QStringLiteral("AccStudyYearid"), context.studyYearId},
                                 {QStringLiteral("Userid"), context.userId}},
                                context.logStatements);
    });
    return ref;
}

// Gives one row per reference, receipt number and student, with the amount net of discount: 500
// with a discount of 50 counts 450, and a null discount counts as 0. The digits at the end of the
// reference are sorted as a number, so one ending in 12 comes before one ending in 9; a reference
// without such digits goes last.
BoundSql concessionListSql()
{
    // references compare by their number (a workstation tag in front is text)
    return {QStringLiteral(
                "select c.TranRefNo as \"#key\", c.StudentNo as \"#StudentNo\", c.BusTranno as \"BusTranNo\", "
                "  c.StudentNo as \"StudentNo\", max(sd.StudentName) as \"StudentName\", "
                "  sum(c.FeesAmount - coalesce(c.Discount, 0)) as \"Amount\" "
                "from BusFeesConcession as c "
                "join StudentDetail as sd on sd.StudentNo = c.StudentNo and ") + activeRow("sd") + QStringLiteral(" "
                "where ") + school::liveRow("c") + QStringLiteral(" "
                "group by c.TranRefNo, c.BusTranno, c.StudentNo "
                "order by cast(nullif(substring(c.TranRefNo from '[0-9]+$'), '') as numeric) desc nulls last, "
                "  c.TranRefNo desc, c.BusTranno"),
            {}};
}

// The right is checked before the transaction starts. The update is limited to live rows, so
// cancelling a reference again leaves the user and time of the first cancel in place.
void cancelBusConcession(QSqlDatabase db, const CollectionContext& context, const QString& tranRefno)
{
    requireDeleteRight();
    runInTransaction(db, [&] {
        // marked as a receipt's cancel marks its rows; the dues rules leave them out
        executeLogged(db,
                      QStringLiteral("update BusFeesConcession set Cancel = 'Y', Userid = ?, LastUpdate = localtimestamp(0) "
                                     "where TranRefNo = ? and ") + school::liveRow(),
                      {context.userId, tranRefno}, context.logStatements);
    });
}

} // namespace vx::transport
