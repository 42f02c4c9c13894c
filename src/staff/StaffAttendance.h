#pragma once
// Staff attendance of one day: each active member's forenoon and afternoon marks, "P" present,
// "A" absent, "L" leave. A day is stored (StaffAbsent) only for members with an absent or leave
// half; no row is a day present. A half without a stored row shows "L" under an approved leave.
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace vx::staff {

inline constexpr const char* kSelectValidDate = "Please Select Valid Date";
inline constexpr const char* kNothingToSave = "Nothing to save";

struct StaffDayMarks {
    qint64 staffId = 0;
    QString name;
    QString department;
    QString fn = QStringLiteral("P");
    QString an = QStringLiteral("P");
};

// The day's list of active members, by staff number or by name.
QList<StaffDayMarks> loadStaffAttendance(QSqlDatabase db, const school::SessionContext& context, const QDate& day,
                                         bool byName);

// Replaces the listed members' marks of the day in the working year. Refusals: kNothingToSave
// for an empty list, kSelectValidDate for a day outside the calendar.
void saveStaffAttendance(QSqlDatabase db, const school::SessionContext& context, const QDate& day,
                         const QList<StaffDayMarks>& marks);

// The calendar day's id (DateMaster); invalid outside the calendar.
QVariant dayId(QSqlDatabase db, const QDate& day);

// The mark that follows in the click cycle P, L, A; other text stays.
QString nextMark(const QString& mark);

} // namespace vx::staff
