#include "db/CrossTab.h"
#include "db/QueryRows.h"

#include <QHash>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>

namespace vx {

namespace {

QString columnIdentity(const QString& name)
{
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1).isSpace())
        --end;
    return name.left(end).toCaseFolded();
}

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

} // namespace

CrossTabBase readCrossTabBase(QSqlQuery& query, int keyCol)
{
    CrossTabBase base;
    const QSqlRecord rec = query.record();
    for (int c = 0; c < rec.count(); ++c)
        if (c != keyCol) {
            base.captions << rec.fieldName(c);
            base.types << rec.field(c).metaType();
        }
    while (nextRow(query)) {
        CrossTabBaseRow row;
        row.key = query.value(keyCol).toString();
        for (int c = 0; c < rec.count(); ++c)
            if (c != keyCol)
                row.cells << query.value(c);
        base.rows.append(row);
    }
    return base;
}

CrossTabResult crossTab(const CrossTabBase& base, const QList<CrossTabEntry>& entries, const CrossTabOptions& options)
{
    CrossTabResult out;
    out.baseCaptions = base.captions;
    out.baseTypes = base.types;

    QHash<QString, int> rowOf;
    for (const CrossTabBaseRow& b : base.rows)
        if (!rowOf.contains(b.key)) {
            rowOf.insert(b.key, int(out.rows.size()));
            out.rows.append({b.key, b.cells, {}, Money()});
        }

    QList<const CrossTabEntry*> sorted;
    sorted.reserve(entries.size());
    for (const CrossTabEntry& e : entries)
        if (rowOf.contains(e.rowKey))
            sorted.append(&e);
    std::stable_sort(sorted.begin(), sorted.end(), [&](const CrossTabEntry* a, const CrossTabEntry* b) {
        return comesBefore(*a, *b, options.yearFirst);
    });

    QHash<QString, int> columnOf;
    QList<std::pair<int, int>> placed; // (row, column) of each sorted entry
    placed.reserve(sorted.size());
    for (const CrossTabEntry* e : sorted) {
        const QString id = columnIdentity(e->column);
        auto it = columnOf.find(id);
        if (it == columnOf.end()) {
            it = columnOf.insert(id, int(out.columns.size()));
            out.columns << e->column;
        }
        placed.append({rowOf.value(e->rowKey), it.value()});
    }
    for (CrossTabRow& r : out.rows)
        r.amounts = QList<Money>(out.columns.size());
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        CrossTabRow& r = out.rows[placed[i].first];
        r.amounts[placed[i].second] += sorted[i]->amount;
        r.total += sorted[i]->amount;
    }

    out.rows.erase(std::remove_if(out.rows.begin(), out.rows.end(),
                                  [&](const CrossTabRow& r) {
                                      return (options.dropZeroTotals && r.total.isZero())
                                          || (options.minTotal && r.total < *options.minTotal);
                                  }),
                   out.rows.end());
    return out;
}

} // namespace vx
