/*
 * Reads and changes the enrolment tables of hostel rooms and activities for the shared enrolment
 * screen. Joins run a stored procedure and then a placement check in one transaction. The list
 * statements carry hidden columns, named with a leading #, that hold the room or activity,
 * student, year and join day of a row; deleting and relieving find the row again by these same
 * four values. The where fragments and keyValues therefore have to agree in order, and the helpers
 * in the unnamed namespace keep that in one place for both registers.
 */
#include "hostel/HostelRegisters.h"
#include "db/RowFragments.h"

#include "db/HostelStudents.h"
#include "db/Levels.h"
#include "db/Procedure.h"
#include "db/Sql.h"

namespace vx::hostel {

namespace {

const char kValidStudent[] = "Please Select Valid Student No";

// Every placement level in use, as list columns from firstCol on.
LevelNameColumns levelColumns(int firstCol)
{
    // The levels are read from the placement row, so the statement using them must name
    // StudentEduDet e. firstCol is the number of visible columns before them.
    return levelNameColumns({LevelYear, LevelSemester, LevelDepartment, LevelClass, LevelSection}, QStringLiteral("e"),
                            firstCol);
}

// After a join: the student must have an active placement of the working year.
void requirePlacement(QSqlDatabase db, qint64 studentNo, int studyYearId)
{
    // Only existence matters, hence the constant and the limit. The DbError must leave the
    // caller's transaction block, as that is what undoes the join.
    if (!queryValue(db,
                    QStringLiteral("select 1 from StudentEduDet as e join StudentDetail as sd on sd.StudentNo = e.StudentNo "
                                   "where e.StudentNo = ? and e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(" limit 1"),
                    {studentNo, studyYearId})
             .isValid())
        throw DbError(QString::fromLatin1(kValidStudent));
}

QList<ProcArg> joinArgs(const school::SessionContext& context, const school::JoinRequest& request)
{
    // The arguments both join procedures share; each caller puts its room number or activity name
    // in front.
    return {{QStringLiteral("StudentNo"), request.studentNo},
            {QStringLiteral("DateofJoin"), request.joined},
            {QStringLiteral("StudyYearid"), context.studyYearId},
            {QStringLiteral("Userid"), context.userId}};
}

// Glues the statement together as visible columns, level columns, then from, which begins with a
// comma and the hidden columns before the from clause itself. The order text comes last, after the
// optional name filter.
school::EnrolmentListLayout listOf(const QString& select, const QString& from, const LevelNameColumns& levels, const QString& order,
                         int studyYearId, const QString& nameFilter, int rowHeight)
{
    school::EnrolmentListLayout layout;
    layout.sql.sql = select + levels.select + from + levels.joins + QStringLiteral(" where b.Studyyearid = ?");
    layout.sql.values << studyYearId;
    if (!nameFilter.isEmpty()) {
        layout.sql.sql += QStringLiteral(" and e.StudentName like ?");
        // The typed text is escaped before the wildcard is added, so An finds names beginning with
        // An. This value must follow the year, as its condition does.
        layout.sql.values << escapeLike(nameFilter) + QLatin1Char('%');
    }
    layout.sql.sql += order;
    // Rows are grouped on the first column, the room number or activity name, so the order passed
    // in has to begin with it.
    layout.groupCols = {0};
    layout.labelCol = 1;
    layout.captions = levels.captions;
    layout.rowHeight = rowHeight;
    layout.fitWidth = 8000;
    return layout;
}

QString hostelStudent()
{
    // The expression refers to the alias b, so each statement built with it must name HostelComers
    // as b, the delete and the update included.
    return hostelComerStudentNoSql(QStringLiteral("b"));
}

// One resident row: room, student, year and join date.
QString residentWhere()
{
    // The join date is compared as a day because the key comes from the list's #Joined column,
    // which is cast the same way; a stored time of day would otherwise keep the row from matching.
    return QStringLiteral(" where b.Roomid = ? and %1 = ? and b.Studyyearid = ? and cast(b.DOJ as date) = ?")
        .arg(hostelStudent());
}

QString participantWhere()
{
    // Columns stand without an alias here, so this goes with statements on ActivityFeesDetail
    // alone.
    return QStringLiteral(" where ActivityFeesid = ? and StudentNo = ? and Studyyearid = ? "
                          "and cast(DateOfJoin as date) = ?");
}

QVariantList keyValues(const school::EnrolmentKey& key)
{
    // Room or activity, student, year, join day: the order of the question marks in both where
    // fragments.
    return {key.masters.value(0), key.studentNo, key.studyYearId, key.joined};
}

} // namespace

BoundSql HostelRegister::masterSearchSql(const QString& prefix) const
{
    return {QStringLiteral("select RoomNo as \"RoomNo\" from HostelRooms where RoomNo like ? order by RoomNo, Roomid"),
            {escapeLike(prefix) + QLatin1Char('%')}};
}

// A room of 4 Members with 3 current residents gives 1, and one with 5 gives -1, as the result is
// not cut off at zero. For an unknown number the inner select is empty, so the sum is 0 less 0. A
// resident counts only while Relieved is not Y and DOR is empty; without the coalesce a null
// Relieved would drop the resident from the count and show a place too many.
std::optional<qint64> HostelRegister::freePlaces(const QString& roomNo, const QString&) const
{
    // the room a join by this number takes (the procedure's pick)
    return queryValue(db(),
                      QStringLiteral("with r as (select Roomid, Members from HostelRooms where RoomNo = ? "
                                     "order by Roomid desc limit 1) "
                                     "select coalesce((select Members from r), 0) - (select count(*) from HostelComers as c "
                                     "  where c.Roomid = (select Roomid from r) and c.Studyyearid = ? "
                                     "    and coalesce(c.Relieved, '') <> 'Y' and c.DOR is null)"),
                      {roomNo, context().studyYearId})
        .toLongLong();
}

void HostelRegister::join(const school::JoinRequest& request)
{
    runInTransaction(db(), [&] {
        callProcedureLogged(db(), QStringLiteral("sp_InsertHostelComer"),
                            QList<ProcArg>{{QStringLiteral("RoomNo"), request.master}} + joinArgs(context(), request),
                            context().logStatements);
        // The check runs after the procedure but inside the same transaction, so a refused join
        // also brings back the row that the procedure had replaced.
        requirePlacement(db(), request.studentNo, context().studyYearId);
    });
}

// Relieved residents stay in the list with their release date, as nothing filters on Relieved. An
// enrolment whose student has no placement row in its year is not listed, because that join is an
// inner one.
school::EnrolmentListLayout HostelRegister::listLayout(bool, const QString& nameFilter) const
{
    const QString sno = hostelStudent();
    const QString select = QStringLiteral(
        "select r.RoomNo as \"RoomNo\", %1 as \"StudentNo\", e.StudentName as \"StudentName\", "
        "  to_char(b.DOJ, 'DD/MM/YYYY') as \"DateofJoin\", to_char(b.DOR, 'DD/MM/YYYY') as \"DateofReleave\"")
                               .arg(sno);
    // The # columns supply the key for deleteEnrolment and markRelieved, so #Joined has to keep
    // the same cast as residentWhere.
    const QString from = QStringLiteral(
        ", %1 as \"#key\", b.Studyyearid as \"#Year\", cast(b.DOJ as date) as \"#Joined\", b.Roomid as \"#Master1\", "
        "  e.StudentName as \"#Name\", r.RoomNo as \"#MasterName\" "
        "from HostelComers as b "
        "join StudentEduDet as e on e.StudentNo = %1 and e.Studyyearid = b.Studyyearid "
        "left join HostelRooms as r on r.Roomid = b.Roomid ")
                             .arg(sno);
    // Level columns start at 5 because five visible columns, 0 to 4, come before them; adding one
    // to the select means changing this number. Roomid in the order keeps rooms that share a
    // number apart.
    return listOf(select, from, levelColumns(5), QStringLiteral(" order by r.RoomNo, b.Roomid, e.StudentName, b.DOJ"),
                  context().studyYearId, nameFilter, 300);
}

int HostelRegister::deleteEnrolment(const school::EnrolmentKey& key)
{
    return execute(QStringLiteral("delete from HostelComers as b") + residentWhere(), keyValues(key));
}

// The row is kept, not deleted, and from then on it no longer takes a place in freePlaces nor adds
// charges in hostelPendingRows.
int HostelRegister::markRelieved(const school::EnrolmentKey& key, const QDate& date, const QString& reason)
{
    return execute(QStringLiteral("update HostelComers as b set Relieved = 'Y', DOR = ?, Reason = ?") + residentWhere(),
                   QVariantList{date, reason} + keyValues(key));
}

BoundSql ActivityRegister::masterSearchSql(const QString& prefix) const
{
    return {QStringLiteral("select ActivityFeesName as \"ActivityFeesName\" from ActivityFees "
                           "where ") + activeRow() + QStringLiteral(" and ActivityFeesName like ? "
                           "order by ActivityFeesName, ActivityFeesid"),
            {escapeLike(prefix) + QLatin1Char('%')}};
}

void ActivityRegister::join(const school::JoinRequest& request)
{
    runInTransaction(db(), [&] {
        callProcedureLogged(db(), QStringLiteral("sp_InsertActivityFeesDetail"),
                            QList<ProcArg>{{QStringLiteral("ActivityFeesName"), request.master}}
                                + joinArgs(context(), request),
                            context().logStatements);
        // Throwing here undoes the procedure's work, as in the hostel join.
        requirePlacement(db(), request.studentNo, context().studyYearId);
    });
}

school::EnrolmentListLayout ActivityRegister::listLayout(bool, const QString& nameFilter) const
{
    const QString select = QStringLiteral(
        "select a.ActivityFeesName as \"ActivityFeesName\", b.StudentNo as \"StudentNo\", e.StudentName as \"StudentName\", "
        "  to_char(b.DateOfJoin, 'DD/MM/YYYY') as \"DateofJoin\", to_char(b.DOR, 'DD/MM/YYYY') as \"DateofRelieve\"");
    // The student number is a plain column of ActivityFeesDetail, so no helper expression is
    // needed. The left join still lists an enrolment whose activity row is missing, with an empty
    // name.
    const QString from = QStringLiteral(
        ", b.StudentNo as \"#key\", b.Studyyearid as \"#Year\", cast(b.DateOfJoin as date) as \"#Joined\", "
        "  b.ActivityFeesid as \"#Master1\", e.StudentName as \"#Name\", a.ActivityFeesName as \"#MasterName\" "
        "from ActivityFeesDetail as b "
        "join StudentEduDet as e on e.StudentNo = b.StudentNo and e.Studyyearid = b.Studyyearid "
        "left join ActivityFees as a on a.ActivityFeesid = b.ActivityFeesid ");
    // Five visible columns come first here too. Within an activity the rows follow the ids of the
    // levels, not their names, and then the student's name.
    return listOf(select, from, levelColumns(5),
                  QStringLiteral(" order by a.ActivityFeesName, b.ActivityFeesid, e.Yearid, e.SemesterID, e.DepartmentID, "
                                 "e.ClassID, e.SectionID, e.StudentName"),
                  context().studyYearId, nameFilter, 350);
}

int ActivityRegister::deleteEnrolment(const school::EnrolmentKey& key)
{
    return execute(QStringLiteral("delete from ActivityFeesDetail") + participantWhere(), keyValues(key));
}

// As with residents, the set values are bound ahead of the four key values, and the row remains in
// the list with its relieve date.
int ActivityRegister::markRelieved(const school::EnrolmentKey& key, const QDate& date, const QString& reason)
{
    return execute(QStringLiteral("update ActivityFeesDetail set Relieved = 'Y', DOR = ?, Reason = ?") + participantWhere(),
                   QVariantList{date, reason} + keyValues(key));
}

} // namespace vx::hostel
