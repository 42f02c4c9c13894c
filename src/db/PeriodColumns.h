#pragma once
// The attendance periods (AttendanceSplit) and their columns in Absent. Periods are a list in
// id order, never indexed by id: a rolled-back insert leaves a gap in the ids. A period name
// reaches SQL only through quoteIdent (a plain identifier, quoted in lower case); a stored name
// failing that rule throws "Invalid name: <name>".
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace vx {

struct AttendancePeriod {
    int id = 0;
    QString name;
};

// The periods in id order.
QList<AttendancePeriod> attendancePeriods(QSqlDatabase db);

// The periods in id order, each checked to have its column in Absent: throws
// DbError(periodWithoutColumn(name)) for the first that has none.
QList<AttendancePeriod> markedPeriods(QSqlDatabase db);

// "The period <name> has no column in the attendance table"
QString periodWithoutColumn(const QString& name);
// True for that refusal's text.
bool isPeriodWithoutColumn(const QString& message);

// The quoted column of a period in Absent; throws "Invalid name: <name>".
QString periodColumn(const QString& name);

// The fixed alias under which the period at position index (0-based) is selected ("p1", ...).
QString periodAlias(int index);

// The column names of Absent, in lower case (key columns included).
QStringList absentColumns(QSqlDatabase db);

// Adds the varchar(1) column of a period to Absent when it has none (checked without letter
// case). The installer's calendar step and the period save both use it.
void addAbsentColumn(QSqlDatabase db, const QString& name);

} // namespace vx
