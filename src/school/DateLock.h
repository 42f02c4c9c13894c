#pragma once
// The entry-date lock of the working study year (LockDetail, one row per year).
#include <QDate>
#include <QSqlDatabase>
#include "school/SessionContext.h"

namespace vx::school {

// Moves the working year's lock date forward to the given day (never back); the first lock of
// a year inserts its row, in force.
void lockEntryDate(QSqlDatabase db, const school::SessionContext& session, const QDate& today);

// True when an entry of the study year may carry this date: no lock of the year in force, or a
// lock in force dated before it. The time of day plays no part.
bool IsDateUnlocked(QSqlDatabase db, int studyYearId, const QDate& entryDate);

} // namespace vx::school
