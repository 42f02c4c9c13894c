/*
 * Narrows the caller's join list to what the address list needs, then creates StudentList and
 * fills it with a single insert fed by the shared joinListRows query, so no student's data passes
 * through the program.
 */
#include "studentreports/AddressList.h"
#include "db/Sql.h"
#include "db/WorkTable.h"

namespace vx::studentreports {

int buildAddressList(QSqlDatabase db, const school::SessionContext& session, const JoinListChoice& choice,
                     const LevelChoices& levels)
{
    JoinListChoice c = choice;
    c.longLeaveOnly = false;
    if (c.kind == JoinListKind::Application)
        c.kind = JoinListKind::AllStudents;
    QVariantList levelValues;
    // Has to run before joinListRows, since it fills levelValues while it writes the condition.
    const QString levelSql = levelFilterSql(QStringLiteral("e"), levels, levelValues);
    const BoundSql rows = joinListRows(session, c, levelSql, levelValues);
    createWorkTable(db, QStringLiteral("StudentList"),
                    QStringLiteral("Sno int, StudentName cvarchar_60, FatherName cvarchar_60, Address1 cvarchar_60, "
                                   "Address2 cvarchar_60, address3 cvarchar_60, City cvarchar_60, "
                                   "ContactNo1 cvarchar_60, StudentNo bigint, AddNo cvarchar_25, RegNo bigint"));
    // Columns go in by position. The prefix and its blank take 4 of the 60 characters, so at most
    // 56 of the father's name remain.
    QSqlQuery q = execQuery(
        db,
        QStringLiteral("insert into StudentList select row_number() over (order by y.studentname, y.studentno), "
                       "y.studentname, left(case when y.sex = 'MALE' then 'S/O' else 'D/O' end || ' ' "
                       "|| coalesce(y.fathername, ''), 60), y.doorno, y.street, y.area, y.city, y.contactno1, "
                       "y.studentno, y.addno, y.regno from (")
            + rows.sql + QStringLiteral(") as y"),
        rows.values);
    return q.numRowsAffected();
}

} // namespace vx::studentreports
