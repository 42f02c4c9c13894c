#pragma once
// The work table of the manual attendance print (CrvManualAttendance.rpt).
#include <QtGlobal>
#include <QSqlDatabase>

namespace vx::attendance {

// TempManualAttendDetail on the main connection: the student's summary (chosen by number
// alone) with the register number, class text and the photo (NoPhoto.jpeg or NULL without one).
// Returns the number of rows (0 or 1).
int buildManualAttendanceReport(QSqlDatabase db, qint64 studentNo);

} // namespace vx::attendance
