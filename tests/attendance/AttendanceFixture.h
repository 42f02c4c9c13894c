/*
 * Sets up the school that the attendance tests work on. SetUp first puts the message service and
 * the session globals in a known state, then fills the database with the year, the calendar days,
 * classes and section, the periods and the students. The static helpers go straight to the tables
 * with SQL, so a test can plant rows or read them back without the attendance code it is checking.
 * Globals outlive a test, which is why SetUp assigns them afresh.
 */
#pragma once
// A small attendance school: the working year 3 (2024-25), a calendar of 1 to 10 June 2024,
// periods I, II and III with their columns, classes X and IX with section A; Asha and Bala in
// X A, Chitra in IX A, Dev withdrawn from X A.
#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/PeriodColumns.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "shell/WindowRegistry.h"
#include "support/SaveOutcome.h"
#include "ui/Messages.h"
#include "support/TestDb.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the global
// namespace beside QString. It makes failed comparisons print as quoted text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vx::test {

inline constexpr int kAttYear = 3;
// The third calendar day; tests that add up to two days to it stay inside the calendar, which ends
// on 10 June.
inline const QDate kMonday(2024, 6, 3);

class AttendanceFixture : public ::testing::Test {
protected:
    // A member, so it is constructed before SetUp runs its first query and destroyed after
    // TearDown.
    TestDatabase tdb;

    void SetUp() override
    {
        // The service is one shared instance, so messages shown by an earlier test must go before
        // this one looks at lastShown.
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        gStudyYearId = QString::number(kAttYear);
        gUserId = QStringLiteral("7");
        gYearFromDate = QDate(2024, 4, 1);
        gYearToDate = QDate(2025, 3, 31);
        gNetSave = false;
        gShowYear = gShowSemester = gShowDepartment = false;
        gShowClass = gShowSection = true;
        run("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) values "
            "(3, '2024-25', '2024-04-01', '2025-03-31')");
        // generate_series includes both ends, which gives ten days, all active.
        run("insert into DateMaster (DayDate, DayActive) select d, 1 from "
            "generate_series(timestamp '2024-06-01', timestamp '2024-06-10', interval '1 day') d order by d");
        run("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values (41, 'X', 4), (42, 'IX', 4), "
            "(51, 'A', 5)");
        // A period needs two things that must stay in step: its row in AttendanceSplit and its
        // column in Absent.
        for (const char* p : {"I", "II", "III"}) {
            run("insert into AttendanceSplit (AttendanceSplitName) values (?)", {QString::fromLatin1(p)});
            addAbsentColumn(gConn(), QString::fromLatin1(p));
        }
        // Bala's number has nine digits, one short of the others, so the message tests can see him
        // passed over.
        student(101, "Asha", 41, "9876543210");
        student(102, "Bala", 41, "987654321");
        student(103, "Chitra", 42, "9876500003");
        student(104, "Dev", 41, "9876500004", "N");
    }

    void TearDown() override { shell::resetWindowRegistry(); }

public:
    static void run(const char* text, const QVariantList& values = {}) { runQuery(QLatin1String(text), values); }

    static void student(qint64 no, const char* name, int cls, const char* mobile, const char* active = "Y")
    {
        runQuery(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, ContactNo1, Active) "
                                "values (?, ?, ?, ?, 'Y')"),
                 {no, no, QString::fromLatin1(name), QString::fromLatin1(mobile)});
        // The active flag given here goes to the year's placement alone; StudentDetail stays 'Y'
        // even for Dev. The placement's StRefNo is ten times the student number, 1010 for Asha.
        runQuery(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, ClassID, SectionID, "
                                "Studyyearid, Active) values (?, ?, ?, ?, 51, ?, ?)"),
                 {no * 10, no, QString::fromLatin1(name), cls, kAttYear, QString::fromLatin1(active)});
    }

    static int dayId(const QDate& d)
    {
        return queryValue(gConn(), QStringLiteral("select DateMasterid from DateMaster where DayDate = ?"), {d}).toInt();
    }

    // "student|I|II|III" per stored row of a day, by student.
    static QStringList storedDay(const QDate& d)
    {
        // The codes stand together after a single bar, with a dash for null: A, null, P for
        // student 101 reads 101|A-P.
        return firstColumn(QStringLiteral("select StudentNo || '|' || coalesce(i, '-') || coalesce(ii, '-') || coalesce(iii, '-') "
                                     "from Absent where DayMasterid = ? order by StudentNo"),
                      {dayId(d)});
    }
};

} // namespace vx::test
