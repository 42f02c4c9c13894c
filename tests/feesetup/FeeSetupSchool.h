/*
 * Gives every derived test the same known starting state: session globals, master rows and five
 * placed pupils, but no dues. SetUp sets the globals and the scripted message service before
 * inserting years, fees, terms, level entries and then pupils, whose placements use the entry
 * numbers. Derived fixtures call this SetUp first and then add dues through due(), which depends
 * on the pupils, and read them back with dueRows(). TearDown puts back the globals that would
 * change what later tests see on screen or in fee lists.
 */
#pragma once
// A small school for the fee set-up tests: year 3 (2024-25, new students from 1 June 2024) and
// year 2, levels class and section in use, two fee heads, two terms with dates, students placed
// in classes, and a helper writing dues.
#include "core/Globals.h"
#include "installer/ProcTestSupport.h"
#include "ui/Messages.h"

namespace vx::test {

inline constexpr int kSchoolYear = 3;

class FeeSetupSchool : public ::testing::Test {
protected:
    // The test framework builds a new fixture object for each test, so this member is constructed
    // before SetUp runs and destroyed after TearDown.
    TestDatabase tdb;

    void SetUp() override
    {
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        // The session year must equal kSchoolYear, the year under which the term dates and
        // placements below are stored.
        gStudyYearId = QString::number(kSchoolYear);
        gUserId = QStringLiteral("7");
        gCanDelete = true;
        gFeesIdList.clear();
        gShowYear = gShowSemester = gShowDepartment = false;
        gShowClass = gShowSection = true;
        // This setting holds the last due number given out. A service adding dues continues from
        // it, so a value of 50 makes the next two dues 51 and 52.
        setSetting(QStringLiteral("FeesRefno"), QStringLiteral("40"));
        exec(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate, NewJoin) values "
                            "(2, '2023-24', '2023-04-01', '2024-03-31', '2023-06-01'), "
                            "(3, '2024-25', '2024-04-01', '2025-03-31', '2024-06-01')"));
        exec(QStringLiteral("insert into FeesMaster (FeesID, FeesName, Active) values (1, 'TUITION FEES', 'Y'), "
                            "(2, 'LAB FEES', 'Y')"));
        exec(QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName, Active) values (1, 'TERM I', 'Y'), "
                            "(2, 'TERM II', 'Y')"));
        // Dates exist for year 3 only, and a structure row takes its entry and last dates from
        // here.
        exec(QStringLiteral("insert into FeesTermSetting (FeesTermid, EntryDate, LastDate, Studyyearid) values "
                            "('1', '2024-06-10', '2024-07-10', 3), ('2', '2024-10-10', '2024-11-10', 3)"));
        // The second argument is the level: 4 for classes, 5 for sections. The first is the entry
        // number that placements store.
        addLevelEntry(41, 4, QStringLiteral("VI"));
        addLevelEntry(42, 4, QStringLiteral("VII"));
        addLevelEntry(51, 5, QStringLiteral("A"));
        addLevelEntry(52, 5, QStringLiteral("VI")); // a section named like a class
        // no, ref, name, joined, year, class, section, placement active
        pupil(1003, 13, QStringLiteral("CHITRA"), QStringLiteral("2024-06-01"), 3, 41, 51, QStringLiteral("Y"));
        // ARUN's placement flag is null, which must be treated like 'Y'. CHITRA is inserted before
        // him so that insertion order cannot pass for name order.
        pupil(1001, 11, QStringLiteral("ARUN"), QStringLiteral("2023-06-01"), 3, 41, 51, QVariant());
        // BALA has no joining date and therefore never counts as a new student.
        pupil(1002, 12, QStringLiteral("BALA"), QVariant(), 3, 41, 52, QStringLiteral("Y"));
        pupil(1004, 14, QStringLiteral("DEVI"), QStringLiteral("2024-07-01"), 3, 42, 51, QStringLiteral("Y"));
        pupil(1005, 15, QStringLiteral("ESWAR"), QStringLiteral("2024-07-01"), 3, 42, 51, QStringLiteral("N"));
    }

    void TearDown() override
    {
        // These globals outlive the fixture object, so they are put back by hand.
        gShowClass = gShowSection = false;
        gFeesIdList.clear();
        MessageService::instance().reset();
    }

    // The number, reference and name go into both tables, because due() reads StudentDetail while
    // class and section come from StudentEduDet. Sex is not filled in.
    static void pupil(qint64 no, qint64 ref, const QString& name, const QVariant& joined, int year, int cls,
                      int section, const QVariant& active)
    {
        exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, DateOfJoin) values (?, ?, ?, ?)"),
             {ref, no, name, joined});
        exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid, ClassID, SectionID, "
                            "Active) values (?, ?, ?, ?, ?, ?, ?)"),
             {ref, no, name, year, cls, section, active});
    }

    // A due of the student: fee head, term, year and amount; concession and exclusion as given.
    static void due(qint64 student, int refno, int fee, int term, int year, const QString& amount,
                    const QVariant& con = QVariant(), const QVariant& exc = QVariant())
    {
        // The insert selects from StudentDetail to pick up StRefNo, so an unknown student number
        // adds no row. The bound values follow the order of the question marks, with the student
        // last. Userid is left null, which lets a test see whether a service has written the row.
        exec(QStringLiteral("insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, "
                            "ConAmount, ExcAmount, EntryDate, LastDate, Studyyearid, Cancel) "
                            "select StRefNo, StudentNo, ?, ?, ?, ?, ?, ?, '2024-06-10', '2024-07-10', ?, '' "
                            "from StudentDetail where StudentNo = ?"),
             {refno, fee, term, amount, con, exc, year, student});
    }

    // "refno|amount|con|exc|entry|last|user" of every due, by number.
    static QStringList dueRows()
    {
        // Dates are formatted in the query so that the expected texts do not depend on how the
        // driver prints them. A null column appears as "~".
        return rows(QStringLiteral("select FeesRefno, FeesAmount, ConAmount, ExcAmount, to_char(EntryDate, 'YYYY-MM-DD'), "
                                   "to_char(LastDate, 'YYYY-MM-DD'), Userid from StudentFeesDetail order by FeesRefno"));
    }
};

} // namespace vx::test
