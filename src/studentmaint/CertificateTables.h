#pragma once
// The work tables of the transfer, conduct and course-completed certificates, built for a list
// of relieve references on the main connection (the report viewer reads them there):
// TempTCIssue and TempStudyCourse for the transfer certificate, TempConduct for the other two.
// Each build drops and refills its tables; photos come from the student photo files.
#include <QString>
#include <QStringList>

namespace vx::studentmaint {

enum class Certificate { Transfer, Conduct, CourseCompleted };

// The report file of a certificate; the transfer certificate has two formats.
QString certificateReportFile(Certificate certificate, bool firstFormat = true);

// TempTCIssue: one row per reference (in the list's order) whose relieve row has a placement
// of its own year, with the student's photo; then TempStudyCourse from it.
void buildTransferCertificateTables(const QStringList& tranRefnos);

// TempConduct for the references, with photos.
void buildConductTable(const QStringList& tranRefnos);

// TempStudyCourse from TempTCIssue: per student the school years from the year of leaving back
// to the year of joining, each earlier year in the class whose id is one lower; SNo numbers the
// students' last years first, then the earlier years student by student. A leaving year that is
// no number gives the student no row, a joining year that is no number only the last year.
void buildStudyCourse();

} // namespace vx::studentmaint
