#pragma once
// The receipt screens' student picker: the prefix search of the working year's students and
// the look-up of one student by number.
#include "receipts/CollectionContext.h"
#include "db/LookupQueries.h"

#include <QSqlDatabase>
#include <QStringList>
#include <optional>

namespace vx::receipts {

struct StudentSearchInput {
    QString text;           // prefix of name, admission, register or student number
    bool longLeave = false; // students of the year on long leave instead of current ones
    bool typing = true;     // false: the search on entering the box (current students, name and number only)
    QStringList levelNames; // per level 1..5 the filter typed in its combo, empty for none
    bool busUsers = false;  // only students with a bus enrolment of the year
    bool hostelResidents = false; // only students with a hostel stay (any year)
};

// Keyed by student number ("#key"), captions StudentNo, StudentName, AdmnNo, Regno, the levels
// in use, FatherName.
BoundSql studentSearchSql(const CollectionContext& context, const StudentSearchInput& input);

struct PickedStudent {
    qint64 studentNo = 0;
    QString name;           // upper-cased
    QStringList levelNames; // per level 1..5 the placement's entry name
    QString contact;        // ContactNo1
};

// The working year's placement of that student in the chosen set, or nothing.
std::optional<PickedStudent> findStudent(QSqlDatabase db, const CollectionContext& context, qint64 studentNo,
                                         bool longLeave);

} // namespace vx::receipts
