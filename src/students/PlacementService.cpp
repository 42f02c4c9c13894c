#include "students/PlacementService.h"

#include "students/TextValues.h"

#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

namespace vx::students {

namespace {

const char* const kFixedCaptions[] = {"Year", "Semester", "Department", "Class", "Section"};

QString levelNameColumns(const QString& idPrefix)
{
    static const char* const aliases[] = {"StYear", "StSemester", "StDepartment", "StClass", "StSection"};
    QString out;
    for (int level = 1; level <= kLevelCount; ++level)
        out += QStringLiteral(", %1 as \"%2\"").arg(levelNameByIdSql(idPrefix + levelColumn(level)),
                                                    QLatin1String(aliases[level - 1]));
    return out;
}

} // namespace

std::optional<qint64> studentNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    for (QChar c : t) {
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    }
    return t.toLongLong();
}

QList<PlacementRow> placementRowsToSend(const QList<PlacementRow>& rows)
{
    QList<PlacementRow> out = rows;
    if (!out.isEmpty() && out.last().studentName.isEmpty())
        out.removeLast();
    return out;
}

int savePlacements(const QList<PlacementRow>& rows, int studyYearId, int userId)
{
    const QList<PlacementRow> send = placementRowsToSend(rows);
    if (send.isEmpty())
        return 0;
    runInTransaction(gConn(), [&] {
        ProcedureRows proc(gConn(), QStringLiteral("SP_InsertStudentEduDet"));
        for (const PlacementRow& r : send) {
            // a cell that is no number finds no student: the procedure refuses it in its turn
            const std::optional<qint64> student = studentNumber(r.studentNo);
            proc.add({{QStringLiteral("StudentNo"), student ? QVariant(*student) : QVariant(QMetaType::fromType<qint64>())},
                      {QStringLiteral("Rollno"), leadingNumber(r.rollNo)},
                      {QStringLiteral("yearName"), boxText(r.levels[0])},
                      {QStringLiteral("Semester"), boxText(r.levels[1])},
                      {QStringLiteral("Department"), boxText(r.levels[2])},
                      {QStringLiteral("Class"), boxText(r.levels[3])},
                      {QStringLiteral("Section"), boxText(r.levels[4])},
                      {QStringLiteral("FeesPlanName"), QString()},
                      {QStringLiteral("ConcessName"), QString()},
                      {QStringLiteral("StudyYearid"), studyYearId},
                      {QStringLiteral("Userid"), userId}});
        }
        proc.send();
    });
    return int(send.size());
}

std::optional<StudentLookup> lookUpStudent(const QString& studentNo, int studyYearId)
{
    const std::optional<qint64> no = studentNumber(studentNo);
    if (!no)
        return std::nullopt;
    QSqlQuery q = runQuery(QStringLiteral("select sd.StudentName, s.RollNo") + levelNameColumns(QStringLiteral("s."))
                               + QStringLiteral(" from StudentEduDet s join StudentDetail sd on s.StudentNo = sd.StudentNo "
                                                "where coalesce(s.Active, '') <> 'N' and s.Studyyearid = ? "
                                                "and s.StudentNo = ? order by s.StRefNo desc limit 1"),
                           {studyYearId, *no});
    StudentLookup found;
    if (nextRow(q)) {
        found.placed = true;
        found.name = q.value(0).toString();
        found.rollNo = q.value(1).isNull() ? QString() : q.value(1).toString();
        for (int i = 0; i < kLevelCount; ++i)
            found.levels[i] = q.value(2 + i).toString();
        return found;
    }
    q = runQuery(QStringLiteral("select StudentName from StudentDetail where StudentNo = ? "
                                "and coalesce(Active, '') <> 'N' order by StRefNo desc limit 1"),
                 {*no});
    if (!nextRow(q))
        return std::nullopt;
    found.name = q.value(0).toString();
    return found;
}

BoundSql placementSearchSql(const LevelNames& filters, int studyYearId)
{
    BoundSql b;
    b.sql = QStringLiteral("select 0 as \"SNo\", s.StudentNo as \"StudentNo\", sd.StudentName as \"StudentName\", "
                           "s.RollNo as \"RollNo\"")
        + levelNameColumns(QStringLiteral("s."))
        + QStringLiteral(" from StudentEduDet as s join StudentDetail as sd on s.StudentNo = sd.StudentNo "
                         "and coalesce(s.Active, '') <> 'N' where s.Studyyearid = ?");
    b.values << studyYearId;
    for (int level = 1; level <= kLevelCount; ++level) {
        if (filters[level - 1].trimmed().isEmpty())
            continue;
        b.sql += QStringLiteral(" and s.%1 = %2").arg(levelColumn(level), levelIdByNameSql(level));
        b.values << filters[level - 1];
    }
    b.sql += QStringLiteral(" order by s.Yearid nulls first, s.SemesterID nulls first, s.DepartmentID nulls first, "
                            "s.ClassID nulls first, s.SectionID nulls first, sd.StudentName, s.StudentNo");
    return b;
}

std::optional<BoundSql> placementPickSql(int col, const QString& text)
{
    const QString pattern = escapeLike(text) + QLatin1Char('%');
    if (col == 1) {
        BoundSql b;
        b.sql = QStringLiteral("select s.StudentNo as \"StudentNo\", s.StudentName as \"StudentName\", e.RollNo as \"RollNo\"");
        for (int level = 1; level <= kLevelCount; ++level) {
            if (levelShown(level))
                b.sql += QStringLiteral(", %1 as \"%2\"").arg(levelNameByIdSql(QStringLiteral("e.") + levelColumn(level)),
                                                             QLatin1String(kFixedCaptions[level - 1]));
        }
        b.sql += QStringLiteral(" from StudentDetail s left join StudentEduDet e on s.StudentNo = e.StudentNo "
                                "where (s.StudentName like ? and coalesce(e.Active, '') <> 'N') "
                                "or s.StudentNo::text like ? order by s.StudentName, s.StudentNo");
        b.values << pattern << pattern;
        return b;
    }
    if (col >= 4 && col <= 8) {
        return BoundSql{QStringLiteral("select StGroupDetName as \"StgroupDetName\" from StGroupDet "
                                       "where StGroupid = ? and StGroupDetName like ? order by StGroupDetId"),
                        {col - 3, pattern}};
    }
    return std::nullopt;
}

} // namespace vx::students
