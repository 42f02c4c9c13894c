#pragma once
// The borrowing rules in LibraryCond: one general row (Classid NULL: staff limits and the staff
// fine rate) and one row per class (level 4). A save replaces its row, so readers have one row
// to take. No widgets.
#include "core/Money.h"
#include "db/LookupQueries.h"
#include "school/SessionContext.h"

#include <QSqlDatabase>
#include <QString>

namespace vx::library {

struct GeneralRule {
    int staffBooks = 0, studentBooks = 0, staffDays = 0, studentDays = 0;
    Money finePerDay;
};

struct ClassRule {
    QString className;
    int studentBooks = 0, studentDays = 0;
    Money finePerDay;
};

// Replaces the general row. classChosen: the class box holds a name, else "Select Class Name";
// a number below 0 or a fine below 0 or beyond its column: "Invalid Amount".
void saveGeneralRule(QSqlDatabase db, const school::SessionContext& context, const GeneralRule& rule, bool classChosen);

// Replaces the row of the class named (within level 4). False, writing nothing, when no class
// has that name; refused as the general row.
bool saveClassRule(QSqlDatabase db, const school::SessionContext& context, const ClassRule& rule);

// The rules grid: Classname (empty for the general row, which comes first), StudentBooks,
// StudentDays, StaffBooks, StaffDays, FinePerDay.
BoundSql rulesSql();

} // namespace vx::library
