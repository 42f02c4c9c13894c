#pragma once
// Backups of the school database with pg_dump: the weekday file in the backup folder, or any
// file a window names.
#include <QDate>
#include <QString>
#include <functional>

namespace vx {

// gBackupFolder + "/" + gDbName + "_" + the English three-letter weekday + ".bak".
QString backupFileName(const QDate& day);
// The same weekday name in another folder and for another database name.
QString backupFileName(const QString& folder, const QString& database, const QDate& day);

// Dumps the school database (gDbName) with pg_dump in its custom format into file. The dump is
// written to a temporary file in the same folder and replaces file only once it is complete, so
// a failed dump leaves an older file of that name as it was. Throws DbError with the
// description of the failure (a missing folder included).
void dumpDatabaseTo(const QString& file);

// Called with true before a dump and false after it (also when it fails).
void setDumpBusyHook(std::function<void(bool busy)> hook);

} // namespace vx
