#pragma once
// The selection of students' fee rows (StudentFeesDetail) of the working year, shared by the
// fee-row editor and the concession window: placement levels, one student, new students only,
// fee head and term. No widgets: FeeRowFilterPanel.h fills a FeeRowFilter from its controls.
//
//     BoundSql q = feeRowStatement(QStringLiteral("f.FeesRefno as \"#key\", ..."), filter);
//     FillGridFromSql(msfEntry, q.sql, q.values, ...);
//
// Aliases the columns may use: s StudentEduDet (placement of the year, not inactive),
// sd StudentDetail, f StudentFeesDetail (the year's rows), fm FeesMaster, ft FeesTermMaster.
// Rows come by placement levels, student name, entry date, last date, then number. The
// bill-book fee filter of the working year applies.
#include "db/LookupQueries.h"

#include <QString>
#include <array>
#include <optional>

namespace vx::feesetup {

struct FeeRowFilter {
    int studyYearId = 0;
    // Entry names of levels 1 to 5 (index level - 1), each resolved within its own level; empty:
    // no filter. A name naming no entry matches nobody.
    std::array<QString, 5> levelNames;
    std::optional<qint64> studentNo; // one student
    bool nobody = false;             // picker text naming no student: nothing is selected
    bool onlyNewStudents = false;    // joined on or after the year's NewJoin (none: nobody)
    QString feesName;                // one fee head by name (trimmed, case ignored); empty: any
    QString termName;                // one term by name; empty: any
};

// "select <columns> from ... where ... order by ..." with its values. columns and the optional
// further condition ("and ...", no values) are fixed text.
BoundSql feeRowStatement(const QString& columns, const FeeRowFilter& filter,
                         const QString& condition = QString());

// The student picker: StudentNo and StudentName of the year's placements that are not inactive,
// narrowed by the level names and, when given, one student number; by name.
BoundSql studentPickerStatement(int studyYearId, const std::array<QString, 5>& levelNames,
                                std::optional<qint64> studentNo);

} // namespace vx::feesetup
