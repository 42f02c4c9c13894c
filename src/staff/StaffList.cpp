/*
 * Builds the statement for the staff register and prepares the data of a member's letters. The
 * list is returned as SQL text with its bound values and is not run here. For a letter,
 * staffLetterFile maps the key to a report file, and buildStaffLetterTables fills the two work
 * tables on the given connection.
 */
#include "staff/StaffList.h"

#include "db/Sql.h"
#include "db/WorkTable.h"
#include "school/RowFragments.h"

namespace vx::staff {

BoundSql staffListStatement(bool activeOnly, const QString& namePrefix)
{
    // One ordering serves both row numbers and the final sort, so Total_Staff runs 1, 2, 3 down
    // the list and Dept_Staff restarts with each department. Staffid at the end settles equal
    // names; without it the numbers could differ from the row order.
    const QString order = QStringLiteral("s.DeptId nulls first, s.DesignID nulls first, s.StaffName, s.Staffid");
    QString sql = QStringLiteral("select s.Staffid as \"#key\", d.DeptName as \"Department\", "
                                 "row_number() over (order by %1) as \"Total_Staff\", "
                                 "row_number() over (partition by s.DeptId order by %1) as \"Dept_Staff\", "
                                 "s.Staffid as \"Staffid\", s.StaffName as \"StaffName\", "
                                 "s.Qualification as \"Qualification\", g.DesignName as \"Designation\" "
                                 "from StaffDetail s left join StaffDepartment d on d.Deptid = s.DeptId "
                                 "left join StaffDesignation g on g.Designid = s.DesignID where %2")
                      .arg(order, school::liveRow("s"));
    QVariantList values;
    if (activeOnly)
        sql += QStringLiteral(" and ") + activeRow("s");
    // The prefix is escaped before the wildcard is added, so a typed % or _ matches itself. "An"
    // becomes "An%", and the match is case-sensitive.
    if (!namePrefix.isEmpty()) {
        sql += QStringLiteral(" and s.StaffName like ?");
        values << escapeLike(namePrefix) + QLatin1Char('%');
    }
    return {sql + QStringLiteral(" order by ") + order, values};
}

QString staffLetterFile(QChar key)
{
    switch (key.toUpper().unicode()) {
    case 'A':
        return QStringLiteral("StaffDetail.rpt");
    case 'D':
        return QStringLiteral("StaffDetailDuty.rpt");
    case 'J':
        return QStringLiteral("StaffDetailOrder.rpt");
    case 'R':
        return QStringLiteral("StaffDetailNoDues.rpt");
    default:
        return QString();
    }
}

int buildStaffLetterTables(QSqlDatabase db, qint64 staffId, const QString& companyName)
{
    // The empty copy takes its columns from StaffDetail, with CompanyName last. The insert below
    // names no columns and relies on that order.
    createWorkTableAs(db, QStringLiteral("tempdetail"),
                      QStringLiteral("select s.*, null::cvarchar_100 as CompanyName from StaffDetail s with no data"));
    const int members = execQuery(db, QStringLiteral("insert into tempdetail select s.*, ? from StaffDetail s "
                                                     "where s.Staffid = ?"),
                                  {companyName, staffId})
                            .numRowsAffected();
    createWorkTableAs(db, QStringLiteral("tempQual"), QStringLiteral("select * from StaffQuali with no data"));
    execQuery(db, QStringLiteral("insert into tempQual select * from StaffQuali where Staffid = ?"), {staffId});
    // Only the member row counts: a member without StaffQuali rows still returns 1.
    return members;
}

} // namespace vx::staff
