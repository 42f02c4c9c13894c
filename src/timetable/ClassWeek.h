#pragma once
// The weekly timetable of one class and section (TimeTableEntry): one entry per day and class
// period, a staff member and a subject. A staff member holds at most one class at a day and
// period: the save refuses a week that would book one twice.
#include "school/SessionContext.h"

#include <QList>
#include <QString>

namespace vx::timetable {

struct WeekEntry {
    int dayId = 0;
    int periodId = 0;
    int staffId = 0;
    int subjectId = 0;
    QString staffName;
    QString subjectName;
};

// The saved entries of the class and section (every study year).
QList<WeekEntry> classWeek(int classId, int sectionId);

// True when the staff member has no saved entry at the day and period in any class but this
// class and section.
bool staffFree(int staffId, int dayId, int periodId, int classId, int sectionId);

// "Already Alloted" with the day and the hour, as the refusals and the window show it.
QString alreadyAllotedMessage(const QString& dayName, const QString& periodHeading);

inline const QString kClassWeekChanged =
    QStringLiteral("The timetable of the class was changed by another user: View it again");

// Makes the saved week of the class and section the entries, writing only the entries that
// differ. Refused, nothing written: the saved week is no longer the listed one (kClassWeekChanged),
// or, under the table's lock, an entry's staff member holds its day and period in another class
// ("Already Alloted" with the day and hour).
void saveClassWeek(const school::SessionContext& session, int classId, int sectionId, const QList<WeekEntry>& listed,
                   const QList<WeekEntry>& entries);

// Deletes the class and section's entry at the day and period (other classes keep theirs). With
// the delete right ("Access Denied").
void deleteWeekEntry(const school::SessionContext& session, int classId, int sectionId, int dayId, int periodId);

// Deletes the saved week of the class and section, with the delete right ("Access Denied").
void clearClassWeek(const school::SessionContext& session, int classId, int sectionId);

} // namespace vx::timetable
