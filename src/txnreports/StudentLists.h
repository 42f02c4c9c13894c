#pragma once
// The student lists of the quick reports, each rebuilt in one transaction on the connection for
// its report file: the address list (StudentList, "StudentAddress.rpt"), the birthdays of a day
// (TempDOB, "StudentDOB.rpt"), the counts per class, section, sex and caste or community
// (TEMPSTUDENTCASTDET, "StudentCasteTot.rpt") or per class, section and sex (TempStudentStrength,
// "StudentStrength.rpt"), and the bio-data and mark-sheet tables with photos (TempBioData,
// "StudentBioData.rpt"; StudDetail, "Studmark.rpt").
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::txnreports {

// The quick reports' student filter on the working year's placement.
struct QuickStudentFilter {
    int studyYearId = 0;
    QString companyName;
    QString className, sectionName; // entry names within their level; empty: every entry
    std::optional<qint64> studentNo;
    bool relieved = false;          // withdrawn placements instead of active ones
};

// Sno numbers the students by name, then number; FatherName reads "S/O " for 'M', else "D/O ".
void buildStudentAddressList(QSqlDatabase db, const QuickStudentFilter& filter);

// The active students of the year born on the day and month of the date.
void buildBirthdayList(QSqlDatabase db, const QDate& day, int studyYearId, const QString& companyName);

enum class StrengthBy { Sex, Caste, Community };

// Students counted per class, section and sex ("MALE" for 'M', every other or no value
// "FEMALE"), and per caste or community unless by sex alone; active or withdrawn placements.
void buildStrength(QSqlDatabase db, StrengthBy by, bool relieved, int studyYearId, const QString& companyName);

enum class BioTable { BioData, MarkSheet };

// The master record of each filtered student with the names of the class and section and the
// photo (the student's file, else NoPhoto.jpeg, else none). The mark sheet takes active
// placements whatever the filter's relieved switch says.
void buildBioTable(QSqlDatabase db, BioTable table, const QuickStudentFilter& filter);

// The report files of the lists.
QString bioReportFile(BioTable table);

} // namespace vx::txnreports
