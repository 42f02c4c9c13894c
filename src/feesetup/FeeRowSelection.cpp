/*
 * Composes the SQL for students' fee rows and for the student picker, as text plus a list of
 * values. Placeholders are positional, so every fragment with a question mark must append its
 * value in the same order as the text grows. Both statements start from the year's active
 * placements and share addLevelConditions(), so a level name narrows them alike.
 */
#include "feesetup/FeeRowSelection.h"
#include "db/RowFragments.h"

#include "db/SqlValues.h"
#include "db/Levels.h"
#include "school/FeesFilter.h"

namespace vx::feesetup {

namespace {

// " and s.ClassID = (id of the name within level 4)" for every named level.
void addLevelConditions(BoundSql& q, const std::array<QString, 5>& names)
{
    for (int level = 1; level <= kLevelCount; ++level) {
        const QString name = names[level - 1].trimmed();
        if (name.isEmpty())
            continue;
        q.sql += QStringLiteral(" and s.") + levelColumn(level) + QStringLiteral(" = ") + levelIdByNameSql(level);
        q.values << name;
    }
}

} // namespace

BoundSql feeRowStatement(const QString& columns, const FeeRowFilter& filter, const QString& condition)
{
    BoundSql q;
    // These are inner joins, so a due whose fee head or term no longer exists does not appear.
    q.sql = QStringLiteral("select ") + columns
        + QStringLiteral(" from StudentEduDet as s"
                         " join StudentDetail as sd on sd.StudentNo = s.StudentNo"
                         " join StudentFeesDetail as f on f.StudentNo = s.StudentNo and f.Studyyearid = s.Studyyearid"
                         " join FeesMaster as fm on fm.FeesID = f.FeesID"
                         " join FeesTermMaster as ft on ft.FeesTermID = f.FeesTermID"
                         " where s.Studyyearid = ? and ") + activeRow("s");
    q.values << filter.studyYearId;
    q.sql += school::GetFeesFilter(QStringLiteral("f"), true);
    // The statement stays valid and keeps its columns but returns no rows.
    if (filter.nobody)
        q.sql += QStringLiteral(" and false");
    if (filter.studentNo) {
        q.sql += QStringLiteral(" and s.StudentNo = ?");
        q.values << *filter.studentNo;
    }
    if (filter.onlyNewStudents) {
        // Without a NewJoin date the subquery is NULL, the comparison is not true and no row
        // passes. The year is bound a second time here.
        q.sql += QStringLiteral(" and sd.DateOfJoin >= (select NewJoin from StudyYear where Studyyearid = ? limit 1)");
        q.values << filter.studyYearId;
    }
    if (!filter.feesName.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and ") + sameName(QStringLiteral("fm.FeesName"));
        q.values << filter.feesName.trimmed();
    }
    if (!filter.termName.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and ") + sameName(QStringLiteral("ft.FeesTermName"));
        q.values << filter.termName.trimmed();
    }
    addLevelConditions(q, filter.levelNames);
    if (!condition.isEmpty())
        q.sql += QLatin1Char(' ') + condition;
    // StudentNo after StudentName keeps two students of one name apart, which bandRowsByStudent()
    // relies on; FeesRefno settles equal dates.
    q.sql += QStringLiteral(" order by s.Yearid, s.SemesterID, s.DepartmentID, s.ClassID, s.SectionID, s.StudentName,"
                            " s.StudentNo, f.EntryDate, f.LastDate, f.FeesRefno");
    return q;
}

// Fee rows are not joined, so students without dues are listed too. The join to StudentDetail
// supplies no column but drops placements lacking a student record, as feeRowStatement() does.
BoundSql studentPickerStatement(int studyYearId, const std::array<QString, 5>& levelNames,
                                std::optional<qint64> studentNo)
{
    BoundSql q;
    q.sql = QStringLiteral("select s.StudentNo, s.StudentName from StudentEduDet as s"
                           " join StudentDetail as sd on sd.StudentNo = s.StudentNo"
                           " where s.Studyyearid = ? and ") + activeRow("s");
    q.values << studyYearId;
    if (studentNo) {
        q.sql += QStringLiteral(" and s.StudentNo = ?");
        q.values << *studentNo;
    }
    addLevelConditions(q, levelNames);
    q.sql += QStringLiteral(" order by s.StudentName, s.StudentNo");
    return q;
}

} // namespace vx::feesetup
