#pragma once
// The stock reports: "Stock Detail" (the ledger's period rows, StockLedger.h) and "Issue Detail",
// the live issue lines of a period with their receivers for the grouped report.
#include "db/LookupQueries.h"
#include "db/ReportColumns.h"

#include <QDate>
#include <QString>

namespace vx::stock {

// The issue lines dated in the period (both days whole), not cancelled, of every year, as y:
// issueno, issuedate, studentno, studentname, classname, sectionname, otherdetail, itemname,
// qty. Student, class and section are the placement of the issue's own year (empty without one).
BoundSql issueDetailRows(const QDate& from, const QDate& to);
// Their columns, the class and section under the school's captions; IssueQty summed.
ReportColumns issueDetailColumns(const QString& classCaption, const QString& sectionCaption);

// " Stock Detail  From Date : dd-MM-yyyy To Date : dd-MM-yyyy" and the " Stock Issue Detail " one.
QString stockDetailHeading(const QDate& from, const QDate& to);
QString issueDetailHeading(const QDate& from, const QDate& to);

} // namespace vx::stock
