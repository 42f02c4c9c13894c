#pragma once
// The rows of the all-student detail report: one per active placement of the year, every
// register field under a fixed lower-case name, for the grouped report to pick from.
#include "db/LookupQueries.h"
#include "db/ReportColumns.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace vx::studentreports {

// A birthday range: day of month and month are each tested between the two dates' (the years
// play no part), so 20 January to 10 February takes no one.
struct BirthdayRange {
    QDate from;
    QDate to;
};

// The fields of the list in order: caption and the column name in the rows (StudentPhoto and
// SendSMS have no source column).
struct StudentField {
    const char* caption;
    const char* alias;
};
const QList<StudentField>& studentFieldsBeforeLevels();
const QList<StudentField>& studentFieldsAfterLevels();

// The list's columns: those fields around the class and section, rows keyed by student number,
// grouped lists ordered by name after the keys.
ReportColumns allStudentColumns();

// The inner rows as y: levelSql goes after " where 1 = 1" (its values first), then the working
// year and the birthday range. Rows carry studentno, the fields' aliases in lower case,
// classname, sectionname, busarea and dob (the birth date itself).
BoundSql allStudentRows(const school::SessionContext& session, const std::optional<BirthdayRange>& birthdays,
                        const QString& levelSql, const QVariantList& levelValues);

// The list order without grouping keys: birthdays in calendar order (the eldest first within a
// day), else by name when the name is listed, else none.
QString allStudentOrder(bool byBirthday, bool nameListed);

} // namespace vx::studentreports
