/*
 * Assembles one parameterised select from the picker's options: columns first, then the join and
 * its filters, then the order. SQL text and bound values grow side by side, so a placeholder added
 * to the text needs its value appended at the same position. Typed text and level names go in as
 * values, not as SQL text.
 */
#include "school/StudentSearch.h"
#include "db/RowFragments.h"

#include "db/Levels.h"
#include "db/LookupQueries.h"

namespace vx::school {

BoundSql studentSearchSql(const QString& text, const StudentSearchOptions& options)
{
    static const char* const captions[] = {"Year", "Semester", "Department", "Class", "Section"};
    BoundSql out;
    QString& sql = out.sql;
    sql = QStringLiteral("select s.StudentNo as \"#key\", s.StudentNo as \"StudentNo\", %1 as \"StudentName\"")
              .arg(options.upperName ? QStringLiteral("upper(s.StudentName)") : QStringLiteral("s.StudentName"));
    if (options.rollNo)
        sql += QStringLiteral(", s.RollNo as \"RollNo\"");
    // The list's order is the column order. A level must lie in 1 to 5, as it indexes captions: 4
    // gives "Class".
    for (int level : options.levelColumns)
        if (levelShown(level))
            sql += QStringLiteral(", %1 as \"%2\"")
                       .arg(levelNameByIdSql(QStringLiteral("s.") + levelColumn(level)), QLatin1String(captions[level - 1]));
    if (options.fatherName)
        sql += QStringLiteral(", sd.FatherName as \"FatherName\"");
    sql += QStringLiteral(" from StudentEduDet as s join StudentDetail as sd on s.StudentNo = sd.StudentNo");
    if (options.currentOnly)
        sql += QStringLiteral(" and ") + activeRow("s");
    sql += QStringLiteral(" and s.Studyyearid = ? where (s.StudentName ilike ? or cast(s.StudentNo as text) like ?)");
    // Typed 12 becomes 12%, which finds the numbers 12, 120 and 1234.
    const QString pattern = escapeLike(text) + QLatin1Char('%');
    out.values << options.studyYearId << pattern << pattern;
    for (int level = LevelYear; level <= LevelSection; ++level) {
        const QString name = options.levelNames[level - 1].trimmed();
        if (name.isEmpty())
            continue;
        // levelIdByNameSql brings one placeholder, filled by the name appended next.
        sql += QStringLiteral(" and s.%1 = %2").arg(levelColumn(level), levelIdByNameSql(level));
        out.values << name;
    }
    // Sorting uses the stored name, so upperName does not change it; ascending order puts nulls
    // last unless told otherwise.
    switch (options.order) {
    case StudentSearchOptions::Order::Levels:
        sql += QStringLiteral(" order by s.Yearid, s.SemesterID, s.DepartmentID, s.ClassID, s.SectionID, sd.StudentName");
        break;
    case StudentSearchOptions::Order::Class:
        sql += QStringLiteral(" order by s.ClassID, s.SectionID, sd.StudentName");
        break;
    case StudentSearchOptions::Order::ClassNullsFirst:
        sql += QStringLiteral(" order by s.ClassID nulls first, s.SectionID nulls first, sd.StudentName");
        break;
    }
    return out;
}

} // namespace vx::school
