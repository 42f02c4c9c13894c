/*
 * Reads and writes the item master and the bundle rows that give a class its items with a fee.
 * Both saves turn the typed text into numbers first and only then open their transaction, so text
 * that cannot be read is refused before a row is touched. Inside it an old row is replaced by a
 * delete and an insert, not by an update.
 */
#include "stock/StockItems.h"

#include "core/TypedNumber.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/QueryRows.h"
#include "db/Rights.h"
#include "db/Sql.h"
#include "db/TextLengths.h"

#include <optional>
#include "school/SessionContext.h"

namespace vx::stock {

namespace {

const QString kInvalidAmount = QStringLiteral("Invalid Amount");

// Blank text counts as 0, while text that cannot be read as money throws, so a typing slip is not
// stored as a zero rate.
Money typedRate(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Money();
    const std::optional<Money> rate = parseTypedMoney(text.trimmed());
    if (!rate)
        throw DbError(kInvalidAmount);
    return *rate;
}

} // namespace

std::optional<ItemRow> loadItem(QSqlDatabase db, qint64 itemId)
{
    // The amounts travel as text and go through Money::fromText, which keeps floating point out of
    // them; a null rate or level reads as 0.
    QSqlQuery q = execQuery(db, QStringLiteral("select Itemid, ItemName, cast(coalesce(PurRate, 0) as text), "
                                          "cast(coalesce(MinStockLevel, 0) as text) from ItemMaster where Itemid = ?"),
                           {itemId});
    if (!nextRow(q))
        return std::nullopt;
    return ItemRow{q.value(0).toLongLong(), q.value(1).toString(), Money::fromText(q.value(2).toString()),
                   Money::fromText(q.value(3).toString())};
}

qint64 proposeItemId(QSqlDatabase db)
{
    return GetMaxId(db, QStringLiteral("ItemMaster"), QStringLiteral("Itemid"));
}

qint64 saveItem(QSqlDatabase db, const school::SessionContext& session, const ItemInput& item)
{
    if (item.name.isEmpty())
        throw DbError(QStringLiteral("Enter Item Name"));
    checkTextLengths({{QStringLiteral("Item Name"), item.name, 50}});
    const Money purRate = typedRate(item.purRate);
    const Money minStock = typedRate(item.minStock);
    qint64 id = item.editId;
    runInTransaction(db, [&] {
        // The lock comes before the highest number is read, so two savers cannot both take the
        // same new number.
        lockTable(db, QStringLiteral("ItemMaster"));
        if (id == 0)
            id = nextNumber(db, QStringLiteral("ItemMaster"), QStringLiteral("Itemid"));
        // For a new id this finds nothing. For an edit it frees the id for the insert below, which
        // also writes the item again if its row was deleted in the meantime.
        executeLogged(db, QStringLiteral("delete from ItemMaster where Itemid = ?"), {id}, session.logStatements);
        executeLogged(db,
                      QStringLiteral("insert into ItemMaster (Itemid, ItemName, PurRate, MinStockLevel, userid, LastUpdated) "
                                     "values (?, ?, ?, ?, ?, current_date)"),
                      {id, item.name, purRate.toVariant(), minStock.toVariant(), session.userId}, session.logStatements);
    });
    return id;
}

int saveClassItems(QSqlDatabase db, const school::SessionContext& session, const BulkInput& input)
{
    if (input.feeIds.size() > 1)
        throw DbError(QStringLiteral("Select only one Fees Name"));
    struct Line {
        qint64 itemId;
        qint64 qty;
    };
    QList<Line> lines;
    for (const BulkItemLine& line : input.lines) {
        if (line.qty.trimmed().isEmpty())
            continue;
        const std::optional<qint64> qty = parseTypedQuantity(line.qty.trimmed());
        if (!qty)
            throw DbError(kInvalidAmount);
        lines << Line{line.itemId, *qty};
    }
    // With no fee, no class or no filled line the result is 0 without an error, so the caller has
    // to look at the count.
    if (input.feeIds.isEmpty() || input.classIds.isEmpty() || lines.isEmpty())
        return 0;
    int written = 0;
    runInTransaction(db, [&] {
        // Every item is checked before the first delete, so an unknown one stops the save with the
        // old bundles intact.
        for (const Line& line : lines) {
            if (!queryValue(db, QStringLiteral("select 1 from ItemMaster where Itemid = ?"), {line.itemId}).isValid())
                throw DbError(kValidProduct);
        }
        for (qint64 classId : input.classIds) {
            for (const Line& line : lines) {
                executeLogged(db, QStringLiteral("delete from StockBulkDet where Classid = ? and Itemid = ?"), {classId, line.itemId}, session.logStatements);
                executeLogged(db, QStringLiteral("insert into StockBulkDet (Classid, Itemid, Feesid, Qty) values (?, ?, ?, ?)"), {classId, line.itemId, input.feeIds.first(), line.qty}, session.logStatements);
                // Counts inserts: 3 classes with 2 lines give 6, even if both lines name the same
                // item and the second replaces the first.
                ++written;
            }
        }
    });
    return written;
}

void deleteClassItem(QSqlDatabase db, const school::SessionContext& session, qint64 stockBulkId)
{
    requireDeleteRight();
    runInTransaction(db, [&] {
        executeLogged(db, QStringLiteral("delete from StockBulkDet where StockbulkId = ?"), {stockBulkId}, session.logStatements);
    });
}

} // namespace vx::stock
