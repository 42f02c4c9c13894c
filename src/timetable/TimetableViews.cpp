/*
 * Builds and runs the joins behind the timetable views. The class and staff weeks each unite the
 * weekly table with the substitutions of one date, and readEntries turns both results into
 * ViewEntry rows. All three statements limit the substitutions through onSubstitutionDate, whose
 * two placeholders must be matched by two bound dates.
 */
#include "timetable/TimetableViews.h"

#include "timetable/WeekGrid.h"

#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QDateTime>

namespace vx::timetable {

namespace {

// Reads the first four columns by position, so both week statements must select day, period, upper
// and lower text in that order; the fifth and sixth columns serve the sorting alone.
QList<ViewEntry> readEntries(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = execQuery(db, sql, values);
    QList<ViewEntry> out;
    while (nextRow(q))
        out.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
    return out;
}

} // namespace

QString onSubstitutionDate(const QString& alias)
{
    // The half-open range takes in any time of day: for 5 March it runs from midnight on the 5th
    // up to, but not including, midnight on the 6th.
    return QStringLiteral("%1.TTDate >= cast(? as date) and %1.TTDate < cast(? as date) + 1").arg(alias);
}

QList<ViewEntry> classWeekView(QSqlDatabase db, int classId, int sectionId, const QDate& date)
{
    // Values bind by position, class and section once per half and the dates last. Sorting by
    // column 5 puts weekly rows (0) before substitutions (1), so a reader that writes entries in
    // order ends with the substitution in a shared cell.
    return readEntries(db, 
        QStringLiteral("select s.Dayid, s.TimeTableId, st.StaffName, sb.SubjectName, 0 as substitute, s.Periodid "
                       "from TimeTableEntry as s left join StaffDetail as st on st.Staffid = s.Staffid "
                       "left join SubjectDetail as sb on sb.Subjectid = s.subjectid "
                       "where s.Classid = ? and s.Sectionid = ? "
                       "union all select s.Dayid, s.TimeTableId, st.StaffName, sb.SubjectName, 1, s.Periodid "
                       "from DateTimeTableEntry as s left join StaffDetail as st on st.Staffid = s.Staffid "
                       "left join SubjectDetail as sb on sb.Subjectid = s.subjectid "
                       "where s.Classid = ? and s.Sectionid = ? and ") + onSubstitutionDate(QStringLiteral("s"))
            + QStringLiteral(" order by 5, 6"),
        {classId, sectionId, classId, sectionId, date, date});
}

QList<ViewEntry> staffWeekView(QSqlDatabase db, int staffId, int dayId, const QDate& date)
{
    // The day filter comes before the union in the first half but after the dates in the second,
    // which explains the uneven order of the values. Class and section are inner joins, so an
    // entry lacking either is left out, while one without a subject stays.
    return readEntries(db, 
        QStringLiteral("select s.Dayid, s.TimeTableId, cm.ClassName || '-' || sm.SectionName, sb.SubjectName, "
                       "0 as substitute, s.Periodid from TimeTableEntry as s "
                       "join ClassMaster as cm on cm.Classid = s.Classid join SectionMaster as sm on sm.Sectionid = s.Sectionid "
                       "left join SubjectDetail as sb on sb.Subjectid = s.subjectid "
                       "where s.Staffid = ? and (? = 0 or s.Dayid = ?) "
                       "union all select s.Dayid, s.TimeTableId, cm.ClassName || '-' || sm.SectionName, sb.SubjectName, 1, "
                       "s.Periodid from DateTimeTableEntry as s "
                       "join ClassMaster as cm on cm.Classid = s.Classid join SectionMaster as sm on sm.Sectionid = s.Sectionid "
                       "left join SubjectDetail as sb on sb.Subjectid = s.subjectid "
                       "where s.Staffid = ? and ") + onSubstitutionDate(QStringLiteral("s"))
            + QStringLiteral(" and (? = 0 or s.Dayid = ?) order by 5, 6"),
        {staffId, dayId, dayId, staffId, date, date, dayId, dayId});
}

BoundSql additionalClassesSql(const QDate& date)
{
    // The left joins keep a substitution in the list when its staff, subject or period row is
    // missing.
    return {QStringLiteral("select cur.StaffName as \"CurStaffName\", st.StaffName as \"StaffName\", "
                           "sb.SubjectName as \"Subject\", cm.ClassName as \"ClassName\", "
                           "sm.SectionName as \"SectionName\", m.Period as \"Period\" "
                           "from DateTimeTableEntry as s "
                           "join ClassMaster as cm on cm.Classid = s.Classid "
                           "join SectionMaster as sm on sm.Sectionid = s.Sectionid "
                           "left join StaffDetail as cur on cur.Staffid = s.CurStaffid "
                           "left join StaffDetail as st on st.Staffid = s.Staffid "
                           "left join SubjectDetail as sb on sb.Subjectid = s.subjectid "
                           "left join TimeTableMaster as m on m.TimeTableID = s.TimeTableId "
                           "where ") + onSubstitutionDate(QStringLiteral("s"))
                + QStringLiteral(" order by cur.StaffName, s.TimeTableId, s.Periodid"),
            {date, date}};
}

} // namespace vx::timetable
