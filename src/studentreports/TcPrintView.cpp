/*
 * Builds the query behind the TC print view and runs the two lookups that fill its filters. The
 * main query is returned as text and values without being run, while the lookups are executed at
 * once on the connection passed in. Each optional condition appends its question mark and its
 * value together, which keeps the two in step.
 */
#include "studentreports/TcPrintView.h"
#include "db/Sql.h"

namespace vx::studentreports {

BoundSql tcPrintViewRows(const TcViewChoice& choice, bool showClass, bool showSection, const QString& levelSql,
                         const QVariantList& levelValues)
{
    QString sql = QStringLiteral(
        "select sr.Tranrefno as \"#key\", sr.Tranrefno as \"Tranrefno\", sr.RecpNo as \"RecpNo\", sr.TCNo as \"TCNo\", "
        "  to_char(sr.DOR, 'DD/MM/YYYY') as \"DateofRelieve\", e.StudentNo as \"StudentNo\", "
        "  (select ApplicationNo from StudentDetail where StudentNo = e.StudentNo) as \"AdmissionNo\", "
        "  e.StudentName as \"StudentName\"");
    // The optional names sit in the middle of the row, so later columns shift: counting "#key",
    // TCFee is ninth with both hidden and eleventh with both shown.
    if (showClass)
        sql += QStringLiteral(", (select StGroupDetName from StGroupDet where StGroupDetid = e.ClassID) as \"Class\"");
    if (showSection)
        sql += QStringLiteral(", (select StGroupDetName from StGroupDet where StGroupDetid = e.SectionID) as \"Section\"");
    sql += QStringLiteral(
        ", sr.TCFee as \"TCFee\", sr.OtherFee as \"OtherFee\", sr.Reason as \"Reason\", "
        "  case when upper(sr.LongLeave) = 'Y' then 'YES' else '' end as \"LongLeave\", 'Y' as \"PrintTC\" "
        "from StudentRelieve as sr join StudentEduDet as e on sr.StudentNo = e.StudentNo and sr.StudyYearid = e.Studyyearid "
        "where upper(sr.Relieved) = 'Y' and cast(sr.DOR as date) between ? and ?");
    // With every filter in use the values run from, to, year name, reason, levels, the same order
    // as in the text.
    QVariantList v{choice.from, choice.to};
    if (!choice.studyYearName.isEmpty()) {
        sql += QStringLiteral(" and sr.StudyYearid in (select StudyYearid from StudyYear where StudyYearName = ?)");
        v << choice.studyYearName;
    }
    if (!choice.reason.isEmpty()) {
        sql += QStringLiteral(" and sr.Reason = ?");
        v << choice.reason;
    }
    sql += levelSql + QStringLiteral(" order by sr.RecpNo, sr.Tranrefno");
    return {sql, v + levelValues};
}

QSqlQuery studyYearNames(QSqlDatabase db)
{
    return execQuery(db, QStringLiteral("select StudyYearName from StudyYear order by StudyYearName"));
}

QSqlQuery relieveReasons(QSqlDatabase db)
{
    // The test on '' drops null reasons as well, because comparing null is never true in SQL.
    return execQuery(db, QStringLiteral("select distinct Reason from StudentRelieve where Reason <> '' order by 1"));
}

} // namespace vx::studentreports
