#pragma once
// The material register's reports: every unit, the units held (no write-off row), the units
// written off as damaged or wasted, one row a unit as y of the grouped report; and the units
// out for service.
#include "db/LookupQueries.h"
#include "db/ReportColumns.h"

namespace vx::stock {

enum class MaterialReportKind { MaterialList, CurrentStock, Wastage };

// Columns matdetailid, material, head, department, supplier, location, incharge, matno, cost,
// purno, purdate, warranty ('YES'/'NO'), period, qty, and for CurrentStock and Wastage issueno,
// issuedate, remarks. A unit lacking a name row is listed with that name empty.
BoundSql materialReportRows(MaterialReportKind kind);
// Their columns: the unit's fields with the Cost sum (cost times quantity), the write-off fields
// of CurrentStock and Wastage; Quantity summed.
ReportColumns materialReportColumns(MaterialReportKind kind);

// The units out for service by due date: SNo, MatDetailid, MatNo, MatMasterName, Issue_Date,
// Due_Date, Cost, Qty.
BoundSql serviceMaterialList();

} // namespace vx::stock
