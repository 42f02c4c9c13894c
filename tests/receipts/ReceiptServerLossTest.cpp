// The receipt window while the server goes away (a private server of this program, killed and
// started again): the program goes on, what the clerk entered stays, each receipt is saved once
// and its numbers stay without gaps.
#include "ReceiptFixture.h"
#include "receipts/AllFeesReceiptScreen.h"
#include "core/Globals.h"
#include "core/Program.h"
#include "shell/ShellTestSupport.h"
#include "support/PrivateServer.h"
#include "ui/Messages.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace vx;
using namespace vx::test;
using namespace vx::receipts;

namespace {

class ReceiptServerLossTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        shelltest::resetProgramState();
        m_school = std::make_unique<PrivateSchool>(); // the fixture's rows go to the private server
        ReceiptFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        setProgramFolder(m_dir.path()); // the print request is written, nothing starts
        gUserId = QStringLiteral("7");
        gStudyYearId = QStringLiteral("3");
        gYearFromDate = QDate(2024, 4, 1);
        gYearToDate = QDate(2025, 3, 31);
        setSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("N"));
        feeRow(41, 1, 1, QStringLiteral("1000.00"));
        addStudent(1002, 12, QStringLiteral("BALA"), kDuesYear);
        feeRow(51, 2, 1, QStringLiteral("500.00"), QVariant(), QVariant(), kDuesYear, 1002);
    }

    void TearDown() override
    {
        PrivateServer::instance().ensureRunning();
        m_school.reset();
        setProgramFolder(QString());
        shelltest::resetProgramState();
    }

    // The student's dues loaded, marked and allotted, as the clerk leaves them before Save.
    static void enter(AllFeesReceiptScreen& w, qint64 student)
    {
        w.dtpRecpDate->setDate(QDate(2024, 7, 5));
        w.txtStudentNo->setText(QString::number(student));
        ASSERT_TRUE(w.loadStudent());
        w.markAll(true);
        ASSERT_TRUE(w.takeMarkedDues());
        ASSERT_TRUE(w.allotAmount());
    }

    static QStringList savedRows()
    {
        return rows(QStringLiteral("select TranRefno || '|' || Tranno || '|' || StudentNo || '|' || FeesAmount "
                                   "from StudentFeesCollection order by Tranno"));
    }

    static QString shown() { return MessageService::instance().shown().join(QLatin1Char('/')); }

    // cmdSave_Click, failing the test when it ends the program
    static bool save(AllFeesReceiptScreen& w)
    {
        bool saved = false;
        EXPECT_EQ(shelltest::programEndCode([&] { saved = w.cmdSave_Click(); }), -1);
        return saved;
    }

    std::unique_ptr<PrivateSchool> m_school;
    QTemporaryDir m_dir;
};

TEST_F(ReceiptServerLossTest, ServerRestartedBetweenTwoReceiptsTheNextOneSavesQuietly)
{
    AllFeesReceiptScreen first;
    enter(first, kDuesStudent);
    AllFeesReceiptScreen second;
    enter(second, 1002);
    ASSERT_TRUE(save(first)) << shown().toStdString();
    PrivateServer::instance().kill();
    PrivateServer::instance().start();
    EXPECT_TRUE(save(second)) << shown().toStdString();
    EXPECT_SAME(shown(), QString());
    EXPECT_SAME(savedRows(), (QStringList{QStringLiteral("21|301|1001|1000.00"), QStringLiteral("22|302|1002|500.00")}));
}

TEST_F(ReceiptServerLossTest, SaveWhileTheServerIsDownKeepsTheReceiptOnScreen)
{
    AllFeesReceiptScreen w;
    enter(w, kDuesStudent);
    const QString total = w.txtTotal->text();
    PrivateServer::instance().kill();
    EXPECT_FALSE(save(w));
    const QStringList lines = MessageService::instance().lastShown().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << shown().toStdString();
    EXPECT_SAME(lines[0], QStringLiteral("The database server is not reachable: nothing was saved."));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("127.0.0.1"))) << lines[2].toStdString();
    // the window as the clerk left it
    EXPECT_SAME(w.txtStudentNo->text(), QStringLiteral("1001"));
    EXPECT_TRUE(w.loadedStudent().has_value());
    EXPECT_SAME(w.txtTotal->text(), total);

    PrivateServer::instance().start();
    MessageService::instance().clearShown();
    EXPECT_TRUE(save(w)) << shown().toStdString();
    EXPECT_SAME(shown(), QString());
    // the failed save drew no number
    EXPECT_SAME(savedRows(), QStringList{QStringLiteral("21|301|1001|1000.00")});
}

} // namespace
