/*
 * Gives each student test a database, a temporary program folder and a known set of session
 * globals, then resets the folder, the messages and several of the globals afterwards. SetUp must
 * run before a derived fixture adds students, because their class and section ids refer to rows
 * written here. Tests take the input from newStudent, alter it, and hand it to save, or to
 * refusalOfSave when an error is expected. The message service is scripted, so a test queues its
 * dialog answers before the call that needs them.
 */
#pragma once
// A small school for the student register tests: working year 3 with class and section levels in
// use (VI, VII; A, B), a bus route, a hostel room, a plan, a concession category and one fee
// structure row for class VI; counters StudentNo at 40 and FeesRefno at 100; an empty program
// folder (photos, report files).
#include "core/Globals.h"
#include "core/NumberWords.h"
#include "core/Program.h"
#include "installer/ProcTestSupport.h"
#include "students/StudentSave.h"
#include "ui/Messages.h"

#include <QTemporaryDir>
#include "db/Connection.h"
#include "school/SessionContext.h"

namespace vx::test {

// Must agree with the StudyYear row of the same number and with the dates in gYearFromDate and
// gYearToDate.
inline constexpr int kSchoolYear = 3;
inline constexpr int kClerk = 7;

class StudentSchool : public ::testing::Test {
protected:
    TestDatabase tdb;
    QTemporaryDir programDir;

    void SetUp() override
    {
        // Stops before the folder is used if it could not be created.
        ASSERT_TRUE(programDir.isValid());
        setProgramFolder(programDir.path());
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        gStudyYearId = QString::number(kSchoolYear);
        gUserId = QString::number(kClerk);
        gYearFromDate = QDate(2024, 4, 1);
        gYearToDate = QDate(2025, 3, 31);
        gShowYear = gShowSemester = gShowDepartment = false;
        gShowClass = gShowSection = true;
        gCanDelete = true;
        InitOrdinalWords();
        exec(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) values "
                            "(2, '2023-24', '2023-04-01', '2024-03-31'), (3, '2024-25', '2024-04-01', '2025-03-31')"));
        // Levels 1 to 3 are switched off, in step with the gShow flags above; class (4) and
        // section (5) stay in use.
        for (int level : {1, 2, 3})
            setLevelActive(level, QStringLiteral("N"));
        addLevelEntry(41, 4, QStringLiteral("VI"));
        addLevelEntry(42, 4, QStringLiteral("VII"));
        addLevelEntry(51, 5, QStringLiteral("A"));
        addLevelEntry(52, 5, QStringLiteral("B"));
        addLevelEntry(31, 3, QStringLiteral("VII")); // the same name at another level
        exec(QStringLiteral("insert into BusMaster (Busid, BusName) values (1, 'Bus 1'), (2, 'Bus 2')"));
        exec(QStringLiteral("insert into AreaMaster (Areaid, AreaName, Active) values (1, 'North', 'Y'), (2, 'South', 'N')"));
        // Bus 1 serves North, bus 2 both areas, so the choice of buses depends on the area.
        exec(QStringLiteral("insert into BusTravelArea (Busid, AreaId) values (1, 1), (2, 1), (2, 2)"));
        exec(QStringLiteral("insert into HostelRooms (Roomid, RoomNo, RoomName) values (7, 'R1', 'Room one')"));
        exec(QStringLiteral("insert into FeesPlan (FeesPlanId, FeesPlanName) values (1, 'Plan A')"));
        exec(QStringLiteral("insert into concessMaster (concessid, concessName) values (2, 'Staff ward')"));
        exec(QStringLiteral("insert into FeesMaster (FeesID, FeesName) values (1, 'TUITION FEES'), (2, 'LAB FEES')"));
        exec(QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName) values (1, 'TERM I')"));
        structureRow(1, 41, 0, QStringLiteral("1500.00"));
        // The next student saved gets 41.
        setSetting(QStringLiteral("StudentNo"), QStringLiteral("40"));
        setSetting(QStringLiteral("FeesRefno"), QStringLiteral("100"));
    }

    void TearDown() override
    {
        // These settings are global and would otherwise carry over into the next test.
        setProgramFolder(QString());
        MessageService::instance().reset();
        gCanDelete = false;
        gShowClass = gShowSection = false;
    }

    // The class is a QVariant so that a null can be bound as well as an id. All rows share term 1
    // and the working year.
    static void structureRow(int fee, const QVariant& classId, int concess, const QString& amount)
    {
        exec(QStringLiteral("insert into FeesStructure (FeesTermid, Feesid, FeesAmount, EntryDate, LastDate, ClassID, "
                            "Concessid, StudyYearid) values (1, ?, ?, '2024-06-10', '2024-07-10', ?, ?, ?)"),
             {fee, amount, classId, concess, kSchoolYear});
    }

    // A new student of VI A named Asha.
    static students::StudentInput newStudent()
    {
        students::StudentInput in;
        in.texts.insert(QStringLiteral("StudentName"), QStringLiteral("Asha"));
        in.texts.insert(QStringLiteral("ApplicationNo"), QStringLiteral("AD-1"));
        in.texts.insert(QStringLiteral("City"), QStringLiteral("Madurai"));
        in.sex = QStringLiteral("F");
        in.dob = QDate(2012, 3, 5);
        in.doj = QDate(2024, 6, 3);
        // The array counts from 0, so index 3 holds the level 4 name and index 4 the level 5 name.
        in.placement.levels[3] = QStringLiteral("VI");
        in.placement.levels[4] = QStringLiteral("A");
        return in;
    }

    // Returns the number given to the student, 41 for the first save of a test.
    static qint64 save(const students::StudentInput& in)
    {
        return students::saveStudent(gConn(), vx::school::sessionContext(), in, kSchoolYear, kClerk);
    }

    // Returns the error text, or an empty string when the save went through, in which case the
    // student is now stored. Exceptions other than DbError pass on and fail the test.
    static QString refusalOfSave(const students::StudentInput& in)
    {
        try {
            save(in);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }
};

} // namespace vx::test
