/*
 * Looks up what an other-fees receipt needs: the student with his level names, the fee head, and
 * the receipts of one day. The searches and the receipt list only build SQL with its bound values
 * for the caller to run, while the two find functions run their query on the given connection and
 * return nullopt when no row comes back.
 */
#include "receipts/OtherFeesLookup.h"
#include "db/RowFragments.h"

#include "school/StudentSearch.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/FeesFilter.h"

namespace vx::receipts {

BoundSql otherFeesStudentSearch(const QString& text, const LevelNames& chosen, int studyYearId)
{
    school::StudentSearchOptions o;
    o.studyYearId = studyYearId;
    o.levelColumns = {LevelYear, LevelSemester, LevelDepartment, LevelClass, LevelSection};
    o.levelNames = chosen;
    return school::studentSearchSql(text, o);
}

std::optional<OtherFeesStudent> findOtherFeesStudent(QSqlDatabase db, qint64 studentNo, int studyYearId)
{
    QString sql = QStringLiteral("select e.StudentNo, coalesce(e.StudentName, '')");
    // Levels count from 1 in SQL but from 0 in s.levels: level 1 is selected third, read as
    // value(2) and stored in levels[0].
    for (int level = 1; level <= kLevelCount; ++level)
        sql += QStringLiteral(", coalesce(%1, '')").arg(levelNameByIdSql(QStringLiteral("e.") + levelColumn(level)));
    sql += QStringLiteral(" from StudentEduDet as e join StudentDetail as sd on e.StudentNo = sd.StudentNo "
                          " and ") + activeRow("e") + QStringLiteral(" and e.StudyYearid = ? where e.StudentNo = ? limit 1");
    // The values follow the order of the question marks: the year stands in the join, before the
    // student number in the where clause.
    QSqlQuery q = execQuery(db, sql, {studyYearId, studentNo});
    if (!nextRow(q))
        return std::nullopt;
    OtherFeesStudent s;
    s.studentNo = q.value(0).toLongLong();
    s.name = q.value(1).toString();
    for (int i = 0; i < kLevelCount; ++i)
        s.levels[i] = q.value(2 + i).toString();
    return s;
}

// Matches the start of the name in any case: "lab" finds "Lab Fee" but not "Old Lab". The closing
// % is added after escaping so that it stays a wildcard; empty text lists every named head.
BoundSql otherFeeHeadSearch(const QString& text)
{
    return {QStringLiteral("select OtherFeesid as \"OtherFeesid\", OtherFeesName as \"OtherFeesname\" "
                           "from OtherFeesMaster where OtherFeesName ilike ? order by OtherFeesName, OtherFeesid"),
            {escapeLike(text) + QLatin1Char('%')}};
}

std::optional<OtherFeeHead> findOtherFeeHead(QSqlDatabase db, qint64 id)
{
    QSqlQuery q = execQuery(db,
                            QStringLiteral("select OtherFeesid, coalesce(OtherFeesName, ''), coalesce(Acctid, '') "
                                           "from OtherFeesMaster where OtherFeesid = ?"),
                            {id});
    if (!nextRow(q))
        return std::nullopt;
    return OtherFeeHead{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
}

// Sums twice. The inner query also groups by OtherFeesDet, so one receipt's lines of 200 and 300
// with different details give two rows; the outer one joins them into 500 when the shown name is
// the same. The cast drops the time of day. The filter text follows the activeRow condition
// directly, so it has to bring its own "and".
BoundSql otherFeesReceiptList(const QDate& date)
{
    return {QStringLiteral("select x.tranrefno as \"#key\", x.studentno as \"#StudentNo\", x.tranno as \"TranNo\", "
                           " x.studentno as \"StudentNo\", x.studentname as \"StudentName\", sum(x.amount) as \"Amount\" "
                           "from (select sf.TranRefNo as tranrefno, sf.Tranno as tranno, sf.StudentNo as studentno, "
                           "  coalesce(sd.StudentName, sf.OtherFeesDet) as studentname, sum(sf.FeesAmount) as amount "
                           " from OtherFeesCollection as sf left join StudentDetail as sd on sd.StudentNo = sf.StudentNo "
                           " where cast(sf.Trandate as date) = ? and ") + activeRow("sd")
                + school::GetOtherFeesFilter(QStringLiteral("sf"), true)
                + QStringLiteral(" group by sf.TranRefNo, sf.Tranno, sf.StudentNo, sd.StudentName, sf.OtherFeesDet) as x "
                                 "group by x.tranrefno, x.tranno, x.studentno, x.studentname "
                                 "order by x.tranrefno desc, x.tranno"),
            {date}};
}

} // namespace vx::receipts
