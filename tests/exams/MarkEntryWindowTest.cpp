// The mark entry window offscreen: the paper chosen by its boxes, the mark editor's keys and
// checks, and Save taking the mark still being typed.
#include "ExamFixture.h"
#include "exams/frmExamMarkEntry.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/KeyInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using namespace vx;
using namespace vx::exams;
using namespace vx::test;

namespace {

// Operates the real entry form through its combo boxes, buttons and simulated keys, then reads the
// result from the grid, the focus, the shown messages and the database. Each test opens its own
// window and calls choosePaper first, because that loads the student rows the mark editor moves
// over. Typed marks live in the editor until it leaves a cell, then in the grid, and reach the
// tables only when Save is clicked. The list belongs to the boxes as they stood when it was
// loaded, so changing one afterwards makes Save refuse.
class MarkEntryWindowTest : public ExamFixture {
protected:
    void SetUp() override
    {
        ExamFixture::SetUp();
        student(1, QStringLiteral("Anu"));
        student(2, QStringLiteral("Babu"));
        student(3, QStringLiteral("Chitra"));
        student(4, QStringLiteral("Dinesh"), 42); // another class
    }

    std::unique_ptr<frmExamMarkEntry> open()
    {
        auto w = std::make_unique<frmExamMarkEntry>();
        w->show();
        // Without an active window Qt reports no focus widget, and the focus checks would fail.
        QApplication::setActiveWindow(w.get());
        return w;
    }

    // Class X, section A, exam Term, sub-term T1, subject MATHS; the list loaded.
    static void choosePaper(frmExamMarkEntry& w)
    {
        w.cboClass->setCurrentIndex(w.cboClass->findText(QStringLiteral("X")));
        w.cboSection->setCurrentIndex(w.cboSection->findText(QStringLiteral("A")));
        w.cboExam->setCurrentIndex(0);
        // The subjects depend on the boxes set above, so they are filled before a subject is
        // picked by index.
        w.fillSubjects();
        w.cboSubject->setCurrentIndex(0);
        w.cboSubExam->setCurrentIndex(0);
        // Listing comes last, so that the list matches every box as Save will see it.
        w.FillStudentList();
    }

    static QStringList column(const Grid* g, int col)
    {
        QStringList out;
        // Row 0 holds the headings, so a grid without students gives an empty list.
        for (int r = 1; r < g->rows(); ++r)
            out << g->textMatrix(r, col);
        return out;
    }
};

TEST_F(MarkEntryWindowTest, SavedPaperLoadsAndKeysRouteTheEditor)
{
    // Papers 5 and 6 share exam, sub-term and subject and differ in year. Chitra's 70 belongs to
    // the year 2 paper, so her blank cell and the maximum of 50 below show that only the working
    // year is read.
    sql("insert into ExamSubjectDet (ExamSubID, ExamId, SubExamId, SubRefid, MaxMark, PassMark, ExamDate, StudyYearid) "
        "values (5, 1, 1, 101, 50, 18, '2024-09-02', 3), (6, 1, 1, 101, 80, 30, '2023-09-02', 2)");
    sql("insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) values (5, 1, 45.5, 'N'), (5, 2, 0, 'Y'), "
        "(6, 3, 70, 'N')");
    auto w = open();
    choosePaper(*w);
    EXPECT_EQ(w->cboSubject->currentText(), QStringLiteral("MATHS"));
    EXPECT_EQ(w->cboSubject->count(), 2); // the paper-less subject is not offered
    EXPECT_EQ(column(w->msfEntry, frmExamMarkEntry::ColStudentName), (QStringList{"Anu", "Babu", "Chitra"}));
    EXPECT_EQ(column(w->msfEntry, frmExamMarkEntry::ColMark), (QStringList{"45.5", "A", ""}));
    EXPECT_EQ(w->txtMaxMark->text(), QStringLiteral("50"));
    EXPECT_EQ(w->DtpExamDate->date(), QDate(2024, 9, 2));

    // Enter in the date opens the mark of the current row; Down, Up and Enter move the editor
    w->DtpExamDate->setFocus();
    pressKey(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->txtAdd);
    EXPECT_EQ(w->markEditor()->openRow(), 1);
    EXPECT_EQ(w->markEditor()->openCol(), frmExamMarkEntry::ColMark);
    pressKey(Qt::Key_Down);
    EXPECT_EQ(w->markEditor()->openRow(), 2);
    pressKey(Qt::Key_Up);
    EXPECT_EQ(w->markEditor()->openRow(), 1);
    pressKey(Qt::Key_Return);
    // Two Enters take the editor from row 1 over row 2 to row 3, the last student.
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w->markEditor()->openRow(), 3);
    typeText(QStringLiteral("50"));
    pressKey(Qt::Key_Return); // the last row hands over to Save
    EXPECT_EQ(QApplication::focusWidget(), w->cmdSave);
    EXPECT_EQ(w->msfEntry->textMatrix(3, frmExamMarkEntry::ColMark), QStringLiteral("50"));
    // An open row of -1 means that the editor is closed.
    EXPECT_EQ(w->markEditor()->openRow(), -1);

    // Esc leaves the editor with its text in the cell
    w->markEditor()->moveTo(2, frmExamMarkEntry::ColMark);
    // The cell already holds "A"; selecting it makes the 7 replace the text instead of adding to
    // it.
    w->txtAdd->selectAll();
    typeText(QStringLiteral("7"));
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(w->markEditor()->openRow(), -1);
    EXPECT_EQ(w->msfEntry->textMatrix(2, frmExamMarkEntry::ColMark), QStringLiteral("7"));
}

TEST_F(MarkEntryWindowTest, InvalidMarksEmptyTheEditor)
{
    struct Case {
        const char* max;
        const char* typed;
        // The text left in the editor after the last key. A refused key empties all of it: "50" is
        // fine, but the 1 that makes "501" clears the whole entry.
        const char* kept;
        bool refused;
    } cases[] = {
        {"50", "50", "50", false}, {"50", "501", "", true}, {"50", "50.5", "", true},
        {"50", "x", "", true},     {"50", "a", "a", false}, {"50", "-", "-", false},
        {"50", "4.", "4.", false}, {"", "1", "", true},     {"", "0", "0", false},
    };
    auto w = open();
    choosePaper(*w);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " of " + c.max);
        MessageService::instance().clearShown();
        w->txtMaxMark->setText(QLatin1String(c.max));
        // Drops the previous case's text without checking it, so an unfinished "-" neither raises
        // a message nor runs into the next entry.
        w->markEditor()->discard();
        w->markEditor()->moveTo(1, frmExamMarkEntry::ColMark);
        typeText(QLatin1String(c.typed));
        EXPECT_EQ(w->txtAdd->text(), QLatin1String(c.kept));
        // Comparing the whole list also proves that a refused entry shows its message once.
        EXPECT_EQ(MessageService::instance().shown(), c.refused ? QStringList{"Invalid Mark"} : QStringList());
    }
    // a sign alone is no mark when the editor leaves
    w->txtMaxMark->setText(QStringLiteral("50"));
    w->markEditor()->discard();
    w->markEditor()->moveTo(1, frmExamMarkEntry::ColMark);
    typeText(QStringLiteral("-"));
    // Cleared after the typing, so the message checked below can only come from leaving the cell.
    MessageService::instance().clearShown();
    w->markEditor()->moveTo(2, frmExamMarkEntry::ColMark);
    EXPECT_EQ(w->msfEntry->textMatrix(1, frmExamMarkEntry::ColMark), QString());
    EXPECT_EQ(MessageService::instance().shown(), QStringList{"Invalid Mark"});
}

TEST_F(MarkEntryWindowTest, SaveKeepsTheMarkBeingTyped)
{
    auto w = open();
    choosePaper(*w);
    w->txtMaxMark->setText(QStringLiteral("50"));
    w->txtPassMark->setText(QStringLiteral("18"));
    w->markEditor()->moveTo(1, frmExamMarkEntry::ColMark);
    typeText(QStringLiteral("a"));
    pressKey(Qt::Key_Return);
    typeText(QStringLiteral("42"));
    w->cmdSave->click(); // the editor still holds 42
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // Babu's 42 was taken from the open editor. Anu's "a" is stored as 0 with 'Y', and Chitra's
    // untouched blank as 0 with 'N'.
    EXPECT_EQ(marks(), (QStringList{"1|1|0.00|Y", "1|2|42.00|N", "1|3|0.00|N"}));
    EXPECT_EQ(w->msfEntry->rows(), 1); // cleared for the next paper

    // without a sub-term nothing is saved
    choosePaper(*w);
    w->cboSubExam->setCurrentIndex(-1);
    // Both amounts are filled in, so the missing sub-term is the only reason left to refuse.
    w->txtMaxMark->setText(QStringLiteral("50"));
    w->txtPassMark->setText(QStringLiteral("18"));
    w->cmdSave->click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Enter Sub Term Name"));
    EXPECT_EQ(papers().size(), 1);
}

TEST_F(MarkEntryWindowTest, APaperChosenAfterListingIsNotSaved)
{
    auto w = open();
    choosePaper(*w);
    w->txtMaxMark->setText(QStringLiteral("50"));
    w->txtPassMark->setText(QStringLiteral("18"));
    w->markEditor()->moveTo(1, frmExamMarkEntry::ColMark);
    typeText(QStringLiteral("45"));
    // The boxes now name another exam while the grid still shows the list loaded for the first
    // one.
    w->cboExam->setCurrentIndex(1); // Annual, its marks not listed
    w->cmdSave->click();
    EXPECT_EQ(MessageService::instance().lastShown(), kListChangedRefusal);
    EXPECT_EQ(papers(), QStringList());
    EXPECT_EQ(marks(), QStringList());
    // A refusal leaves the typed mark in the grid, so the user does not lose it.
    EXPECT_EQ(w->msfEntry->textMatrix(1, frmExamMarkEntry::ColMark), QStringLiteral("45"));
    // listed again, the same marks go to the Annual paper
    w->FillStudentList();
    w->txtMaxMark->setText(QStringLiteral("50"));
    w->txtPassMark->setText(QStringLiteral("18"));
    w->markEditor()->moveTo(1, frmExamMarkEntry::ColMark);
    typeText(QStringLiteral("45"));
    w->cmdSave->click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // The paper is stored under exam 2 with number 1, as the refused save had not used up a
    // number.
    EXPECT_EQ(papers(), QStringList{"1|2|1|101|50.00|18.00|3"});
}

} // namespace
