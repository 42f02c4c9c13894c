#pragma once
// The stock item master and the items a class receives with a school fee (StockBulkDet). Each
// save is one transaction on the main connection and refuses before writing.
#include "core/Money.h"
#include "school/SessionContext.h"

#include <QList>
#include <QString>
#include <optional>

namespace vx::stock {

inline const QString kValidProduct = QStringLiteral("Please Select Valid Product");

struct ItemInput {
    qint64 editId = 0; // 0: a new item
    QString name;
    QString purRate;   // as typed; empty is 0
    QString minStock;  // as typed; empty is 0
};

struct ItemRow {
    qint64 id = 0;
    QString name;
    Money purRate;
    Money minStock;
};
std::optional<ItemRow> loadItem(QSqlDatabase db, qint64 itemId);

// The number a new item would take (a proposal: the save takes it again under the lock).
qint64 proposeItemId(QSqlDatabase db);
// A new item takes the highest number + 1 under the table's lock; an edit replaces its own row.
// An empty name is refused ("Enter Item Name"), a name of blanks is kept. Returns the item's id.
qint64 saveItem(QSqlDatabase db, const school::SessionContext& session, const ItemInput& item);

struct BulkItemLine {
    qint64 itemId = 0;
    QString qty; // as typed; a line with an empty quantity is skipped
};

struct BulkInput {
    QList<qint64> classIds; // ticked classes
    QList<qint64> feeIds;   // ticked fees: exactly one
    QList<BulkItemLine> lines;
};

// Each ticked class gets each line with the fee, replacing its earlier row of that class and item
// whatever its fee; an item on two lines keeps the lower one. Returns the rows written.
int saveClassItems(QSqlDatabase db, const school::SessionContext& session, const BulkInput& input);
// One saved row, with the delete right.
void deleteClassItem(QSqlDatabase db, const school::SessionContext& session, qint64 stockBulkId);

} // namespace vx::stock
