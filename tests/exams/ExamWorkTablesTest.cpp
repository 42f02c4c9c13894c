// The report work tables and their report files: highest, lowest and average across two
// classes, group and sub-group totals and grades, a grade per mark at the band bounds, and each
// file rendered from its table; the report window's road.
#include "ExamFixture.h"
#include "db/ReportFile.h"
#include "exams/ExamSelectorPanel.h"
#include "exams/ExamWorkTables.h"
#include "exams/frmExamMarkList.h"
#include "exams/frmExamStudentStatement.h"
#include "shell/WindowRegistry.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include "db/Connection.h"

using namespace vx;
using namespace vx::exams;
using namespace vx::test;

namespace {

// Adds three students, two more subjects, grade bands and five papers, from which the tests build
// work tables and compare them row by row. Anu has five marks, Babu two and Chitra one, eight in
// all, and the row counts expected further down follow from that.
class ExamWorkTablesTest : public ExamFixture {
protected:
    void SetUp() override
    {
        // The base goes first: the classes, sections and first subjects that the rows below refer
        // to come from it.
        ExamFixture::SetUp();
        student(1, QStringLiteral("Anu"));
        student(2, QStringLiteral("Babu"));
        student(3, QStringLiteral("Chitra"), 42);
        sql("update StudentDetail set FatherName = 'Raman' where StudentNo = 1");
        sql("update StudentEduDet set RollNo = 12 where StudentNo = 1");
        sql("insert into subjectMaster (SubRefID, subjectName, GroupName, subGroupName, ExamPaper, Classid) values "
            "(105, 'PHYSICS', 'Core', 'Lab', 'Y', 41), (106, 'ART', null, null, 'Y', 41)");
        // The bands share no mark, or the mark sheet would refuse to build. Their edges meet the
        // data: 30 and 70 are lower bounds that occur as marks, 20 lies below every band, and the
        // final band from 100 is reached by a group total and by no single mark.
        sql("insert into MarkGrade (Gradeid, GradeName, SubGroupName, Final, FromMark, ToMark) values "
            "(1, 'Distinction in every subject', '', 'N', 70, 80), (2, 'Lab pass', 'Lab', 'N', 60, 69), "
            "(3, 'Num pass', 'Num', 'N', 30, 59.99), (4, 'Final grade', '', 'Y', 100, 200)");
        // MATHS in two terms (sat by Chitra of IX too), SCIENCE and PHYSICS of sub-group Lab, ART of no group
        paper(1, 1, 101, {{1, "20"}, {2, "30"}, {3, "80"}});
        paper(2, 2, 101, {{1, "20"}, {2, "50"}});
        paper(4, 1, 102, {{1, "30"}});
        paper(5, 1, 105, {{1, "35"}});
        paper(6, 1, 106, {{1, "70"}});
    }

    // Stores a paper of exam 1 in year 3, out of 50 with 18 to pass, and one mark per pair with
    // nobody absent.
    static void paper(int id, int subExam, int subRef, const QList<QPair<int, const char*>>& rows)
    {
        runQuery(QStringLiteral("insert into ExamSubjectDet (ExamSubID, ExamId, SubExamId, SubRefid, MaxMark, PassMark, "
                                "StudyYearid) values (?, 1, ?, ?, 50, 18, 3)"),
                 {id, subExam, subRef});
        for (const auto& [no, mark] : rows)
            runQuery(QStringLiteral("insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) values (?, ?, ?, 'N')"),
                     {id, no, QLatin1String(mark)});
    }

    static QString rendered(const char* file)
    {
        QFile f(QStringLiteral(VX_SOURCE_DIR "/reports/") + QLatin1String(file));
        // An EXPECT and not an ASSERT, since the ASSERT macros need a function returning void;
        // after a failed open the run goes on with empty text.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        // Rendering reads the work table over gConn, so the matching build call has to come first.
        return ReportFile::parse(QString::fromUtf8(f.readAll())).render(gConn());
    }
};

TEST_F(ExamWorkTablesTest, MarkListTableAcrossTwoClasses)
{
    // With no filter both classes count. A row sums a student's terms in a subject: Anu has 20 +
    // 20 = 40 out of 50 + 50 = 100, with 18 + 18 = 36 to pass, while Chitra sat one term. Highest,
    // lowest and average are taken over the three sums: 80, 40 and (40 + 80 + 80) / 3 = 66.67.
    buildMarkListTable(gConn(), {}, kExamYear);
    EXPECT_EQ(firstColumn(QStringLiteral("select SubjectName || '|' || className || '|' || StudentName || '|' || Mark || '|' || "
                                      "MaxMark || '|' || PassMark || '|' || SubMaxMark || '|' || SubMinMark || '|' || SubAvgMark "
                                      "from TempExamMarkCRV where SubjectName = 'MATHS' order by StudentNo")),
              (QStringList{"MATHS|X|Anu|40.00|100.00|36.00|80.00|40.00|66.67",
                           "MATHS|X|Babu|80.00|100.00|36.00|80.00|40.00|66.67",
                           "MATHS|IX|Chitra|80.00|50.00|18.00|80.00|40.00|66.67"}));
    const QString html = rendered("MarkList.rpt");
    EXPECT_TRUE(html.contains(QStringLiteral("Term - X A"))) << qPrintable(html);
    EXPECT_TRUE(html.contains(QStringLiteral("66.67")));
    const QString statement = rendered("StudentMarkStatement.rpt");
    EXPECT_TRUE(statement.contains(QStringLiteral("Term - Anu (1) X A"))) << qPrintable(statement);
    EXPECT_TRUE(statement.contains(QStringLiteral("175.00"))); // Anu's total
}

TEST_F(ExamWorkTablesTest, StatementTotalsAndGrades)
{
    // Here a mark keeps its own row and the totals are per student. Anu's group Core is 20 + 20 +
    // 30 + 35 = 105, sub-group Num 40 and Lab 30 + 35 = 65. The sub-group total is graded in that
    // sub-group's band, the group total in the final one. ART has no group, so its totals and
    // grades stay null.
    buildStatementTable(gConn(), {41}, kExamYear);
    EXPECT_EQ(firstColumn(QStringLiteral("select SubjectName || '|' || Mark || '|' || coalesce(GroupTot::text, '-') || '|' || "
                                      "coalesce(subGroupTot::text, '-') || '|' || coalesce(SubMarkGrade, '-') || '|' || "
                                      "coalesce(MarkGrade, '-') from TempExamMarkNew where StudentNo = 1 "
                                      "order by SubRefid, Mark")),
              (QStringList{"MATHS|20.00|105.00|40.00|Num pass|Final grade", "MATHS|20.00|105.00|40.00|Num pass|Final grade",
                           "SCIENCE|30.00|105.00|65.00|Lab pass|Final grade",
                           "PHYSICS|35.00|105.00|65.00|Lab pass|Final grade", "ART|70.00|-|-|-|-"}));
    // Babu's Core total is 30 + 50 = 80. The band 70 to 80 holds that number but is not final, so
    // it must not be used.
    EXPECT_EQ(firstColumn(QStringLiteral("select distinct coalesce(MarkGrade, '-') from TempExamMarkNew where StudentNo = 2")),
              QStringList{"-"}); // 80 is in no final band
}

TEST_F(ExamWorkTablesTest, MarkSheetGradesEachMarkAndRenders)
{
    MarkFilter two;
    two.classId = 41;
    two.students = {1, 2};
    // Single marks are graded without regard to the band's sub-group: SCIENCE is in Lab, yet its
    // 30 gets Num pass, which starts at 30. The mark 70 takes its grade at the lower bound too.
    buildMarkSheetTable(gConn(), two, kExamYear);
    EXPECT_EQ(firstColumn(QStringLiteral("select StudentName || '|' || GroupName || '|' || Mark || '|' || coalesce(GradeName, '-') "
                                      "|| '|' || coalesce(FatherName, '') || '|' || coalesce(Rollno::text, '-') || '|' || "
                                      "ClassName || '|' || SectionName from TempExamMark where StudentNo = 1 order by SubRefid, SubExamid")),
              (QStringList{"Anu|MATHS-T1|20.00|-|Raman|12|X|A", "Anu|MATHS-T2|20.00|-|Raman|12|X|A",
                           "Anu|SCIENCE-T1|30.00|Num pass|Raman|12|X|A", "Anu|PHYSICS-T1|35.00|Num pass|Raman|12|X|A",
                           "Anu|ART-T1|70.00|Distinction in every subject|Raman|12|X|A"}));
    const QString html = rendered("MarkSheet.rpt");
    EXPECT_TRUE(html.contains(QStringLiteral("Father: Raman"))) << qPrintable(html);
    EXPECT_TRUE(html.contains(QStringLiteral("Distinction in every subject")));
    // Both bounds belong to a band, so 80 to 90 collides with 70 to 80 at the single value 80 and
    // the build must refuse.
    sql("insert into MarkGrade (Gradeid, GradeName, SubGroupName, Final, FromMark, ToMark) values (9, 'Z', '', 'N', 80, 90)");
    EXPECT_EQ(refusalOf([] { buildMarkSheetTable(gConn(), {}, kExamYear); }), QStringLiteral("Grade bands overlap at 80"));
}

TEST_F(ExamWorkTablesTest, ReportWindowAndStatementOption)
{
    frmExamStudentStatement w;
    EXPECT_FALSE(w.cmdView_Click()); // nothing chosen
    w.OptPrintView->setChecked(true);
    ASSERT_TRUE(w.cmdView_Click());
    EXPECT_EQ(gReportFile, QStringLiteral("MarkSheet.rpt"));
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from TempExamMark")), QStringList{"8"});
    w.OptStatement->setChecked(true);
    ASSERT_TRUE(w.cmdView_Click());
    EXPECT_EQ(gReportFile, QStringLiteral("StudentMarkStatement.rpt"));
    // One row per student and subject: Anu four, Babu one, Chitra one.
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from TempExamMarkCRV")), QStringList{"6"});
    shell::closeOpenWindows();

    // the mark list's statement option builds its table and leaves the grid as it was
    frmExamMarkList list;
    list.OptNormalView->setChecked(true);
    list.cmdView->click();
    const int rows = list.msfView->rows();
    list.OptStatement->setChecked(true);
    list.cmdView->click();
    EXPECT_EQ(list.msfView->rows(), rows);
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from TempExamMarkNew")), QStringList{"8"});
}

} // namespace
