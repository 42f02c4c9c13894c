#pragma once
// Stock items that go with the school fees a receipt pays (StockBulkDet of the student's class).
#include "receipts/CollectionContext.h"
#include "receipts/DuesRule.h"
#include "receipts/ReceiptSave.h"

#include <QSqlDatabase>

namespace vx::receipts {

// The items linked, for the student's own class of the working year, to the fee heads of the
// school-fee lines, in StockBulkDet order and numbered from 1; nothing unless every paid line of
// a linked fee settles its fee row in full.
QList<StockLine> linkedStockItems(QSqlDatabase db, const CollectionContext& context, qint64 studentNo,
                                  const QList<ReceiptLine>& lines, const BookFeeFilter& filter);

// What the settings ask for: Issue (BookStockAutoAdj 'Y'), else Pending (BookStockAutoPend 'Y'), else None.
StockMode sessionStockMode();

} // namespace vx::receipts
