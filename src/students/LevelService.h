#pragma once
// Level entries (StGroupDet): add, rename or move, delete, list. No widgets: refusals are
// DbErrors with the message to show.
#include "db/LookupQueries.h"

#include <QString>
#include <QStringList>
#include <QSqlDatabase>

namespace vx::students {

struct LevelEntryInput {
    QString levelName; // StGroup name, as typed
    QString name;
    QString inWord;
    qint64 editId = 0; // the entry being edited; 0 adds a new one
};

// Saves in one transaction of the main connection. Names are trimmed. Refusals: "Enter GroupName",
// "Please Enter the Name", "Detail can hold at most 60 characters" (and "In word"), "Invalid Group
// Name" (no level of that name, also on an edit), and
// kLevelEntryGone when the edited entry was deleted meanwhile.
void saveLevelEntry(QSqlDatabase db, const LevelEntryInput& entry, int userId);
inline const QString kLevelEntryGone = QStringLiteral("This entry no longer exists; nothing was saved");

// True when a placement row of any study year has the entry as its class or section.
bool levelEntryInUse(QSqlDatabase db, qint64 entryId);
// Deletes the entry unless a placement uses it as class or section ("Should not Delete This
// Record"); check and delete run in one transaction. Needs the delete right ("Access Denied").
void deleteLevelEntry(QSqlDatabase db, qint64 entryId);

// The levels in use, in level order (the level combo).
QStringList activeLevelNames(QSqlDatabase db);

// The list: "#key" the entry id, DetID, DetName, GroupName, InWord, Status; only the entries of
// the named level when levelName is not empty.
BoundSql levelEntryListSql(const QString& levelName);

} // namespace vx::students
