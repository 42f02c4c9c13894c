/*
 * Composes the SELECT statements behind the concession screens and returns them with their values,
 * without running them. The fee row search and the concession report each write their own column
 * list and share addSelection() for joins and conditions, so both narrow students and fee rows
 * alike. The student list has its own shorter joins but uses the same level conditions. Text and
 * values grow together: each ? added needs its value appended at the same step. The aliases s, sd,
 * f, fm and ft tie the pieces to each other.
 */
#include "feesetup/ConcessionSelection.h"

#include "db/Levels.h"
#include "shell/FeesFilter.h"

namespace vx::feesetup {

namespace {

// Appends the level conditions of the filled level names.
void addLevelConditions(BoundSql& sql, const std::array<QString, 5>& levelNames)
{
    // The level numbers start at 1 and the array at 0, hence level - 1 below. A blank name puts no
    // condition on its level.
    for (int level = LevelYear; level <= LevelSection; ++level) {
        const QString name = levelNames[level - 1].trimmed();
        if (name.isEmpty())
            continue;
        // One value is bound per level, so the id lookup must contain exactly one ? for the name.
        sql.sql += QStringLiteral(" and s.%1 = %2").arg(levelColumn(level), levelIdByNameSql(level));
        sql.values << name;
    }
}

// The students, their fee rows and names, and every condition; columns come in front.
void addSelection(BoundSql& sql, const FeeRowFilter& f)
{
    // The fee filter is pasted into the join without adding values, so it must bring no ? of its
    // own. The same holds for the columns the callers put in front, because the study year is the
    // first value bound.
    sql.sql += QStringLiteral(
                   " from StudentEduDet s join StudentDetail sd on sd.StudentNo = s.StudentNo "
                   "and coalesce(s.Active, '') <> 'N' "
                   "join StudentFeesDetail f on f.StudentNo = s.StudentNo and f.Studyyearid = s.StudyYearid %1 "
                   "join FeesMaster fm on fm.FeesID = f.FeesID "
                   "join FeesTermMaster ft on ft.FeesTermID = f.FeesTermID "
                   "where s.StudyYearid = ?")
                   .arg(shell::GetFeesFilter(QStringLiteral("f"), true));
    sql.values << f.studyYearId;
    // Tests whether a number is present, not whether it is nonzero, so an id of 0 still narrows
    // the list.
    if (f.studentNo) {
        sql.sql += QStringLiteral(" and s.StudentNo = ?");
        sql.values << *f.studentNo;
    }
    // If the year has no NewJoin date, the comparison is null and no student passes.
    if (f.newStudentsOnly) {
        sql.sql += QStringLiteral(" and sd.DateOfJoin >= (select NewJoin from StudyYear where Studyyearid = ?)");
        sql.values << f.studyYearId;
    }
    // Ignores case and trailing blanks on both sides, so "tuition" finds "Tuition ".
    if (!f.feeName.trimmed().isEmpty()) {
        sql.sql += QStringLiteral(" and rtrim(fm.FeesName)::citext = rtrim(?::text)::citext");
        sql.values << f.feeName.trimmed();
    }
    if (!f.termName.trimmed().isEmpty()) {
        sql.sql += QStringLiteral(" and rtrim(ft.FeesTermName)::citext = rtrim(?::text)::citext");
        sql.values << f.termName.trimmed();
    }
    addLevelConditions(sql, f.levelNames);
}

// Keeps a student's fee rows together within the placement order; FeesRefno comes last to settle
// ties between equal dates.
const QString kSelectionOrder = QStringLiteral(
    " order by s.Yearid, s.SemesterID, s.DepartmentID, s.ClassID, s.SectionID, s.StudentName, s.StudentNo, "
    "f.EntryDate, f.LastDate, f.FeesRefno");

// Refers to f and s, so it works only in a statement that addSelection() completes. A null Cancel
// counts as not cancelled, and a row without collections gives 0.
const QString kPaid = QStringLiteral(
    "coalesce((select sum(c.FeesAmount) from StudentFeesCollection c where c.FeesRefno = f.FeesRefno "
    "and c.StudentNo = s.StudentNo and coalesce(c.Cancel, '') <> 'Y'), 0)");

} // namespace

BoundSql concessionStudentListSql(int studyYearId, std::optional<qint64> studentNo,
                                  const std::array<QString, 5>& levelNames)
{
    // The join to StudentDetail supplies no column but leaves out placements without a student
    // record, as addSelection() does.
    BoundSql sql{QStringLiteral("select s.StudentName, s.StudentNo from StudentEduDet s "
                                "join StudentDetail sd on sd.StudentNo = s.StudentNo "
                                "and coalesce(s.Active, '') <> 'N' where s.StudyYearid = ?"),
                 {studyYearId}};
    if (studentNo) {
        sql.sql += QStringLiteral(" and s.StudentNo = ?");
        sql.values << *studentNo;
    }
    addLevelConditions(sql, levelNames);
    sql.sql += QStringLiteral(" order by s.StudentName, s.StudentNo");
    return sql;
}

BoundSql feeRowSearchSql(const FeeRowFilter& filter)
{
    // kPaid fills both %1 marks, so Paid and Payable use the same sum: a fee of 1000 with
    // concession 100, exclusion 50 and 400 paid leaves 450.
    BoundSql sql{QStringLiteral(
                     "select f.FeesRefno as \"#key\", s.StudentNo as \"#StudentNo\", 0 as \"S.No\", "
                     "s.StudentNo as \"Student No\", s.StudentName as \"Student Name\", f.FeesRefno as \"FeesRefno\", "
                     "fm.FeesName as \"Fees Name\", ft.FeesTermName as \"Fees Term\", "
                     "to_char(f.EntryDate, 'DD/MM/YYYY') as \"Entry Date\", to_char(f.LastDate, 'DD/MM/YYYY') as \"Last Date\", "
                     "coalesce(f.FeesAmount, 0) as \"FeesAmount\", coalesce(f.ConAmount, 0) as \"Concession\", "
                     "coalesce(f.ExcAmount, 0) as \"Exclusion\", %1 as \"Paid\", "
                     "coalesce(f.FeesAmount, 0) - coalesce(f.ConAmount, 0) - coalesce(f.ExcAmount, 0) - %1 as \"Payable\"")
                     .arg(kPaid),
                 {}};
    addSelection(sql, filter);
    sql.sql += kSelectionOrder;
    return sql;
}

BoundSql concessionReportSql(const FeeRowFilter& filter)
{
    // Payable here is the fee after reductions, before payments: 1000 less 100 and 50 is 850. The
    // coalesce around the class and section names matters because one null would turn the whole
    // joined caption into null.
    BoundSql sql{QStringLiteral(
                     "select 0 as \"SNo\", s.StudentName || ' - ' || coalesce(%1, '') || ' - ' || coalesce(%2, '') "
                     "as \"StudentName\", f.FeesRefno as \"FeesRefno\", fm.FeesName as \"FeesName\", "
                     "ft.FeesTermName as \"FeesTermName\", to_char(f.EntryDate, 'DD/MM/YYYY') as \"Entry Date\", "
                     "to_char(f.LastDate, 'DD/MM/YYYY') as \"Last Date\", coalesce(f.FeesAmount, 0) as \"FeesAmount\", "
                     "coalesce(f.ConAmount, 0) as \"Concession\", coalesce(f.ExcAmount, 0) as \"Exclusion\", "
                     "coalesce(f.FeesAmount, 0) - coalesce(f.ConAmount, 0) - coalesce(f.ExcAmount, 0) as \"Payable\"")
                     .arg(levelNameByIdSql(QStringLiteral("s.ClassID")), levelNameByIdSql(QStringLiteral("s.SectionID"))),
                 {}};
    addSelection(sql, filter);
    // Has to come after addSelection(), which opens the where clause, and before the order by.
    sql.sql += QStringLiteral(" and (coalesce(f.ConAmount, 0) > 0 or coalesce(f.ExcAmount, 0) > 0)");
    sql.sql += kSelectionOrder;
    return sql;
}

} // namespace vx::feesetup
