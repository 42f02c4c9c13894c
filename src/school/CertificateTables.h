#pragma once
// The work tables of the transfer, conduct and course-completed certificates, built for a list
// of relieve references on the main connection (the report viewer reads them there):
// TempTCIssue and TempStudyCourse for the transfer certificate, TempConduct for the conduct
// certificate, TempConduct and TempStudyCourse for the course-completed one. Each build drops
// and refills its tables; photos come from the student photo files (NoPhoto.jpeg for a student
// without one) into every row of the student.
#include <QString>
#include <QStringList>
#include <QSqlDatabase>
#include "school/SessionContext.h"

namespace vx::school {

enum class Certificate { Transfer, Conduct, CourseCompleted };

// The report file of a certificate; the transfer certificate has two formats.
QString certificateReportFile(Certificate certificate, bool firstFormat = true);

// The tables the certificate reads, for the references (bound as one array; rows in the list's
// order). A reference whose relieve row has no placement of its own year gives no row.
void buildCertificateTables(QSqlDatabase db, const school::SessionContext& session, Certificate certificate, const QStringList& tranRefnos);

// TempTCIssue, then TempStudyCourse of the same references.
void buildTransferCertificateTables(QSqlDatabase db, const school::SessionContext& session, const QStringList& tranRefnos);
// TempConduct alone.
void buildConductTable(QSqlDatabase db, const school::SessionContext& session, const QStringList& tranRefnos);

// TempStudyCourse for the students of the references, each student once: the school years from
// the year of leaving back to the year of joining, each earlier year in the class whose id is
// one lower; SNo numbers the students' last years first, then the earlier years student by
// student. A leaving year that is no whole number gives the student no row, a joining year that
// is none above 0 only the last year.
void buildStudyCourse(QSqlDatabase db, const QStringList& tranRefnos);

} // namespace vx::school
