/*
 * Sets up the common starting point for the student maintenance tests and reads tables back as
 * text that can be compared. MaintTest fills the database and then sets the program's globals to
 * the same year, clerk and levels, so both have to be changed together. Fixtures built on it call
 * its SetUp before adding rows of their own. The query helpers run against that database and
 * return lists of strings, which lets a test compare the state before and after a save, or after
 * two different saves.
 */
#pragma once
// A small school for the student maintenance tests: years 2 (2023-24) and 3 (2024-25, the
// working year, NewJoin 1 June 2024), year, semester and department levels off; classes VI, VII,
// VIII (ids 41, 42, 43), sections A and B (51, 52); students 1001 Arun, 1002 Bala, 1003 Chitra in
// VI A of year 3; counters Tranrefno 500, TCRecpno 20, StudentNo 1003; a private work and
// program folder with the print program recorded.
#include "receipts/PrintFolders.h"
#include "installer/ProcTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "students/StudentsFixture.h"

#include "receipts/CollectionContext.h"
#include "core/Globals.h"
#include "core/NumberWords.h"
#include "db/QueryRows.h"
#include "ui/Grid.h"

#include <QSqlRecord>
#include <memory>

namespace vx::maint {

using test::exec;

// These have to agree with the ids written as plain numbers in the SQL of SetUp. Years 2 and 3 get
// a row there; year 4 does not.
inline constexpr int kYear = 3;
inline constexpr int kPrevYear = 2;
inline constexpr int kNextYear = 4;
inline constexpr int kClerk = 7;
inline constexpr int kVI = 41, kVII = 42, kVIII = 43, kA = 51, kB = 52;

using studenttest::gridRows;
using studenttest::rowsOf;

inline QString valueOf(const QString& sql, const QVariantList& values = {})
{
    // Takes the first row, or an empty string when the query finds none, so a missing row and an
    // empty value look the same to the caller.
    return rowsOf(sql, values).value(0);
}

inline QString settingOf(const QString& key)
{
    return valueOf(QStringLiteral("select Value from AccessControl where Accessid = ?"), {key});
}

// Every column but the time written, of the register, the placements, the applications and the
// register reference counter: what writing new students leaves.
inline QStringList newStudentRows()
{
    // Turning the whole row into JSON compares columns without listing them, so one added to the
    // table later is covered too. The key removed is in lower case because PostgreSQL folds
    // unquoted column names. The fixed sort order keeps two runs comparable line by line.
    return rowsOf(QStringLiteral("select (to_jsonb(s) - 'lastupdate')::text from StudentDetail as s order by s.StRefNo"))
         + rowsOf(QStringLiteral("select (to_jsonb(e) - 'lastupdate')::text from StudentEduDet as e "
                                 "order by e.StudentNo, e.StRefNo, e.Studyyearid"))
         + rowsOf(QStringLiteral("select ApplicationNo || ':' || coalesce(JoinStatus, '-') from StudentApplication "
                                 "order by ApplicationNo"))
         << settingOf(QStringLiteral("StudentRefno"));
}

class MaintTest : public shelltest::ShellTest {
protected:
    // Held by pointer so that the folders can be made after the base set-up and dropped before the
    // base tear-down.
    std::unique_ptr<test::PrivateFolders> folders;

    void SetUp() override
    {
        ShellTest::SetUp();
        folders = std::make_unique<test::PrivateFolders>();
        MessageService::instance().setScripted(true);
        InitOrdinalWords();
        exec(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate, NewJoin) values "
                            "(2, '2023-24', '2023-04-01', '2024-03-31', '2023-06-01'), "
                            "(3, '2024-25', '2024-04-01', '2025-03-31', '2024-06-01')"));
        // These globals repeat the StudyYear row for year 3 inserted above, and the dates must
        // stay equal to it.
        gStudyYearId = QString::number(kYear);
        gStudyYearName = QStringLiteral("2024-25");
        gYearFromDate = QDate(2024, 4, 1);
        gYearToDate = QDate(2025, 3, 31);
        gUserId = QString::number(kClerk);
        gCanPrint = true;
        // Groups 4 and 5, class and section, are on and the rest off. The line below gives the
        // in-memory flags the same state; a test that changes one side may need to change the
        // other.
        exec(QStringLiteral("update StGroup set Active = case when StGroupId >= 4 then 'Y' else 'N' end"));
        setLevels({false, false, false, true, true});
        exec(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid, Active) values "
                            "(41, 'VI', 4, 'Y'), (42, 'VII', 4, 'Y'), (43, 'VIII', 4, 'Y'), (51, 'A', 5, 'Y'), "
                            "(52, 'B', 5, 'Y'), (11, '2024', 1, 'Y')"));
        exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, FatherName, Sex, Active) values "
                            "(1, 1001, 'Arun', 'Mani', 'M', 'Y'), (2, 1002, 'Bala', 'Ravi', 'M', 'Y'), "
                            "(3, 1003, 'Chitra', 'Selvam', 'F', 'Y')"));
        // Has to follow the StudentDetail insert, since each placement copies its reference and
        // name from there.
        for (qint64 s : {1001, 1002, 1003})
            place(s, kVI, kA);
        shelltest::setSetting(QStringLiteral("Tranrefno"), QStringLiteral("500"));
        shelltest::setSetting(QStringLiteral("TCRecpno"), QStringLiteral("20"));
        shelltest::setSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("N"));
        shelltest::setSetting(QStringLiteral("StudentNo"), QStringLiteral("1003"));
        shelltest::setSetting(QStringLiteral("FeesRefno"), QStringLiteral("100"));
    }
    void TearDown() override
    {
        // A global outlives the test, so it is put back for the next one.
        gNetSave = false;
        folders.reset();
        ShellTest::TearDown();
    }

    // The order is year, semester, department, class, section, the same as the group ids 1 to 5.
    static void setLevels(const std::array<bool, 5>& shown)
    {
        gShowYear = shown[0];
        gShowSemester = shown[1];
        gShowDepartment = shown[2];
        gShowClass = shown[3];
        gShowSection = shown[4];
    }

    // Inserts from a select, so a student number that is not in StudentDetail adds no row and
    // raises no error.
    static void place(qint64 student, int classId, int sectionId, int year = kYear,
                      const QString& active = QStringLiteral("Y"))
    {
        exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, ClassID, SectionID, "
                            "Studyyearid, Active) select StRefNo, StudentNo, StudentName, ?, ?, ?, ? "
                            "from StudentDetail where StudentNo = ?"),
             {classId, sectionId, year, active, student});
    }

    static receipts::CollectionContext context()
    {
        receipts::CollectionContext c;
        c.userId = kClerk;
        c.studyYearId = kYear;
        c.yearFrom = QDate(2024, 4, 1);
        c.yearTo = QDate(2025, 3, 31);
        return c;
    }

    const QStringList& shownTexts() const { return MessageService::instance().shown(); }
};

} // namespace vx::maint
