#pragma once
// Saving an other-fee receipt: one reference, the receipt numbers of the lines' books (book
// mode) or of the OtherRecpno counter, one OtherFeesCollection row and one 'OP' posting per
// line, all in one transaction of the connection. Cash only; no fine, discount or stock.
#include "receipts/CollectionContext.h"
#include "core/Money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace vx::collection {

using receipts::CollectionContext;

// One other-fee line of a receipt: the head, its account and the amount.
struct OtherFeesLine {
    qint64 feesId = 0;
    QString acctId;
    Money amount;
    bool operator==(const OtherFeesLine&) const = default;
};

struct OtherFeesReceiptInput {
    qint64 studentNo = 0; // 0: a payer who is no student
    QString payer;        // description (OtherFeesDet), at most 50 characters
    QDate date;
    QList<OtherFeesLine> lines;
};

struct SavedOtherFeesReceipt {
    QString tranRefno;      // workstation tag included when the statement log is on
    QStringList receiptNos; // per line
};

// The number the next receipt would take (a preview): book mode the first other-fee book's
// next number for the year, else OtherRecpno + 1. None in book mode without such a book.
std::optional<qint64> nextOtherFeesReceiptNo(QSqlDatabase db, const CollectionContext& context, bool bookMode);

// Checks first, writing nothing: "Please Select Valid Year" for a date outside the working year,
// "Please Select Valid Date" for a locked date, "Please Select Valid Product" without lines, "Please Select
// Fees Bills" in book mode without an other-fee book for the year or for a line whose book has
// no number row for it. Then one transaction; a procedure's refusal rolls everything back.
SavedOtherFeesReceipt saveOtherFeesReceipt(QSqlDatabase db, const CollectionContext& context,
                                           const OtherFeesReceiptInput& receipt, bool bookMode);

} // namespace vx::collection
