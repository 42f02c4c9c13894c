#pragma once
// Weekday backup of the school database: one pg_dump file per weekday in the backup folder.
#include <QDate>
#include <QString>
#include <functional>

namespace vx {

// gBackupFolder + "/" + gDbName + "_" + the English three-letter weekday + ".bak".
QString backupFileName(const QDate& day);

// Unless answer is 6 (Yes already given) asks "Make Back Up?" first. Writes today's file with
// pg_dump in its custom format (an old file of that name is replaced) and shows
// "Backup Completed". A failure throws DbError with pg_dump's description.
void BackupDatabase(int answer);

// Called with true before the backup and false after it, so the main window can show its
// busy pointer; the application's override cursor is set either way.
void setBusyPointerHook(std::function<void(bool busy)> hook);

} // namespace vx
