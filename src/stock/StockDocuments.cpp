/*
 * Lets the print program turn a stock issue's reference into a bill: registerPrintDocuments files
 * issueBills under the stock issue's print type, and issueBills fills one receipt from the issue
 * document.
 */
#include "stock/StockDocuments.h"

#include "school/PrintDocuments.h"
#include "school/ReceiptSources.h"
#include "stock/IssueDocument.h"

namespace vx::stock {

namespace {

// One bill, a line per item with its quantity; the receiver's class and section as its detail.
QList<school::PrintedReceipt> issueBills(QSqlDatabase db, const QString& ref, const QString& institution)
{
    const std::optional<IssueDocument> doc = issueDocument(db, ref);
    if (!doc)
        return {};
    school::PrintedReceipt r = school::counterReceipt(ref, institution, doc->issueNo, doc->issueDate);
    r.studentNo = doc->studentNo;
    r.payer = doc->receiver;
    // Student number 0 means there is no class or section to show, so detail stays as
    // counterReceipt gave it.
    if (doc->studentNo != 0)
        r.detail = QStringLiteral("Class : %1  Section : %2").arg(doc->className, doc->sectionName);
    r.issueBill = true;
    for (const IssuedItem& i : doc->items) {
        school::PrintedLine line;
        line.fees = i.itemName;
        line.qty = i.qty;
        // Cancelled items stay on the bill and carry their mark.
        line.cancelled = i.cancelled;
        r.lines.append(line);
    }
    return {r};
}

} // namespace

void registerPrintDocuments()
{
    school::PrintDocument bills;
    bills.receipts = issueBills;
    school::registerPrintDocument(school::printType(school::ReceiptKind::StockIssue), bills);
}

} // namespace vx::stock
