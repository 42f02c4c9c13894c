// Exam and sub-exam names: emptiness before trimming, names unique ignoring case and trailing
// blanks, and the window's two tabs.
#include "ExamFixture.h"
#include "exams/ExamNames.h"
#include "exams/frmExammaster.h"
#include "ui/Grid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include "db/Connection.h"

using namespace vx;
using namespace vx::exams;
using namespace vx::test;

namespace {

using ExamNamesTest = ExamFixture;

TEST_F(ExamNamesTest, NamesAsTyped)
{
    // The cases share one database and run in order. An empty refusal means the name was stored;
    // "term  " is refused because it differs from Term only by case and trailing blanks, and 51
    // letters are one over the limit.
    struct Case {
        ExamNameKind kind;
        QString name;
        const char* refusal;
    } cases[] = {
        {ExamNameKind::Exam, QString(), "Enter Exam Name"},
        {ExamNameKind::SubExam, QString(), " Enter Sub Exam Name"},
        {ExamNameKind::Exam, QStringLiteral("term  "), "Exam Name Already Exists"},
        {ExamNameKind::SubExam, QStringLiteral("t2"), "Sub Exam Name Already Exists"},
        {ExamNameKind::Exam, QString(51, QLatin1Char('x')), "Exam Name can hold at most 50 characters"},
        {ExamNameKind::Exam, QStringLiteral("   "), ""},        // blanks are a name
        {ExamNameKind::Exam, QStringLiteral(" Term"), ""},      // leading blanks count
        {ExamNameKind::SubExam, QStringLiteral("Term"), ""},    // the other table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(refusalOf([&] { saveExamName(gConn(), session(), c.kind, c.name); }), QLatin1String(c.refusal));
    }
    // Ids 1 and 2 are the fixture's names, so these are the two accepted ones. The brackets make
    // the blanks visible, and 7 is gUserId.
    EXPECT_EQ(firstColumn(QStringLiteral("select '[' || ExamName || ']|' || Userid from ExamMaster where Examid > 2 order by Examid")),
              (QStringList{"[   ]|7", "[ Term]|7"}));
    EXPECT_EQ(firstColumn(QStringLiteral("select subExamName from subExamMaster order by subExamid")),
              (QStringList{"T1", "T2", "Term"}));
}

TEST_F(ExamNamesTest, WindowSavesTheCurrentTab)
{
    frmExammaster w;
    w.sstExam->setCurrentIndex(frmExammaster::TabSubExam);
    EXPECT_EQ(w.msfView->textMatrix(0, 1), QStringLiteral("SubExamName"));
    // Text left on the hidden tab must not be saved: the count of ExamMaster below stays at 2.
    w.txtExamName->setText(QStringLiteral("Ignored"));
    w.txtSubExam->setText(QStringLiteral("T3"));
    w.cmdSave->click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_EQ(firstColumn(QStringLiteral("select subExamName from subExamMaster order by subExamid")),
              (QStringList{"T1", "T2", "T3"}));
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from ExamMaster")), QStringList{"2"});
    // Row 0 is the heading, so the third sub-exam is in row 3; the grid already shows it after the
    // save.
    EXPECT_EQ(w.msfView->textMatrix(3, 1), QStringLiteral("T3"));
    EXPECT_TRUE(w.txtSubExam->text().isEmpty());

    w.sstExam->setCurrentIndex(frmExammaster::TabExam);
    // The box was given "Ignored" earlier, so this refusal also shows that the text is gone by the
    // time the tab is back.
    w.cmdSave->click(); // nothing typed
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Enter Exam Name"));
    EXPECT_EQ(w.msfView->textMatrix(2, 1), QStringLiteral("Annual"));
}

} // namespace
