/*
 * Saves a batch of subjects and builds the query that lists them. The save drops incomplete rows,
 * checks every remaining text and only then opens a transaction, in which it draws one block of
 * references and sends all rows to the procedure together. Both functions ask levelSubActive which
 * placement levels count for subjects, so the class requirement and the listed columns follow the
 * same setting.
 */
#include "students/SubjectService.h"

#include "students/TextValues.h"

#include "db/AccessSettings.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Procedure.h"
#include "db/Sql.h"
#include "db/TextLengths.h"
#include "school/SessionContext.h"

namespace vx::students {

int saveSubjects(QSqlDatabase db, const school::SessionContext& session, const SubjectBatch& batch, int userId)
{
    // Comes before the row filter: a batch without a class is refused even when it has no complete
    // row.
    if (levelSubActive(LevelClass) && batch.levels[LevelClass - 1].trimmed().isEmpty())
        throw DbError(QStringLiteral(" select Class Name"));
    QList<SubjectRow> rows;
    for (const SubjectRow& r : batch.rows) {
        // A row needs both code and name after trimming. Dropped rows are left out of the length
        // check too, so an overlong text in one of them refuses nothing.
        if (!boxText(r.code).isEmpty() && !boxText(r.name).isEmpty())
            rows << r;
    }
    if (rows.isEmpty())
        return 0;
    // the subject master's columns
    QList<StoredText> texts{{QStringLiteral("Subject"), boxText(batch.group), 50},
                            {QStringLiteral("Group"), boxText(batch.subGroup), 50}};
    for (const SubjectRow& r : rows)
        texts << StoredText{QStringLiteral("Sub Code"), boxText(r.code), 10}
              << StoredText{QStringLiteral("Sub Name"), boxText(r.name), 50}
              << StoredText{QStringLiteral("E.Y/N"), boxText(r.examPaper), 1};
    checkTextLengths(texts);
    runInTransaction(db, [&] {
        // the counter row stays locked to the commit: references are consecutive, in row order
        qint64 ref = drawCounter(db, QStringLiteral("SubRefno"), session.logStatements, rows.size());
        ProcedureRows proc(db, QStringLiteral("sp_insertSubjectMaster"));
        for (const SubjectRow& r : rows) {
            proc.add({{QStringLiteral("SubRefid"), ref++},
                      {QStringLiteral("Subjectid"), boxText(r.code)},
                      {QStringLiteral("SubjectName"), boxText(r.name)},
                      {QStringLiteral("ExamPaper"), boxText(r.examPaper)},
                      {QStringLiteral("GroupName"), boxText(batch.group)},
                      {QStringLiteral("SubGroupName"), boxText(batch.subGroup)},
                      {QStringLiteral("YearName"), boxText(batch.levels[0])},
                      {QStringLiteral("Semester"), boxText(batch.levels[1])},
                      {QStringLiteral("Department"), boxText(batch.levels[2])},
                      {QStringLiteral("Class"), boxText(batch.levels[3])},
                      {QStringLiteral("Section"), boxText(batch.levels[4])},
                      {QStringLiteral("Userid"), userId}});
        }
        proc.send();
    });
    return int(rows.size());
}

BoundSql subjectListSql()
{
    static const char* const aliases[] = {"Year", "Semester", "Department", "Class", "Section"};
    static const char* const columns[] = {"yearid", "Semesterid", "DepartmentId", "Classid", "Sectionid"};
    QString sql = QStringLiteral("select 0 as \"SNo\", SubjectId as \"SubjectCode\", subjectName as \"SubjectName\", "
                                 "case when ExamPaper = 'Y' then 'YES' else 'NO' end as \"Exam\", "
                                 "GroupName as \"Groupname\"");
    QString order;
    for (int level = 1; level <= kLevelCount; ++level) {
        if (!levelSubActive(level))
            continue;
        sql += QStringLiteral(", %1 as \"%2\"").arg(levelNameByIdSql(QLatin1String(columns[level - 1])),
                                                   QLatin1String(aliases[level - 1]));
        // Taken once, for the first level in use; later levels add a column but no sort key.
        if (order.isEmpty())
            order = QStringLiteral("%1 nulls first, ").arg(QLatin1String(columns[level - 1]));
    }
    // With no level in use the order starts at Classid. If the class is itself the first level,
    // Classid stands twice, which does not change the order.
    sql += QStringLiteral(" from subjectMaster order by ") + order + QStringLiteral("Classid nulls first, SubRefID");
    return {sql, {}};
}

} // namespace vx::students
