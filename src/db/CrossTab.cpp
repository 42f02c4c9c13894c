/*
 * Turns long rows into a table held in memory. readCrossTabBase drains a query into base rows, and
 * crossTab hangs amounts on them. The entries are walked once: each is matched to a base row and
 * to a slot, and its amount is parked, because the column order is known only after the last
 * entry. The slots are then sorted and mapped to columns, the parked amounts are added up, and the
 * row filters run last.
 */
#include "db/CrossTab.h"
#include "db/QueryRows.h"

#include <QHash>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <vector>

namespace vx {

namespace {

// Only trailing blanks go, so "Bus " and "BUS" both give "bus", while " Bus" stays a column of its
// own.
QString columnIdentity(const QString& name)
{
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1).isSpace())
        --end;
    return name.left(end).toCaseFolded();
}

// Entries equal in all compared fields give false both ways; the stable sort in crossTab then
// keeps them in input order.
bool comesBefore(const CrossTabEntry& a, const CrossTabEntry& b, bool yearFirst)
{
    if (yearFirst && a.year != b.year)
        return a.year > b.year;
    if (a.kind != b.kind)
        return a.kind > b.kind;
    if (a.termId != b.termId)
        return a.termId < b.termId;
    return a.feeId < b.feeId;
}

// The column is kept as spelled, so two spellings of one name are two slots here and meet later
// through columnIdentity.
struct SlotKey {
    int year;
    QString kind;
    qint64 termId, feeId;
    QString column;
    bool operator==(const SlotKey&) const = default;
};

// QHash needs equal keys to hash alike, so a field added to SlotKey and its comparison must not
// enter here alone.
size_t qHash(const SlotKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.year, k.kind, k.termId, k.feeId, k.column);
}

} // namespace

CrossTabBase readCrossTabBase(QSqlQuery& query, int keyCol)
{
    CrossTabBase base;
    const QSqlRecord rec = query.record();
    // Captions, types and cells all skip keyCol in the same way, so one index serves all three
    // lists.
    for (int c = 0; c < rec.count(); ++c)
        if (c != keyCol) {
            base.captions << rec.fieldName(c);
            base.types << rec.field(c).metaType();
        }
    // A driver that can't tell the size reports -1; the rows are then appended without a reserve.
    if (query.size() > 0)
        base.rows.reserve(query.size());
    while (nextRow(query)) {
        CrossTabBaseRow row;
        row.key = query.value(keyCol).toString();
        row.cells.reserve(rec.count() - 1);
        for (int c = 0; c < rec.count(); ++c)
            if (c != keyCol)
                row.cells << query.value(c);
        base.rows.append(std::move(row));
    }
    return base;
}

CrossTabResult crossTab(const CrossTabBase& base, const QList<CrossTabEntry>& entries, const CrossTabOptions& options)
{
    return crossTab(base, entries.size(), [&](qsizetype i) { return entries.at(i); }, options);
}

CrossTabResult crossTab(const CrossTabBase& base, qsizetype count,
                        const std::function<CrossTabEntry(qsizetype)>& entry, const CrossTabOptions& options)
{
    CrossTabResult out;
    out.baseCaptions = base.captions;
    out.baseTypes = base.types;

    QHash<QString, int> rowOf;
    rowOf.reserve(base.rows.size());
    // Of base rows sharing a key the first is kept, so an amount can't be counted under two rows.
    for (const CrossTabBaseRow& b : base.rows)
        if (!rowOf.contains(b.key)) {
            rowOf.insert(b.key, int(out.rows.size()));
            out.rows.append({b.key, b.cells, {}, Money()});
        }

    // Entries that share year, kind, term, fee and column name are one slot. Slots sorted by
    // their sort key, then by their first entry, meet the columns in the order the sorted
    // entries would.
    QHash<SlotKey, int> slotOf;
    QList<CrossTabEntry> slotFirst;
    struct Placed {
        int row, slot;
        Money amount;
    };
    std::vector<Placed> placed;
    placed.reserve(size_t(count));
    QString lastKey;
    int lastRow = -1;
    for (qsizetype i = 0; i < count; ++i) {
        const CrossTabEntry e = entry(i);
        // Runs of entries with one key cost a single lookup. The test for i == 0 matters when the
        // first key is empty, since it would equal the initial lastKey and skip the lookup.
        if (i == 0 || e.rowKey != lastKey) {
            lastKey = e.rowKey;
            lastRow = rowOf.value(e.rowKey, -1);
        }
        // Skipped before a slot is made, so an entry without a base row can't create a column.
        if (lastRow < 0)
            continue;
        const SlotKey key{e.year, e.kind, e.termId, e.feeId, e.column};
        auto it = slotOf.constFind(key);
        if (it == slotOf.cend()) {
            it = slotOf.insert(key, int(slotFirst.size()));
            slotFirst.append(e);
        }
        placed.push_back({lastRow, it.value(), e.amount});
    }
    QList<int> order(slotFirst.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return comesBefore(slotFirst[a], slotFirst[b], options.yearFirst);
    });
    QHash<QString, int> columnOf;
    QList<int> columnOfSlot(slotFirst.size());
    // Walking the slots in sorted order makes the first spelling met both name the column and fix
    // its place.
    for (int slot : order) {
        const QString& name = slotFirst[slot].column;
        const QString id = columnIdentity(name);
        auto it = columnOf.constFind(id);
        if (it == columnOf.cend()) {
            it = columnOf.insert(id, int(out.columns.size()));
            out.columns << name;
        }
        columnOfSlot[slot] = it.value();
    }
    // Every row gets its full width before the additions below index into it.
    for (CrossTabRow& r : out.rows)
        r.amounts = QList<Money>(out.columns.size());
    for (const Placed& p : placed) {
        CrossTabRow& r = out.rows[p.row];
        r.amounts[columnOfSlot[p.slot]] += p.amount;
        r.total += p.amount;
    }

    // Columns are already fixed here, so one may stay although its rows go. With minTotal 100 a
    // total of 100 stays and 99 goes; amounts of 50 and -50 count as a zero total.
    out.rows.erase(std::remove_if(out.rows.begin(), out.rows.end(),
                                  [&](const CrossTabRow& r) {
                                      return (options.dropZeroTotals && r.total.isZero())
                                          || (options.minTotal && r.total < *options.minTotal);
                                  }),
                   out.rows.end());
    return out;
}

} // namespace vx
