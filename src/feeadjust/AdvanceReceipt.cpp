/*
 * Turns one typed student and amount into a receipt draft and hands it to the shared receipt save,
 * and also previews the next number and builds the day's list. The preview and the save both use
 * NumberingDesign::advances(), so they must keep the same design for the number shown to match the
 * series saved.
 */
#include "feeadjust/AdvanceReceipt.h"
#include "db/RowFragments.h"

#include "receipts/ReceiptNumbering.h"
#include "receipts/ReceiptSave.h"
#include "core/TypedNumber.h"
#include "db/Sql.h"

namespace vx::feeadjust {

using namespace vx::receipts;

qint64 nextAdvanceReceiptNo(QSqlDatabase db, const CollectionContext& context)
{
    // Falls back to 1 when the numbering has no preview to give.
    return ReceiptNumbering(db, NumberingDesign::advances(), context).preview().value_or(1);
}

SavedAdvance saveAdvanceReceipt(QSqlDatabase db, const CollectionContext& context, const AdvanceInput& input)
{
    const qint64 studentNo = leadingNumber(input.studentText);
    // a number that is no student at all; one who may not pay is refused under his lock
    if (!queryValue(db, QStringLiteral("select 1 from StudentEduDet where StudentNo = ? limit 1"), {studentNo}).isValid())
        throw DbError(QStringLiteral("Please Select Valid Student"));
    // Unreadable text gives no value and a typed 0 gives a zero amount; both are refused with the
    // same message before a draft is built.
    const std::optional<Money> amount = parseTypedMoney(input.amountText);
    if (!amount || amount->isZero())
        throw DbError(QStringLiteral("Please Enter FeesAmount"));

    ReceiptDraft draft;
    draft.studentNo = studentNo;
    draft.date = input.date;
    draft.payment.remarks = QStringLiteral(""); // the narration is stored empty, not NULL
    ReceiptLine line;
    line.kind = ReceiptLineKind::Advance;
    line.studyYearId = context.studyYearId;
    line.amount = *amount;
    draft.lines << line;
    ReceiptRules rules;
    rules.studentRequired = false; // checked above with the procedure's own text
    rules.checkYearAndLock = true;
    const SavedReceipt saved = saveReceipt(db, context, NumberingDesign::advances(), rules, draft);
    // The draft has a single line, so the first number is the receipt's; value(0) yields a default
    // entry instead of failing if the list is empty.
    return SavedAdvance{saved.tranRefno, saved.numbers.value(0).number, studentNo};
}

BoundSql advanceReceiptList(const QDate& date)
{
    // The date is bound twice to form a half-open range: for 5 March, rows from 5 March 00:00 up
    // to but not including 6 March, so a receipt stamped 14:30 is found. Rows sharing reference,
    // number, student and day become one line, so 300 and 200 show as 500.
    return {QStringLiteral(
                "select x.tranrefno as \"#key\", x.studentno as \"#StudentNo\", x.trandate as \"#TranDate\", "
                " x.tranno as \"TranNo\", x.studentno as \"StudentNo\", x.studentname as \"StudentName\", "
                " sum(x.amount) as \"Amount\" "
                "from (select sf.TranRefNo as tranrefno, sf.Tranno as tranno, sf.StudentNo as studentno, "
                "  cast(sf.Trandate as date) as trandate, sd.StudentName as studentname, sum(sf.FeesAmount) as amount "
                " from AdvanceFeesDetail as sf left join StudentDetail as sd on sd.StudentNo = sf.StudentNo "
                " where sf.Trandate >= ? and sf.Trandate < cast(? as date) + 1 and ") + activeRow("sd") + QStringLiteral(" "
                " group by sf.TranRefNo, sf.Tranno, sf.StudentNo, cast(sf.Trandate as date), sd.StudentName) as x "
                "group by x.tranrefno, x.tranno, x.studentno, x.trandate, x.studentname "
                "order by x.tranrefno desc, x.tranno"),
            {date, date}};
}

} // namespace vx::feeadjust
