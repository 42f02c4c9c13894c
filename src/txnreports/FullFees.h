#pragma once
// The full-fees statements for "FullFeesReport.rpt": for every active student and every study year
// the dues of each kind (school fees, arrears, bus, activity and hostel periods) with what was
// collected on them. The full statement (TempFullFeesDetail) sums per student, year and kind, the
// term-wise one (TempFullFeesDetailNew) per fee head and term or period as well. Each builder
// creates both tables in one transaction and fills only its own, so the report file reads both.
#include <QSqlDatabase>
#include <QString>

namespace vx::txnreports {

void buildFullFees(QSqlDatabase db, const QString& companyName);
void buildFullFeesTermWise(QSqlDatabase db, const QString& companyName);

// The dues of every kind as rows sno, detail, studentno, studyyearid, feesname, termname, due,
// paid, entrydate; a due counts only while its student's placement of that year and the student
// are active. Shared by the builders and the benchmark's check.
QString fullFeesDuesSql();

} // namespace vx::txnreports
