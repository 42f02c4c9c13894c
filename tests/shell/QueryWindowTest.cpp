// The administrator's query window.
#include "ShellTestSupport.h"

#include "ui/Grid.h"
#include "shell/frmhelp.h"

#include <QPlainTextEdit>

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

// Checks who may open the query window and what its View and Execute buttons do with the typed
// text. SetUp signs in the administrator and leaves exactly two study years, so row counts can be
// stated as plain numbers. View fills the grid from a select; Execute runs a changing statement
// and reports through the shared message service. Tests that look for silence or for one message
// reset that service first where earlier steps have used it.
class QueryWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        gUserId = QStringLiteral("999");
        setUserAuthenticated(true);
        runQuery(QStringLiteral("delete from StudyYear"));
        putStudyYear(1, QStringLiteral("A"), QDate(2024, 6, 1), QDate(2025, 5, 31));
        putStudyYear(2, QStringLiteral("B"), QDate(2025, 6, 1), QDate(2026, 5, 31));
    }
    static QString lastShown() { return MessageService::instance().lastShown(); }
};

TEST_F(QueryWindowTest, OnlyTheSignedInAdministratorOpensIt)
{
    struct Case {
        const char* user;
        bool authenticated;
        bool opens;
    };
    // Both conditions are needed: of the four combinations only user 999 with the flag set gets a
    // window.
    const Case cases[] = {{"999", true, true}, {"999", false, false}, {"2", true, false}, {"2", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        SCOPED_TRACE(c.authenticated);
        // Otherwise a refusal left from the case before could pass for this one's.
        MessageService::instance().reset();
        gUserId = QString::fromLatin1(c.user);
        setUserAuthenticated(c.authenticated);
        // A refusal comes back as a null pointer, so callers must check before using the window.
        std::unique_ptr<QWidget> w(frmhelp::create(nullptr));
        EXPECT_EQ(w != nullptr, c.opens);
        if (!c.opens) {
            EXPECT_EQ(lastShown(), QStringLiteral("Access Denied"));
        }
    }
}

TEST_F(QueryWindowTest, ViewShowsRowsAndANothingFoundLeavesNoMessage)
{
    frmhelp w;
    // The window is never shown, so isVisible() would be false; this asks whether the frame would
    // appear with it.
    EXPECT_TRUE(w.fraQueryExecute->isVisibleTo(&w));
    w.txtQuery->setPlainText(QStringLiteral("select Studyyearid, StudyYearName from StudyYear order by 1"));
    w.cmdView_Click();
    // Stops here on a mismatch, as rows 2 and 3 are read next. Row 0 holds the captions, so year B
    // is in row 2.
    ASSERT_EQ(w.msfQuery->rows(), 4); // captions, two rows, the empty row
    EXPECT_EQ(w.msfQuery->textMatrix(2, 1), QStringLiteral("B"));
    EXPECT_TRUE(w.msfQuery->textMatrix(3, 0).isEmpty());

    w.txtQuery->setPlainText(QStringLiteral("select * from StudyYear where Studyyearid = 99"));
    w.cmdView_Click();
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
}

TEST_F(QueryWindowTest, ExecuteRunsTheTextUnloggedAndReportsTheCount)
{
    setSetting(QStringLiteral("NetSave"), QStringLiteral("Y"));
    gNetSave = true;
    // Counted with logging switched on, so an equal count afterwards means that Execute kept its
    // statement out of the log.
    const int logged = queryValue(gConn(), QStringLiteral("select count(*) from TempNetAdminQry")).toInt();
    frmhelp w;
    w.txtQuery->setPlainText(QStringLiteral("update StudyYear set StudyYearName = 'X' where Studyyearid <= 2"));
    w.cmdExecute_Click();
    // Switched off again before the checks, as the flag is global.
    gNetSave = false;
    EXPECT_EQ(lastShown(), QStringLiteral("Query Updated Row Affected- 2"));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from StudyYear where StudyYearName = 'X'")).toInt(), 2);
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from TempNetAdminQry")).toInt(), logged);

    // A failing statement shows the server's message and changes nothing.
    MessageService::instance().reset();
    w.txtQuery->setPlainText(QStringLiteral("update NoSuchTable set a = 1"));
    w.cmdExecute_Click();
    ASSERT_EQ(MessageService::instance().shown().size(), 1);
    // PostgreSQL folds unquoted names to lower case in its messages, hence the comparison without
    // regard to case.
    EXPECT_TRUE(lastShown().contains(QStringLiteral("nosuchtable"), Qt::CaseInsensitive));

    // Empty text does nothing.
    MessageService::instance().reset();
    w.txtQuery->clear();
    w.cmdExecute_Click();
    w.cmdView_Click();
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
}
