#pragma once
// Substitutes for a staff member away on a date: the away member's periods of a week day, the
// staff with what each teaches that day (the weekly timetable, then the date's substitutions)
// by free periods, and the save of the placed substitutions.
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vx::timetable {

// A class taught in a period: ids and the texts shown ("class-section" over subject).
struct TaughtPeriod {
    int staffId = 0;
    int periodId = 0;
    int classId = 0;
    int sectionId = 0;
    int subjectId = 0;
    QString classSection;
    QString subject;
};

// The staff member's weekly entries on the day.
QList<TaughtPeriod> staffDay(int staffId, int dayId);

// What the staff teach on the day: weekly entries of the classes (none: every class), then the
// date's substitutions.
QList<TaughtPeriod> staffDayEntries(int dayId, const QDate& date, const QList<qint64>& classIds);

struct SubstituteRow {
    int staffId = 0;
    QString name;
    int freeHours = 0;
};

// Staff with at least one period of the day (breaks too) free of weekly entries in the classes
// (none: every class), less those left out, only those kept when any is; most free first, then
// by Staffid.
QList<SubstituteRow> substituteRows(int dayId, const QList<qint64>& classIds, const QList<qint64>& leftOut,
                                    const QList<qint64>& kept);

// A substitution placed in the grid: the substitute takes the away member's class in a period.
struct PlacedSubstitution {
    int substituteId = 0;
    TaughtPeriod period; // the away member's class
};

// "Already Substituted" with the substitute who has the hour and the hour itself.
QString alreadySubstitutedMessage(const QString& substituteName, const QString& periodHeading);

// Writes the placed substitutions of the date in one transaction, by ids; a substitute's earlier
// row of that date and period is replaced. Refused, nothing written: no away member ("Please
// Enter StaffName"), none placed ("Nothing to save"), a date that does not fall on the day
// ("Please Select Valid Date"), a class, section, staff member or subject that is gone, a period
// of the away member that already has another substitute on the date ("Already Substituted").
void saveSubstitutions(const school::SessionContext& session, int dayId, const QDate& date, int awayStaffId,
                       const QList<PlacedSubstitution>& placed);

} // namespace vx::timetable
