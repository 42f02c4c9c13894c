#pragma once
// The start-up and exit backup, and the busy pointer shown while any dump runs.
#include "db/Backup.h"

#include <functional>

namespace vx {

// Unless answer is 6 (Yes already given) asks "Make Back Up?" first. Writes today's file with
// pg_dump in its custom format (an old file of that name is replaced) and shows
// "Backup Completed". A failure throws DbError with pg_dump's description.
void BackupDatabase(int answer);
// "Make Back Up?" with Yes and No, No the default; true when answered Yes.
bool askToBackUp();

// While a dump runs the application shows the hourglass and hook is called with true (false
// afterwards), so the main window can show its busy pointer too.
void setBusyPointerHook(std::function<void(bool busy)> hook);

} // namespace vx
