#pragma once
// What a stock issue took from the items owed to students (StockPendDet), and giving it back:
// the cancellation of an issue and the edit of one both return it.
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

namespace vx::school {

// Per pending row, the quantity the reference's live issue lines took from it.
QList<QPair<qint64, qint64>> pendingTakenBy(QSqlDatabase db, const QString& tranRefno);
// Each pending row 'P' again with what was taken added back to its quantity.
void givePendingBack(QSqlDatabase db, const QList<QPair<qint64, qint64>>& taken, bool logStatements);

} // namespace vx::school
