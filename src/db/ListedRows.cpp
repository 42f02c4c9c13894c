#include "db/ListedRows.h"

#include "db/Sql.h"

namespace vx {

RowWrites listedRowWrites(const ListedRows& listed, const QHash<qint64, QString>& stored,
                          const QHash<qint64, QString>& wanted, const QString& changedMessage)
{
    RowWrites writes;
    for (const qint64 key : listed.keys) {
        const auto had = listed.rows.constFind(key);
        const auto now = stored.constFind(key);
        const bool hadRow = had != listed.rows.cend();
        if (hadRow != (now != stored.cend()) || (hadRow && *had != *now))
            throw DbError(changedMessage);
        const auto want = wanted.constFind(key);
        if (want == wanted.cend()) {
            if (hadRow)
                writes.deletes << key;
        } else if (!hadRow) {
            writes.inserts << key;
        } else if (*want != *had) {
            writes.updates << key;
        }
    }
    return writes;
}

} // namespace vx
