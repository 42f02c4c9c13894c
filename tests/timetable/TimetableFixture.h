#pragma once
// A small timetable school shared by the timetable tests.
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "shell/WindowRegistry.h"
#include "support/SaveOutcome.h"
#include "support/TestDb.h"
#include "school/SessionContext.h"
#include "timetable/ClassWeek.h"
#include "ui/Messages.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vx::test {

// Classes 1 VI and 2 VII, section 1 A; subjects 1 Maths, 2 Science; staff 1 Rao, 2 Devi, 3 Rao
// (a second Rao); class periods I 9:30-10:10, II 10:20-11:10 and a break between, saved out of
// time order.
class TimetableFixture : public ::testing::Test {
protected:
    test::TestDatabase tdb;

    void SetUp() override
    {
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        gStudyYearId = QStringLiteral("3");
        gUserId = QStringLiteral("7");
        gNetSave = false;
        gCanDelete = true;
        run("insert into ClassMaster (Classid, ClassName, Status) values (1, 'VI', 1), (2, 'VII', 1)");
        run("insert into SectionMaster (Sectionid, SectionName, Status) values (1, 'A', 1)");
        run("insert into SubjectDetail (Subjectid, SubjectName, Status) values (1, 'Maths', 1), (2, 'Science', 1)");
        run("insert into StaffDetail (Staffid, StaffName) values (1, 'Rao'), (2, 'Devi'), (3, 'Rao')");
        run("insert into TimeTableMaster (TimeTableID, StartTime, EndTime, Period, Type) values "
            "(5, '1900-01-01 10:20', '1900-01-01 11:10', 'II', 'C'), "
            "(6, '1900-01-01 10:10', '1900-01-01 10:20', 'Tea', 'B'), "
            "(7, '2024-06-01 09:30', '2024-06-01 10:10', 'I', 'C')");
    }

    void TearDown() override { shell::resetWindowRegistry(); }

    static void run(const char* text, const QVariantList& values = {}) { runQuery(QLatin1String(text), values); }

    // Saves the class's week over whatever it holds now.
    static void seedWeek(int classId, int sectionId, const QList<timetable::WeekEntry>& entries)
    {
        timetable::saveClassWeek(school::sessionContext(), classId, sectionId, timetable::classWeek(classId, sectionId),
                                 entries);
    }

    // What another workstation's save does on its connection: the table's lock, then its row.
    static void writeUnderLock(QSqlDatabase& db, const char* table, const char* insert)
    {
        execQuery(db, QStringLiteral("lock table %1 in share row exclusive mode").arg(QLatin1String(table)));
        execQuery(db, QLatin1String(insert));
    }

    // "class|day|period|staff|subject" of every saved entry.
    static QStringList saved()
    {
        return firstColumn(QStringLiteral("select Classid || '|' || Dayid || '|' || TimeTableId || '|' || Staffid || '|' || "
                                     "subjectid from TimeTableEntry order by Classid, Dayid, TimeTableId"));
    }
};

} // namespace vx::test
