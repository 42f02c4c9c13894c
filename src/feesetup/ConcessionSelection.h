#pragma once
// The fee rows a concession search lists and the concession report's rows: the working year's
// fee rows of students placed that year (placement not inactive), narrowed by level names,
// one student, fee head, term and new students. Statements with their bound values.
#include "db/LookupQueries.h"

#include <QString>
#include <array>
#include <optional>

namespace vx::feesetup {

struct FeeRowFilter {
    int studyYearId = 0;
    std::array<QString, 5> levelNames; // year .. section; empty: any
    // The chosen student; std::nullopt lists every student. A typed student that names nobody
    // is kept as an id no student has, so nobody is listed.
    std::optional<qint64> studentNo;
    QString feeName;
    QString termName;
    bool newStudentsOnly = false;
};

// Students of the year for the student combo: text the name, value the number, by name.
BoundSql concessionStudentListSql(int studyYearId, std::optional<qint64> studentNo,
                                  const std::array<QString, 5>& levelNames);

// The entry grid: key FeesRefno, value StudentNo, then the shown columns "S.No", "Student No",
// "Student Name", "FeesRefno", "Fees Name", "Fees Term", "Entry Date", "Last Date",
// "FeesAmount", "Concession", "Exclusion", "Paid", "Payable".
BoundSql feeRowSearchSql(const FeeRowFilter& filter);

// The rows of the selection with a concession or an exclusion, for the grouped report.
BoundSql concessionReportSql(const FeeRowFilter& filter);

} // namespace vx::feesetup
