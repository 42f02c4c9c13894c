/*
 * Prepares the one-student work table that the manual attendance print reads. The table is created
 * first, then filled by a single insert that joins the stored summary to the student's details and
 * adds the photo as a bound value.
 */
#include "attendance/ManualAttendanceReport.h"

#include "core/StudentPhoto.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "db/WorkTable.h"

namespace vx::attendance {

int buildManualAttendanceReport(QSqlDatabase db, qint64 studentNo)
{
    createWorkTable(db, QStringLiteral("TempManualAttendDetail"),
                    QStringLiteral("StudentNo bigint, StudentName cvarchar_60, RegNo bigint, ClassDet cvarchar_100, "
                                   "StudyYearName cvarchar_50, Semester cvarchar_50, WorkingDays cvarchar_20, "
                                   "Attendance cvarchar_20, Percentage numeric(15,2), StudentImg bytea"));
    // The photo's placeholder stands in the select list, ahead of the student number in the where
    // clause, so the values must be bound in that order. The inner join gives no row when either
    // the summary or the student's details are absent, and the caller then gets 0.
    QSqlQuery q = execQuery(db,
                            QStringLiteral("insert into TempManualAttendDetail (StudentNo, StudentName, RegNo, ClassDet, "
                                           "StudyYearName, Semester, WorkingDays, Attendance, Percentage, StudentImg) "
                                           "select se.StudentNo, se.StudentName, se.RegNo, se.ClassDet, ma.StudyYearName, "
                                           "ma.Semester, ma.WorkingDays, ma.Attendance, ma.Percentage, ? "
                                           "from ManualAttendDetail as ma join StudentDetail as se "
                                           "on se.StudentNo = ma.StudentNo where ma.StudentNo = ?"),
                            {studentPhotoValue(studentNo), studentNo});
    return q.numRowsAffected();
}

} // namespace vx::attendance
