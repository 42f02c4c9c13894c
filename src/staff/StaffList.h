#pragma once
// The staff register's list and its letters.
//
// The list: members not cancelled (and, when asked, not inactive) whose names begin with the
// filter, by department (members without one first), designation and name; each row keyed by
// its staff number, numbered over the whole list and within its department.
//
// Letters: a key on a member's row fills the connection's work tables tempdetail (the member's
// StaffDetail row and the institution's name as CompanyName) and tempQual (the member's
// StaffQuali rows) for its report file.
#include "db/LookupQueries.h"

#include <QChar>
#include <QSqlDatabase>
#include <QString>

namespace vx::staff {

// Shown columns: Department (the grouping column), Total_Staff, Dept_Staff, Staffid, StaffName,
// Qualification, Designation.
BoundSql staffListStatement(bool activeOnly, const QString& namePrefix);

// The report file of a letter key (A, D, J or R, either case); empty for any other key.
QString staffLetterFile(QChar key);

// Rebuilds tempdetail and tempQual for the member; returns the rows in tempdetail (0 when the
// number has no member).
int buildStaffLetterTables(QSqlDatabase db, qint64 staffId, const QString& companyName);

} // namespace vx::staff
