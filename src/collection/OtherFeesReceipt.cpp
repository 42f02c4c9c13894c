/*
 * Turns an other-fee receipt into the general receipt draft and hands it to the shared checking,
 * numbering and saving code. The preview and the save choose the numbering with the same bookMode,
 * so both must be called with the same value to agree.
 */
#include "collection/OtherFeesReceipt.h"

#include "receipts/ReceiptNumbering.h"
#include "db/Sql.h"
#include "receipts/ReceiptSave.h"

namespace vx::collection {

using namespace receipts;

// Only previews the number and reserves nothing, so the save may end up with a different one.
std::optional<qint64> nextOtherFeesReceiptNo(QSqlDatabase db, const CollectionContext& context, bool bookMode)
{
    return ReceiptNumbering(db, NumberingDesign::otherFees(bookMode), context).preview();
}

SavedOtherFeesReceipt saveOtherFeesReceipt(QSqlDatabase db, const CollectionContext& context,
                                           const OtherFeesReceiptInput& receipt, bool bookMode)
{
    ReceiptDraft draft;
    draft.studentNo = receipt.studentNo;
    draft.payer = receipt.payer;
    draft.date = receipt.date;
    for (const OtherFeesLine& l : receipt.lines) {
        ReceiptLine line;
        line.kind = ReceiptLineKind::OtherFee;
        line.feesId = l.feesId;
        line.account = l.acctId;
        line.amount = l.amount;
        // Each line is charged to the working year of the context, not to a year chosen per line.
        line.studyYearId = context.studyYearId;
        draft.lines << line;
    }
    ReceiptRules rules;
    rules.studentRequired = false; // a payer who is no student is described instead
    rules.checkYearAndLock = true;
    // year and lock first, as every receipt screen; then the lines
    checkReceipt(db, context, rules, draft);
    // Checked after year and lock, so a receipt with several faults reports the date first.
    if (draft.lines.isEmpty())
        throw DbError(QStringLiteral("Please Select Valid Product"));
    const SavedReceipt saved = saveReceipt(db, context, NumberingDesign::otherFees(bookMode), rules, draft);
    SavedOtherFeesReceipt out;
    out.tranRefno = saved.tranRefno;
    for (const LineNumber& n : saved.numbers)
        out.receiptNos << QString::number(n.number);
    return out;
}

} // namespace vx::collection
