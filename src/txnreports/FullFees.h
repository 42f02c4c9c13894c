#pragma once
// The full-fees statements for "FullFeesReport.rpt": for every active student and every study year
// the dues of each kind (school fees, arrears, bus, activity and hostel periods) with what was
// collected on them. The full statement (TempFullFeesDetail) sums per student, year and kind, the
// term-wise one (TempFullFeesDetailNew) per fee head and term or period as well. Each builder
// creates both tables in one transaction and fills only its own, so the report file reads both.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::txnreports {

void buildFullFees(QSqlDatabase db, const QString& companyName);
void buildFullFeesTermWise(QSqlDatabase db, const QString& companyName);

struct FullFeesSummaryRequest {
    int studyYearId = 0;
    QString companyName;
    QString className, sectionName;          // the working year's placement, within their level; empty: all
    std::optional<QList<qint64>> tickedFees; // school-fee and arrear heads (gone ones match nothing); none: all
    QDate upTo;                              // dues entered on or before; invalid: every due
    QDate fromDate;                          // dues entered before it make the opening balance
};

// "Full Fess Summary" for "FullFeesReportSummary.rpt": TempFullFeesDetailNew with one more column,
// EntryDate. The dues per head and term or period and entry date (a school-fee line's Detail is
// its head), less the lines of nothing due and nothing paid; the dues before the from-date
// become "OLD BALANCE" lines (SNo 0) per student and entry date in the working year; then a
// "PAID" line (SNo 10) and a "BALANCE" line (SNo 11) per student and year.
void buildFullFeesSummary(QSqlDatabase db, const FullFeesSummaryRequest& request);

// The dues of every kind as rows sno, detail, studentno, studyyearid, feesname, termname, due,
// paid, entrydate, feesid (school fees and arrears); a due counts only while its student's placement of that year and the student
// are active. Shared by the builders and the benchmark's check.
QString fullFeesDuesSql();

} // namespace vx::txnreports
