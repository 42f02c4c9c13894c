#pragma once
// TempFeesDetail: one line per fee due of a student (school fee, old arrear, bus and activity
// periods) with what was paid on it. The student fee ledger and the student detail report both
// fill it; this is its one layout:
//   Companyname, SNo (the kind), Detail (its caption), StudentNo, StudentName, FeesRefno (the
//   due, or the bus or activity period), FeesName, TermName, ClassName, SectionName, FeesAmount,
//   BillNo (text: receipt numbers need not be numbers), BillDate, FeesPaid, Balance.
#include "db/LookupQueries.h"

#include <QSqlDatabase>
#include <QString>

namespace vx::school {

inline const QString kFeesDetailTable = QStringLiteral("TempFeesDetail");

// The kinds of line, in SNo order.
enum class FeesDetailKind { SchoolFee = 1, OldArrear = 2, BusFee = 3, ActivityFee = 4 };

// "SCHOOL FEE", "OLD FEE ARREAR", "BUS FEE", "ACTIVITY FEE".
QString feesDetailCaption(FeesDetailKind kind);

// Drops and creates the connection's TempFeesDetail empty.
void createFeesDetailTable(QSqlDatabase db);

// The ledger's list: Detail, a " NAME :..." label with the two captions, FeesName, TermName,
// FeesAmount, BillNo, Billdate, FeesPaid, Balance, by student, kind and due; each row keyed by its due.
BoundSql feesDetailRows(const QString& classCaption, const QString& sectionCaption);

} // namespace vx::school
