/*
 * Builds the statement that lists a year's students for a picker, and runs a second one that
 * fetches a single student by number. Both join a placement row to its student row and take the
 * rule for current or long-leave students from one shared helper. The search text is grown piece
 * by piece, and its values are appended in step with the question marks: year, patterns, then
 * level names. A new condition has to add its value at the matching place.
 */
#include "receipts/StudentSearch.h"

#include "db/HostelStudents.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/StatementCache.h"

namespace vx::receipts {

namespace {

QString studentSet(bool longLeave, const QString& alias)
{
    // A null Active counts as current, since coalesce turns it into an empty text that differs
    // from 'N'. The fragment starts with " and ", so it can only follow an existing condition,
    // here the join's.
    return longLeave ? QStringLiteral(" and coalesce(%1.Active, '') = 'N' and %1.StudentNo in "
                                      "(select StudentNo from StudentRelieve where LongLeave = 'Y')")
                           .arg(alias)
                     : QStringLiteral(" and coalesce(%1.Active, '') <> 'N'").arg(alias);
}

} // namespace

BoundSql studentSearchSql(const CollectionContext& context, const StudentSearchInput& input)
{
    BoundSql out;
    QString& sql = out.sql;
    sql = input.typing ? QStringLiteral("select s.StudentNo as \"#key\", s.StudentNo as \"StudentNo\", "
                                        "upper(s.StudentName) as \"StudentName\"")
                       : QStringLiteral("select s.StudentNo as \"#key\", s.StudentNo as \"StudentNo\", "
                                        "sd.StudentName as \"StudentName\"");
    sql += QStringLiteral(", sd.ApplicationNo as \"AdmnNo\", sd.Regno as \"Regno\"");
    for (int level = LevelYear; level <= LevelSection; ++level)
        if (levelShown(level))
            sql += QStringLiteral(", %1 as \"%2\"")
                       .arg(levelNameByIdSql(QStringLiteral("s.") + levelColumn(level)),
                            QLatin1String(kLevelAliases[level - 1]));
    // Long leave counts only while typing; the search on entering the box lists current students
    // whatever the flag says.
    sql += QStringLiteral(", sd.FatherName as \"FatherName\" from StudentEduDet s inner join StudentDetail sd "
                          "on s.StudentNo = sd.StudentNo")
         + studentSet(input.typing && input.longLeave, QStringLiteral("s"))
         + QStringLiteral(" and s.Studyyearid = ?");
    out.values << context.studyYearId;
    // The user's text is escaped before the wildcard is added, so a typed % or _ is matched as
    // itself. Empty text leaves "%", which keeps every student who has a name.
    const QString pattern = escapeLike(input.text) + QLatin1Char('%');
    if (input.typing) {
        sql += QStringLiteral(" where (s.StudentName like ? or sd.ApplicationNo like ? or cast(sd.Regno as text) like ? "
                              "or cast(s.StudentNo as text) like ?)");
        out.values << pattern << pattern << pattern << pattern;
    } else {
        sql += QStringLiteral(" where (s.StudentName like ? or cast(s.StudentNo as text) like ?)");
        out.values << pattern << pattern;
    }
    if (input.busUsers)
        sql += QStringLiteral(" and exists (select 1 from BusComer as b where b.StudentNo = s.StudentNo "
                              "and b.Studyyearid = s.Studyyearid)");
    if (input.hostelResidents)
        sql += QStringLiteral(" and exists (select 1 from HostelComers as hc where %1 = s.StudentNo)")
                   .arg(hostelComerStudentNoSql(QStringLiteral("hc")));
    for (int level = LevelYear; level <= LevelSection; ++level) {
        // Levels count from 1 and the list from 0. A list shorter than the levels is fine: value()
        // gives an empty text past the end, which means no filter.
        const QString name = input.levelNames.value(level - 1).trimmed();
        if (name.isEmpty())
            continue;
        sql += QStringLiteral(" and s.%1 = %2").arg(levelColumn(level), levelIdByNameSql(level));
        out.values << name;
    }
    sql += QStringLiteral(" order by s.Yearid, s.SemesterID, s.DepartmentID, s.ClassID, s.SectionID, sd.StudentName, "
                          "s.StudentNo");
    return out;
}

std::optional<PickedStudent> findStudent(QSqlDatabase db, const CollectionContext& context, qint64 studentNo,
                                         bool longLeave)
{
    QString sql = QStringLiteral("select e.StudentNo, upper(e.StudentName), sd.ContactNo1");
    for (int level = LevelYear; level <= LevelSection; ++level)
        sql += QStringLiteral(", ") + levelNameByIdSql(QStringLiteral("e.") + levelColumn(level));
    // Should a student have several placements in the year, the one with the lowest StRefNo is
    // taken. The year is bound before the student number because the join condition comes first in
    // the text.
    sql += QStringLiteral(" from StudentEduDet e inner join StudentDetail sd on e.StudentNo = sd.StudentNo")
         + studentSet(longLeave, QStringLiteral("e"))
         + QStringLiteral(" and e.Studyyearid = ? where e.StudentNo = ? order by e.StRefNo limit 1");
    QSqlQuery& q = execCached(db, sql, {context.studyYearId, studentNo});
    if (!nextRow(q))
        return std::nullopt;
    PickedStudent s;
    s.studentNo = q.value(0).toLongLong();
    s.name = q.value(1).toString();
    s.contact = q.value(2).toString();
    // Number, name and contact fill columns 0 to 2, so the level names start at 3, in the order
    // the loop above selected them.
    for (int i = 0; i < kLevelCount; ++i)
        s.levelNames << q.value(3 + i).toString();
    return s;
}

} // namespace vx::receipts
