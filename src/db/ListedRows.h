#pragma once
// Rows a window listed and its save writes back while other offices may write them too. The
// window keeps each listed key with the row it read (its stored values as one text; no entry:
// no row). The save takes its lock, reads the rows of the listed keys again, refuses when any
// differs from what was listed, and writes only the rows whose wanted text differs.
//
// This is the check every such save uses (a class's day of attendance, a class's week of the
// timetable). The mark save of a paper keeps its own: there the rows are compared with the
// listing inside the one statement that writes them, since a class's marks are written in one
// round trip and reading them back first would double it.
#include <QHash>
#include <QList>
#include <QString>

namespace vx {

struct ListedRows {
    QList<qint64> keys;            // every key listed
    QHash<qint64, QString> rows;   // the keys that had a row, with its text
    // The listing showed every row of its scope (all of a class's week), not only those of
    // chosen keys: a stored row under a key not listed was added since, and a wanted row under
    // such a key is an insert.
    bool wholeScope = false;
};

// What a save writes, each list in the order of the listed keys (then, for a whole scope, the
// new keys in ascending order).
struct RowWrites {
    QList<qint64> inserts; // listed without a row, wanted with one
    QList<qint64> updates; // listed with a row, wanted with another text
    QList<qint64> deletes; // listed with a row, wanted without
    bool isEmpty() const { return inserts.isEmpty() && updates.isEmpty() && deletes.isEmpty(); }
};

// stored: the rows read under the save's lock (of the listed keys; of the whole scope when the
// listing was). Throws DbError(changedMessage) when a listed key's stored row differs from the
// listed one (added, removed or another text), or a whole scope holds a row under a key not
// listed; else the writes that take the listed rows to wanted (a listed key without a wanted
// row loses its row).
RowWrites listedRowWrites(const ListedRows& listed, const QHash<qint64, QString>& stored,
                          const QHash<qint64, QString>& wanted, const QString& changedMessage);

} // namespace vx
