#pragma once
// The address list of the new-join window: the work table StudentList with the addresses of the
// students its kind, period and class and section select, for the report file StudentAddress.rpt.
#include "db/LevelFilter.h"
#include "studentreports/JoinLists.h"

#include <QSqlDatabase>

namespace vx::studentreports {

// Drops and fills StudentList (Sno, StudentName, FatherName "S/O " or "D/O " and the father,
// Address1, Address2, address3, City, ContactNo1, StudentNo, AddNo, RegNo), Sno numbering the
// students by name, then number. New Join and Relieve select as their lists do, without the long
// leave tick; the application kind and no kind take every placement of the working year. Returns the
// number of students.
int buildAddressList(QSqlDatabase db, const school::SessionContext& session, const JoinListChoice& choice,
                     const LevelChoices& levels);

} // namespace vx::studentreports
