/*
 * Supplies the parts of a grouped absentee query: the columns to choose from, the row query and a
 * fallback grouping. The column expressions refer to aliases that the row query creates, such as
 * y.daydate, y.absences and y.periods. Both sides name the period at index i with periodAlias(i),
 * so they need the same period list in the same order.
 */
#include "attendance/AbsenteeList.h"
#include "db/Levels.h"
#include "db/RowFragments.h"

namespace vx::attendance {

ReportColumns absenteeListColumns(const QList<AttendancePeriod>& periods,
                                  const QList<std::pair<int, QString>>& upperLevels)
{
    ReportColumns c;
    c.fields = {
        // the date as text, grouped per day and ordered by the date itself
        {QStringLiteral("WorkingDay"), QStringLiteral("WorkingDay"), QStringLiteral("y.workingday"),
         QStringLiteral("y.workingday, y.daydate"), QStringLiteral("y.daydate")},
        {QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
        {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
        {QStringLiteral("RollNo"), QStringLiteral("RollNo")}};
    // Indexed by level - 1; the range check below leaves out levels that have no alias here.
    const char* const levelAliases[] = {"Year", "Semester", "Department"};
    for (const auto& [level, caption] : upperLevels)
        if (level >= LevelYear && level <= LevelDepartment)
            c.fields.append({caption, QLatin1String(levelAliases[level - 1])});
    c.defaultAlias = QStringLiteral("StudentName");
    // after the class and section: the periods and the sum of the absences
    for (int i = 0; i < periods.size(); ++i)
        c.trailing.append({periods[i].name, periodAlias(i)});
    // The rows all carry the same y.periods, so max just picks it. With 8 periods a day, rows with
    // 2 and 8 absences give 10 / 8 = 1.25 days; counted by period the divisor is 1 and the result
    // 10.
    c.trailing.append({kAbsenteeTotal, QStringLiteral("TOTAL"), QStringLiteral("round(sum(y.absences) / max(y.periods), 2)"),
                       {}, {}, true});
    // The condition is on the group's sum, so a day without absences stays in a group that has one
    // elsewhere.
    c.having = QStringLiteral("sum(y.absences) > 0");
    return c;
}

BoundSql absenteeListRows(QSqlDatabase db, const school::SessionContext& session, const QDate& from, const QDate& to,
                          bool byPeriod, const QList<AttendancePeriod>& periods, const QString& levelSql,
                          const QVariantList& levelValues)
{
    markedPeriods(db);
    QString codes, absences;
    for (int i = 0; i < periods.size(); ++i) {
        const QString c = QStringLiteral("a.") + periodColumn(periods[i].name);
        // The else branch also catches null and O, which are shown as P. The absence sum below
        // counts A and L only.
        codes += QStringLiteral(", case when %1 = 'L' then 'L' when %1 = 'A' then 'A' when %1 = 'H' then 'HOLIDAY' "
                                "else 'P' end as %2")
                     .arg(c, periodAlias(i));
        absences += QStringLiteral(" + case when %1 in ('A', 'L') then 1 else 0 end").arg(c);
    }
    // each absent or leave period is a share of the day, or one period with "Period Base Count"
    const int share = byPeriod ? 1 : int(periods.size());
    // The absences text begins with a plus sign, so the 0 before it completes the sum and remains
    // as the value when there are no periods. The share is cast to numeric because an integer
    // division would turn 2 / 8 into 0 instead of 0.25.
    const QString sql =
        (QStringLiteral("select to_char(d.DayDate, 'DD/MM/YYYY') as workingday, d.DayDate as daydate, "
                       "e.StudentNo as studentno, e.StudentName as studentname, e.RollNo as rollno, "
                       "%1 as year, %2 as semester, %3 as department, %4 as classname, %5 as sectionname%6, "
                       "0%7 as absences, cast(? as numeric) as periods "
                       "from Absent as a join StudentEduDet as e on e.StudentNo = a.StudentNo "
                       "and ") + activeRow(u"e") + QStringLiteral(" and e.Studyyearid = ? "
                       "join StudentDetail as sd on sd.StudentNo = e.StudentNo "
                       "join DateMaster as d on d.DateMasterid = a.DayMasterid "
                       "where d.DayDate between ? and ? %8"))
            .arg(levelNameByIdSql(QStringLiteral("e.Yearid")), levelNameByIdSql(QStringLiteral("e.SemesterID")),
                 levelNameByIdSql(QStringLiteral("e.DepartmentID")), levelNameByIdSql(QStringLiteral("e.ClassID")),
                 levelNameByIdSql(QStringLiteral("e.SectionID")), codes, absences, levelSql);
    // The values follow the ? marks in the text: the share in the select list, the year in the
    // join, the two dates, then those of levelSql.
    QVariantList v{share, session.studyYearId, from.startOfDay(), to.startOfDay()};
    return {sql, v + levelValues};
}

QStringList absenteeListGroup(const QStringList& tickedCaptions)
{
    // Any caption other than Total returns an empty list; an empty selection passes the loop and
    // is grouped by name too.
    for (const QString& caption : tickedCaptions)
        if (caption != kAbsenteeTotal)
            return {};
    return {QStringLiteral("y.studentname")};
}

} // namespace vx::attendance
