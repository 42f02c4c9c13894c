#pragma once
// Read-only look-ups of the student master: its list, the name search, the caste, community,
// area and room suggestions, the admission-number look-up, the fill from an application and
// the duplicate check. Every typed text is a bound value.
#include "db/LookupQueries.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <QSqlDatabase>

namespace vx::students {

// The working year's current students, optionally of one class and section (names within
// their level) and a name prefix: "#key" the student number, then TotalNo, Class No,
// StudentNo, Admission No, StudentName, RollNo and one name column per level in use, ordered
// by the levels' ids, the name and the reference.
BoundSql studentListSql(const QString& className, const QString& sectionName, const QString& namePrefix,
                        int studyYearId);

// Students placed in the year (placement not inactive) whose name begins with the text:
// StudentNo, Admission No, StudentName and the level names in use.
BoundSql nameSearchSql(const QString& namePrefix, int studyYearId);

BoundSql casteSuggestionsSql(const QString& typed);
BoundSql communitySuggestionsSql(const QString& typed, const QString& caste);
BoundSql areaSuggestionsSql(const QString& typed);
BoundSql roomSuggestionsSql(const QString& typed);

// The student who is not withdrawn holding the admission number.
std::optional<qint64> studentByAdmissionNo(QSqlDatabase db, const QString& admissionNo);

// What a new student takes from his application of the year that has not joined yet.
struct ApplicationFill {
    QString studentName, address1, address2, address3, city, state, pincode, fatherName, motherName, occupation,
        contactNo1, contactNo2, sex, caste, community, religion, nationality;
    QDate dob, doj;
    std::array<QString, 5> levels;
};
std::optional<ApplicationFill> applicationFill(QSqlDatabase db, const QString& applicationNo, int studyYearId);

// Columns the duplicate check may look at.
enum class DuplicateColumn { ApplicationNo, AadharNo, EMISNo };
// True when another register row (withdrawn too) holds the non-empty value.
bool isDuplicate(QSqlDatabase db, DuplicateColumn column, const QString& value, std::optional<qint64> exceptStudent);

} // namespace vx::students
