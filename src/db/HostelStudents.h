#pragma once
// Hostel residents (HostelComers) keep the student number as text. Statements that join them
// to students compare through one expression, so every reader matches residents alike.
#include <QString>

namespace vx {

// The student number of a HostelComers row as bigint, or NULL when the text holds no plain
// number: "(case when ... then cast(... as bigint) end)". alias is a fixed table alias.
QString hostelComerStudentNoSql(const QString& alias);

// The same number written for reading every row of a year: the same rows give a number, at about
// half the cost a row. Not for conditions meant to use the index on the expression above.
QString hostelComerStudentNoReadSql(const QString& alias);

// "exists (select 1 from HostelComers as hc where ...)": true when the student lived in the
// hostel in that year, relieved or not. Both expressions are fixed statement texts (columns
// or placeholders), never input.
QString isHostelResidentSql(const QString& studentNoExpression, const QString& yearExpression);

} // namespace vx
