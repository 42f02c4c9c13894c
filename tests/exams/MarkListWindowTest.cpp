// The mark list window offscreen: views by option, the heading, sort keys by F5 and Esc,
// attendance typing, the result toggle and Enter's write-back.
#include "ExamFixture.h"
#include "exams/ExamSelectorPanel.h"
#include "exams/frmExamMarkList.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/KeyInput.h"
#include "ui/Lookups.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <memory>

using namespace vx;
using namespace vx::exams;
using namespace vx::test;

namespace {

class MarkListWindowTest : public ExamFixture {
protected:
    void SetUp() override
    {
        ExamFixture::SetUp();
        student(1, QStringLiteral("Anu"), 41, 51, kExamYear, QStringLiteral("F"));
        student(2, QStringLiteral("Babu"));
        student(3, QStringLiteral("Chitra"));
        student(2, QStringLiteral("Babu"), 41, 51, 2);
        sql("insert into ExamSubjectDet (ExamSubID, ExamId, SubExamId, SubRefid, MaxMark, PassMark, StudyYearid) "
            "values (1, 1, 1, 101, 100, 35, 3), (2, 1, 1, 102, 100, 35, 3)");
        sql("insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) values "
            "(1, 1, 70, 'N'), (1, 2, 50, 'N'), (1, 3, 90, 'N'), (2, 1, 40, 'N'), (2, 2, 80, 'N')");
    }

    std::unique_ptr<frmExamMarkList> open()
    {
        auto w = std::make_unique<frmExamMarkList>();
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }

    // The student rows' names (group heading rows carry no key).
    static QStringList names(const Grid* g)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r) {
            if (g->rowKey(r).isValid())
                out << g->textMatrix(r, 5);
        }
        return out;
    }
};

TEST_F(MarkListWindowTest, ViewsAndSortKeys)
{
    auto w = open();
    w->cmdView->click(); // no option: nothing
    EXPECT_EQ(w->shown(), frmExamMarkList::Shown::Nothing);
    w->selectors->cboClass->setCurrentIndex(w->selectors->cboClass->findText(QStringLiteral("X")));
    w->OptNormalView->setChecked(true);
    w->cmdView->click();
    EXPECT_EQ(mainHeading(), QStringLiteral(" Student Exam Mark ListCLASS : X"));
    EXPECT_EQ(names(w->msfView), (QStringList{"Anu", "Babu", "Chitra"}));
    EXPECT_EQ(w->msfView->textMatrix(0, 7), QStringLiteral("MATHS"));
    EXPECT_EQ(w->msfView->textMatrix(1, 9), QStringLiteral("110"));

    // F5 on Total, then on MATHS: by total, then by MATHS; a third F5 keeps the last two
    w->msfView->setCurrentCell(1, 9);
    w->sortByCurrentColumn();
    EXPECT_EQ(names(w->msfView), (QStringList{"Chitra", "Anu", "Babu"}));
    EXPECT_EQ(w->msfView->rows(), 7); // a heading row over each total
    EXPECT_EQ(w->msfView->textMatrix(1, 5), QStringLiteral("90"));
    EXPECT_FALSE(w->msfView->rowKey(1).isValid());
    // Enter on the sorted view writes the student rows only
    ASSERT_TRUE(w->writeBack());
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from StudentEduDet where Studyyearid = 3 and Result = 'P'")),
              QStringList{"3"});
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from StudentEduDet where Studyyearid = 2 and Result is not null")),
              QStringList{"0"});
    w->msfView->setCurrentCell(1, 5);
    w->sortByCurrentColumn();
    w->msfView->setCurrentCell(1, 7);
    w->sortByCurrentColumn();
    EXPECT_EQ(w->firstKey().heading, QStringLiteral("StudentName"));
    EXPECT_EQ(w->secondKey().heading, QStringLiteral("MATHS"));
    w->dropLastSortKey();
    EXPECT_FALSE(w->secondKey().set());
    w->dropLastSortKey();
    EXPECT_FALSE(w->firstKey().set());
    // the unsorted view keeps nothing of the group heading rows before it
    EXPECT_EQ(names(w->msfView), (QStringList{"Anu", "Babu", "Chitra"}));
    for (int r = 1; r < w->msfView->rows(); ++r)
        EXPECT_FALSE(w->msfView->mergeRow(r)) << "row " << r;

    // F5 in the grade view rebuilds the normal view; a grade-only column is no key there
    w->OptGradeView->setChecked(true);
    w->cmdView->click();
    EXPECT_EQ(w->msfView->textMatrix(0, 8), QStringLiteral("MATHS-Tot"));
    EXPECT_EQ(names(w->msfView), (QStringList{"Babu", "Chitra", "Anu"})); // boys first
    w->msfView->setCurrentCell(1, 8);
    w->sortByCurrentColumn();
    EXPECT_EQ(w->shown(), frmExamMarkList::Shown::Normal);
    EXPECT_EQ(names(w->msfView), (QStringList{"Anu", "Babu", "Chitra"}));
}

TEST_F(MarkListWindowTest, AttendanceResultAndWriteBack)
{
    auto w = open();
    w->OptNormalView->setChecked(true);
    w->cmdView->click();
    const int last = w->msfView->cols() - 1;
    // Babu's row: digits only into AttPer, Space toggles the result
    w->msfView->view()->setFocus();
    w->msfView->setCurrentCell(2, last - 2);
    typeText(QStringLiteral("8.5x"));
    EXPECT_EQ(w->txtAtt->text(), QStringLiteral("85"));
    pressKey(Qt::Key_Backspace);
    typeText(QStringLiteral("7"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w->msfView->textMatrix(2, last - 2), QStringLiteral("87"));
    w->msfView->view()->setFocus();
    w->msfView->setCurrentCell(2, last);
    EXPECT_EQ(w->msfView->textMatrix(2, last), QStringLiteral("PROMOTED"));
    pressKey(Qt::Key_Space);
    EXPECT_EQ(w->msfView->textMatrix(2, last), QStringLiteral("FAIL"));
    // Enter writes every row: without the edit right nothing is written
    const QString placements = QStringLiteral(
        "select StudentNo || '|' || coalesce(AttPer::text, '-') || '|' || coalesce(Result, '-') from StudentEduDet "
        "where Studyyearid = 3 order by 1");
    const QStringList before = firstColumn(placements);
    gCanEdit = false;
    pressKey(Qt::Key_Return);
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Access Denied"));
    EXPECT_EQ(firstColumn(placements), before);
    gCanEdit = true;
    w->msfView->view()->setFocus();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(firstColumn(QStringLiteral("select StudentNo || '|' || coalesce(AttPer::text, '-') || '|' || "
                                      "coalesce(totalAtt::text, '-') || '|' || coalesce(Result, '-') || '|' || Studyyearid "
                                      "from StudentEduDet where StudentNo = 2 order by Studyyearid")),
              (QStringList{"2|-|-|-|2", "2|87.00|0.00|F|3"}));
    EXPECT_EQ(firstColumn(QStringLiteral("select Result from StudentEduDet where StudentNo = 1 and Studyyearid = 3")),
              QStringList{"P"});
}

} // namespace
