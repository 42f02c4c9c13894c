#pragma once
// The student search by name or number of the pickers: the working year's placements whose name
// starts with the typed text (letter case ignored) or whose student number does, keyed by
// student number ("#key"). Each picker keeps its own columns and order through the options.
#include "db/LookupQueries.h"

#include <QList>
#include <QString>
#include <array>

namespace vx::school {

struct StudentSearchOptions {
    int studyYearId = 0;
    bool currentOnly = true;     // only placements not withdrawn (Active <> 'N')
    bool upperName = false;      // StudentName upper-cased
    bool rollNo = true;          // a RollNo column after the name
    QList<int> levelColumns;     // levels (1..5) shown as columns, when in use: "Year" ... "Section"
    bool fatherName = false;     // a FatherName column last
    std::array<QString, 5> levelNames; // per level 1..5 an entry name to narrow to, empty for none
    enum class Order {
        Levels,          // every level, then the name
        Class,           // class, section, then the name
        ClassNullsFirst, // the same, students without a class or section first
    } order = Order::Levels;
};

// Columns: StudentNo, StudentName, [RollNo], the levels, [FatherName].
BoundSql studentSearchSql(const QString& text, const StudentSearchOptions& options);

} // namespace vx::school
