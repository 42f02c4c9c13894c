/*
 * Compares three states of the same rows, as listed, as stored now and as wanted, and sorts the
 * differences into inserts, updates and deletes. It writes nothing itself, so a conflict throws
 * before the caller has any list to act on.
 */
#include "db/ListedRows.h"

#include "db/Sql.h"

#include <QSet>
#include <algorithm>

namespace vx {

RowWrites listedRowWrites(const ListedRows& listed, const QHash<qint64, QString>& stored,
                          const QHash<qint64, QString>& wanted, const QString& changedMessage)
{
    RowWrites writes;
    for (const qint64 key : listed.keys) {
        const auto had = listed.rows.constFind(key);
        const auto now = stored.constFind(key);
        const bool hadRow = had != listed.rows.cend();
        // The texts are compared only when both rows exist, which keeps the iterators valid to
        // read. A key without a row in both states passes.
        if (hadRow != (now != stored.cend()) || (hadRow && *had != *now))
            throw DbError(changedMessage);
        const auto want = wanted.constFind(key);
        if (want == wanted.cend()) {
            if (hadRow)
                writes.deletes << key;
        } else if (!hadRow) {
            // With key 7 listed as "A" and key 8 without a row, wanting "B" and "C" updates 7 and
            // inserts 8.
            writes.inserts << key;
        } else if (*want != *had) {
            writes.updates << key;
        }
    }
    if (listed.wholeScope) {
        const QSet<qint64> keys(listed.keys.cbegin(), listed.keys.cend());
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            if (!keys.contains(it.key()))
                throw DbError(changedMessage);
        QList<qint64> added;
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
            if (!keys.contains(it.key()))
                added << it.key();
        // QHash iterates in no fixed order; sorting makes the insert order repeatable.
        std::sort(added.begin(), added.end());
        writes.inserts << added;
    }
    return writes;
}

} // namespace vx
