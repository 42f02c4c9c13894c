#pragma once
// A small school for the student register tests: study year 3, the year, semester and department
// levels switched off, classes VI and VII, sections A and B, a year entry "2024" and students
// 1001 to 1003 (1003 withdrawn).
#include "installer/ProcTestSupport.h"
#include "shell/ShellTestSupport.h"

#include "core/Globals.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "ui/Grid.h"

#include <QSqlRecord>
#include <QStringList>
#include <array>
#include <gtest/gtest.h>

namespace vx::studenttest {

inline constexpr int kYear = 3;
// entry ids
inline constexpr int kYear2024 = 1, kClassVI = 2, kClassVII = 3, kSectionA = 4, kSectionB = 5;

using vx::test::exec;
using vx::test::setting;

// The rows of a query, each "a|b|c" (NULL as "-").
inline QStringList rowsOf(const QString& sql, const QVariantList& values = {})
{
    QStringList out;
    QSqlQuery q = runQuery(sql, values);
    while (nextRow(q)) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A grid's rows from firstRow, cells joined by "," with trailing empty cells dropped.
// One SP_InsertStudentEduDet call per row (student, roll number, year, semester, department,
// class, section, fee plan, concession, study year, user), in order, in one transaction.
inline void callPlacementProcedure(const QList<QVariantList>& calls)
{
    runInTransaction(gConn(), [&] {
        callProcedureForRows(gConn(), QStringLiteral("SP_InsertStudentEduDet"),
                             {QStringLiteral("StudentNo"), QStringLiteral("Rollno"), QStringLiteral("yearName"),
                              QStringLiteral("Semester"), QStringLiteral("Department"), QStringLiteral("Class"),
                              QStringLiteral("Section"), QStringLiteral("FeesPlanName"), QStringLiteral("ConcessName"),
                              QStringLiteral("StudyYearid"), QStringLiteral("Userid")},
                             calls);
    });
}

inline QStringList gridRows(const Grid* g, int firstRow = 1)
{
    QStringList out;
    for (int r = firstRow; r < g->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->cols(); ++c)
            cells << g->textMatrix(r, c);
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        out << cells.join(QLatin1Char(','));
    }
    return out;
}

class StudentsTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        MessageService::instance().setScripted(true);
        shelltest::putStudyYear(kYear, QStringLiteral("2024-25"), QDate(2024, 4, 1), QDate(2025, 3, 31));
        gStudyYearId = QString::number(kYear);
        gUserId = QStringLiteral("7");
        gCanDelete = true;
        exec(QStringLiteral("update StGroup set Active = case when StGroupId >= 4 then 'Y' else 'N' end, SubActive = 'Y'"));
        setLevelFlags({false, false, false, true, true});
        exec(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid, Active) values "
                            "(1, '2024', 1, 'Y'), (2, 'VI', 4, 'Y'), (3, 'VII', 4, 'Y'), (4, 'A', 5, 'Y'), "
                            "(5, 'B', 5, 'Y')"));
        exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, Active) values "
                            "(1, 1001, 'Arun', 'Y'), (2, 1002, 'Bala', 'Y'), (3, 1003, 'Chitra', 'N')"));
    }

    static void setLevelFlags(const std::array<bool, 5>& shown)
    {
        gShowYear = shown[0];
        gShowSemester = shown[1];
        gShowDepartment = shown[2];
        gShowClass = shown[3];
        gShowSection = shown[4];
        gSubYear = shown[0];
        gSubSemester = shown[1];
        gSubDepartment = shown[2];
        gSubClass = shown[3];
        gSubSection = shown[4];
    }

    static void place(qint64 student, int roll, int classId, int sectionId, const QString& active = QStringLiteral("Y"),
                      int year = kYear)
    {
        exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, ClassID, SectionID, "
                            "Studyyearid, Active) select StRefNo, StudentNo, StudentName, ?, ?, ?, ?, ? "
                            "from StudentDetail where StudentNo = ?"),
             {roll, classId, sectionId, year, active, student});
    }
};

} // namespace vx::studenttest
