/*
 * Gives the exam tests a database, a known set of session globals and the master rows they share.
 * SetUp writes globals and rows before the test body runs, and TearDown withdraws the edit right
 * and resets windows and messages. Tests add students through student() and read results back as
 * lines of joined text, so a whole table can be compared with one string list. A class that
 * overrides SetUp has to call this one first.
 */
#pragma once
// A small examination school: years 2 and 3 (the working year 2024-25), classes X (41) and IX
// (42), sections A (51) and a section named "X" (53); exams Term (1) and Annual (2), sub-exams
// T1 (1) and T2 (2); subjects MATHS of X (101) and of IX (201), SCIENCE of X (102), and a
// subject not sat as a paper (103). Students and marks come from each test.
#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/SessionContext.h"
#include "shell/WindowRegistry.h"
#include "support/SaveOutcome.h"
#include "ui/Messages.h"
#include "support/TestDb.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// GoogleTest finds PrintTo through the argument's namespace, so it stands in the global one beside
// QString and not in vx::test. Failures then show the text in quotes.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vx::test {

inline constexpr int kExamYear = 3;

class ExamFixture : public ::testing::Test {
protected:
    // A member, so the database exists before SetUp runs its inserts and lasts until TearDown is
    // over.
    TestDatabase tdb;

    void SetUp() override
    {
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        gStudyYearId = QString::number(kExamYear);
        gUserId = QStringLiteral("7");
        gYearFromDate = QDate(2024, 4, 1);
        gYearToDate = QDate(2025, 3, 31);
        gNetSave = false;
        gCanEdit = true;
        gShowYear = gShowSemester = gShowDepartment = false;
        gShowClass = gShowSection = true;
        gSubYear = gSubSemester = gSubDepartment = gSubSection = false;
        gSubClass = true;
        sql("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) values "
            "(2, '2023-24', '2023-04-01', '2024-03-31'), (3, '2024-25', '2024-04-01', '2025-03-31')");
        sql("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values "
            "(41, 'X', 4), (42, 'IX', 4), (51, 'A', 5), (53, 'X', 5)");
        sql("insert into ExamMaster (ExamName) values ('Term'), ('Annual')");
        sql("insert into subExamMaster (subExamName) values ('T1'), ('T2')");
        sql("insert into subjectMaster (SubRefID, subjectName, GroupName, subGroupName, ExamPaper, Classid) values "
            "(101, 'MATHS', 'Core', 'Num', 'Y', 41), (102, 'SCIENCE', 'Core', 'Lab', null, 41), "
            "(103, 'GAMES', 'Other', null, 'N', 41), (201, 'MATHS', 'Core', 'Num', 'Y', 42)");
    }

    void TearDown() override
    {
        gCanEdit = false;
        shell::resetWindowRegistry();
        MessageService::instance().reset();
    }

public:
    static void sql(const char* text, const QVariantList& values = {}) { runQuery(QLatin1String(text), values); }

    static school::SessionContext session(int year = kExamYear)
    {
        // Only a local copy takes the year, so a test can act in year 2 while gStudyYearId stays
        // at 3.
        school::SessionContext c = school::sessionContext();
        c.studyYearId = year;
        return c;
    }

    // A student placed in a class and section of a year.
    static void student(qint64 no, const QString& name, int cls = 41, int sec = 51, int year = kExamYear,
                        const QString& sex = QStringLiteral("M"), const QString& active = QStringLiteral("Y"))
    {
        // The where clause adds a StudentDetail row only for a new number, so a second call with
        // another year adds just a placement. The phone is padded to five digits: student 1 gets
        // 9876500001. An empty sex is stored as null, and active goes to the placement alone; the
        // detail row gets 'Y'.
        runQuery(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, ContactNo1, Sex, Active) "
                                "select ?, ?, ?, ?, ?, 'Y' where not exists (select 1 from StudentDetail where StudentNo = ?)"),
                 {no, no, name, QStringLiteral("98765%1").arg(no, 5, 10, QLatin1Char('0')),
                  sex.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(sex), no});
        // The key joins number and year: student 1 gets 13 in year 3 and 12 in year 2. It stays
        // distinct while years are below 10 and a student has one placement a year.
        runQuery(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, ClassID, SectionID, "
                                "Studyyearid, Active) values (?, ?, ?, ?, ?, ?, ?)"),
                 {no * 10 + year, no, name, cls, sec, year, active});
    }

    // "ExamSubID|Exam|SubExam|SubRef|Max|Pass|Year" of every paper.
    static QStringList papers()
    {
        // In SQL a null in any part makes the whole joined line null. The sort is on text, so
        // paper 10 comes before paper 2.
        return firstColumn(QStringLiteral("select ExamSubID || '|' || ExamId || '|' || SubExamId || '|' || SubRefid || '|' || "
                                       "MaxMark || '|' || PassMark || '|' || StudyYearid from ExamSubjectDet order by 1"));
    }

    // "ExamSubid|StudentNo|Mark|absent" of every mark.
    static QStringList marks()
    {
        return firstColumn(QStringLiteral("select ExamSubid || '|' || StudentNo || '|' || Mark || '|' || absent "
                                       "from ExamMarkEntry order by ExamSubid, StudentNo"));
    }

    static QString counter() { return GetAccessSetting(QStringLiteral("ExamSubID"), QStringLiteral("?")); }
};

} // namespace vx::test
