/*
 * Writes and lists two kinds of staff absence records: short permissions or late arrivals within a
 * day, and leave applications over a range of dates. A permission is tied to a calendar day
 * through dayId and replaces its predecessor in one transaction. A leave application is inserted
 * once, and afterwards setLeaveStatus changes its status by the returned number. The link to
 * attendance is the status "L" in LeaveApproval, which loadStaffAttendance reads for the days the
 * application covers.
 */
#include "staff/StaffLeave.h"

#include "core/TypedNumber.h"
#include "staff/SalarySave.h"
#include "staff/StaffAttendance.h"
#include "db/Sql.h"

namespace vx::staff {

namespace {

// Times of day are stored on one fixed date; only the time means anything.
QDateTime storedTime(const QTime& t)
{
    // Seconds are dropped: 09:05:40 is stored as 09:05 on the fixed date. This agrees with
    // permissionList, which computes in whole minutes.
    return QDateTime(QDate(1900, 1, 1), QTime(t.hour(), t.minute()));
}

// A stored time as " 9:05AM"; the column comes from code.
QString timeText(const QString& column)
{
    // FM removes the hour's padding and lpad brings the text to seven characters, so "9:05AM"
    // gains one space and "12:30PM" none, and the column lines up.
    return QStringLiteral("lpad(to_char(%1, 'FMHH12:MIAM'), 7)").arg(column);
}

} // namespace

void savePermission(QSqlDatabase db, const school::SessionContext& context, const PermissionInput& input)
{
    if (input.staffId <= 0)
        throw DbError(QString::fromLatin1(kSelectStaff));
    const QVariant day = dayId(db, input.day);
    if (!day.isValid())
        throw DbError(QString::fromLatin1(kSelectValidDate));
    // The type is part of what the delete matches, so a member can hold both a late row and a
    // permission on the same day, and saving one leaves the other alone.
    const QString type = input.late ? QStringLiteral("L") : QStringLiteral("P");
    runInTransaction(db, [&] {
        executeLogged(db, QStringLiteral("delete from StaffPermission where StaffID = ? and DayMasterid = ? "
                                         "and PermissionType = ?"),
                      {input.staffId, day, type}, context.logStatements);
        executeLogged(db, QStringLiteral("insert into StaffPermission (StaffID, DayMasterid, FT, TT, PermissionType, "
                                         "StudyYearid) values (?, ?, ?, ?, ?, ?)"),
                      {input.staffId, day, storedTime(input.from), storedTime(input.to), type, context.studyYearId},
                      context.logStatements);
    });
}

QSqlQuery permissionList(QSqlDatabase db)
{
    // Hrs is the difference in minutes since midnight: 9:05 to 10:10 is 610 - 545 = 65, shown as
    // "1:5". The 3 in the ordering is the Permission/Late column, which puts LATE before
    // PERMISSION within a day.
    return execQuery(
        db,
        QStringLiteral("select to_char(d.DayDate, 'DD/MM/YYYY') as \"WorkingDay\", sd.StaffName as \"StaffName\", "
                       "case when a.PermissionType = 'L' then 'LATE' else 'PERMISSION' end as \"Permission/Late\", "
                       "%1 as \"FromTime\", %2 as \"ToTime\", "
                       "(m.minutes / 60)::text || ':' || (m.minutes % 60)::text as \"Hrs\" "
                       "from StaffPermission a join StaffDetail sd on sd.Staffid = a.StaffID "
                       "join DateMaster d on d.DateMasterid = a.DayMasterid "
                       "cross join lateral (select (extract(hour from a.TT)::int * 60 + extract(minute from a.TT)::int) "
                       "- (extract(hour from a.FT)::int * 60 + extract(minute from a.FT)::int) as minutes) m "
                       "order by d.DayDate desc, 3, sd.StaffName, a.FT")
            .arg(timeText(QStringLiteral("a.FT")), timeText(QStringLiteral("a.TT"))));
}

qint64 saveLeave(QSqlDatabase db, const school::SessionContext& context, const LeaveInput& input)
{
    if (input.staffId <= 0)
        throw DbError(QString::fromLatin1(kSelectStaff));
    // Blank text skips the parser and leaves the default amount, so only text that was really
    // typed can be refused.
    Money days;
    if (!input.days.trimmed().isEmpty()) {
        const auto n = parseTypedMoney(input.days);
        if (!n)
            throw DbError(QStringLiteral("Invalid No of Days"));
        days = *n;
    }
    qint64 applyNo = 0;
    runInTransaction(db, [&] {
        // The database supplies ApplyNo through the returning clause. It is captured by reference
        // because the lambda's result is not what saveLeave returns.
        applyNo = queryValue(db,
                             QStringLiteral("insert into LeaveApproval (StaffID, ApplyDate, Reason, FromDate, ToDate, "
                                            "NoOfDays, Status, StudyYearid) values (?, ?, ?, ?, ?, ?::numeric, ?, ?) "
                                            "returning ApplyNo"),
                             {input.staffId, input.applyDate, input.reason, input.from, input.to, days.toVariant(), input.status,
                              context.studyYearId})
                      .toLongLong();
    });
    return applyNo;
}

// The status is written as given. Changing it to or from "L" changes what loadStaffAttendance
// proposes for halves without a stored mark.
void setLeaveStatus(QSqlDatabase db, const school::SessionContext& context, qint64 applyNo, const QString& status)
{
    executeLogged(db, QStringLiteral("update LeaveApproval set Status = ? where ApplyNo = ?"), {status, applyNo},
                  context.logStatements);
}

QSqlQuery leaveList(QSqlDatabase db)
{
    // The order uses the displayed status text, descending: PENDING, CANCEL, APPROVED. Renaming a
    // label would therefore reorder the list. A status other than "L" or "P", null included, shows
    // as CANCEL.
    return execQuery(db, QStringLiteral("select a.ApplyNo as \"#key\", a.ApplyNo as \"ApplyNo\", sd.StaffName as \"StaffName\", "
                                        "case when a.Status = 'L' then 'APPROVED' when a.Status = 'P' then 'PENDING' "
                                        "else 'CANCEL' end as \"STATUS\", "
                                        "to_char(a.FromDate, 'DD/MM/YYYY') as \"From Date\", "
                                        "to_char(a.ToDate, 'DD/MM/YYYY') as \"To Date\", a.NoOfDays as \"NoOfDays\" "
                                        "from LeaveApproval a join StaffDetail sd on sd.Staffid = a.StaffID "
                                        "order by 4 desc, sd.StaffName, a.FromDate, a.ApplyNo"));
}

// The 3rd to the 5th gives 2 + 1 = 3 days. A reversed range, the 5th to the 3rd, gives -1 and is
// raised to 1; an invalid date counts as a distance of 0 and also gives 1.
qint64 leaveDays(const QDate& from, const QDate& to)
{
    const qint64 days = from.daysTo(to) + 1;
    return days > 0 ? days : 1;
}

} // namespace vx::staff
