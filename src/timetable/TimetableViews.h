#pragma once
// What the timetable views read: a class's week or a staff member's week with the substitutions
// of a date laid over it (weekly rows first, the date's after them), and the date's
// additional classes.
#include "db/LookupQueries.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vx::timetable {

struct ViewEntry {
    int dayId = 0;
    int periodId = 0;
    QString upper; // the staff name (class view) or "class-section" (staff view)
    QString lower; // the subject
};

QList<ViewEntry> classWeekView(QSqlDatabase db, int classId, int sectionId, const QDate& date);
// dayId 0: every day.
QList<ViewEntry> staffWeekView(QSqlDatabase db, int staffId, int dayId, const QDate& date);

// The substitutions of the date: CurStaffName (the staff member who was away), StaffName (the
// substitute), Subject, ClassName, SectionName and Period (its name), by the away member's
// name, then period id.
BoundSql additionalClassesSql(const QDate& date);

// "<alias>.TTDate within the date", the date bound twice: a range the date index serves.
QString onSubstitutionDate(const QString& alias);

} // namespace vx::timetable
