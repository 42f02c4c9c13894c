// The receipt screens' main roads, offscreen, with messages answered by the message service.
#include "ReceiptFixture.h"
#include "collection/AllFeesReceiptScreen.h"
#include "collection/SingleFeeReceiptScreen.h"
#include "core/Globals.h"
#include "core/Program.h"
#include "output/PrintRequest.h"
#include "shell/ShellTestSupport.h"
#include "ui/Grid.h"
#include "ui/Messages.h"
#include "db/Connection.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace vx;
using namespace vx::test;
using namespace vx::collection;

namespace {

const QDate kReceiptDay(2024, 7, 20); // ten days after the dues' last date

// Tuition 1000.00 (a late fine of 50.00 after ten days) and lab fees 500.00 of term I.
class ReceiptScreenTest : public ReceiptFixture {
protected:
    // Program state is reset before the fixture's own set-up and the globals are filled after it,
    // so that neither an earlier test nor the reset decides the values used here.
    void SetUp() override
    {
        shelltest::resetProgramState();
        ReceiptFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // Kept before the variable is overwritten. A null array means it was not set at all, which
        // TearDown tells apart from set but empty.
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
        setProgramFolder(m_dir.path()); // no print program here: the request is written, nothing starts
        gUserId = QStringLiteral("7");
        gStudyYearId = QStringLiteral("3");
        gYearFromDate = QDate(2024, 4, 1);
        gYearToDate = QDate(2025, 3, 31);
        gCanDiscount = gCanLockDates = true;
        gAllowBusFees = gAllowHostelFees = gAllowActivityFees = true;
        setSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("N"));
        // 41 and 42 are the FeesRefno values that savedRows() shows later. The fine rule names fee
        // 1 only and covers days 1 to 30, so ten days late costs 50.00 on row 41 and nothing on
        // row 42.
        feeRow(41, 1, 1, QStringLiteral("1000.00"));
        feeRow(42, 2, 1, QStringLiteral("500.00"));
        exec(QStringLiteral("insert into FeesFineMaster (FeesID, FromDay, ToDay, FinePer, FineAmt) values (1, 1, 30, 0, 50.00)"));
    }

    // Also undoes the cache path that a test changed for itself, since the value kept in SetUp is
    // the one put back.
    void TearDown() override
    {
        setProgramFolder(QString());
        if (m_oldCache.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", m_oldCache);
        shelltest::resetProgramState();
    }

    // Takes the all-kinds screen up to the point where it can be saved: date, student, all dues
    // marked, marked dues taken over. A failed ASSERT here ends this helper only, and the calling
    // test runs on.
    static void loadAll(AllFeesReceiptScreen& w)
    {
        w.dtpRecpDate->setDate(kReceiptDay);
        w.txtStudentNo->setText(QStringLiteral("1001"));
        ASSERT_TRUE(w.loadStudent());
        w.markAll(true);
        ASSERT_TRUE(w.takeMarkedDues());
    }

    // Gives one text per row as receipt reference, fee row, fee and fine. The order is by fee row,
    // not by the order in which money was spread, and cancelled rows are included.
    static QStringList savedRows()
    {
        return rows(QStringLiteral("select TranRefno || '|' || FeesRefno || '|' || FeesAmount || '|' || FineAmount "
                                   "from StudentFeesCollection order by FeesRefno"));
    }

    static QString shown() { return MessageService::instance().shown().join(QLatin1Char('/')); }

    QTemporaryDir m_dir;
    QByteArray m_oldCache;
};

TEST_F(ReceiptScreenTest, WaivedFineSurvivesSave)
{
    AllFeesReceiptScreen w;
    loadAll(w);
    EXPECT_SAME(w.txtFeesAmount->text(), QStringLiteral("1500.00"));
    // Allotting brings in the late fine: 1500.00 of fees plus 50.00 makes the total of 1550.00.
    ASSERT_TRUE(w.allotAmount());
    EXPECT_SAME(w.txtFineAmount->text(), QStringLiteral("50.00"));
    EXPECT_SAME(w.txtTotal->text(), QStringLiteral("1550.00"));
    w.txtFineAmount->setText(QStringLiteral("0")); // waived, not spread with Enter
    // Saving must keep the typed 0 and not work the 50.00 out again. Both saved rows then carry no
    // fine, and no entry is made on the FINE account.
    ASSERT_TRUE(w.cmdSave_Click()) << shown().toStdString();
    EXPECT_SAME(savedRows(), (QStringList{QStringLiteral("21|41|1000.00|0.00"), QStringLiteral("21|42|500.00|0.00")}));
    EXPECT_EQ(count(QStringLiteral("AccTran"), QStringLiteral("AcctID = 'FINE'")), 0);
    // saved, printed and cleared; no SMS question while the SMS database is closed
    EXPECT_SAME(w.lblLastFees->text(), QStringLiteral("1500.00"));
    EXPECT_SAME(readPrintRequest(printRequestPath()).tranRefno, QStringLiteral("21"));
    EXPECT_TRUE(w.txtStudentNo->text().isEmpty());
    EXPECT_FALSE(w.loadedStudent().has_value());
    EXPECT_SAME(shown(), QString());
}

TEST_F(ReceiptScreenTest, SmsGoesToTheLoadedStudentsContactWhenAsked)
{
    // While this object lives the SMS database is open, which is what makes the screen ask its
    // question after a save.
    SmsDatabase sms;
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "yes" : "no");
        // Cancels what the first round saved, so that the second round finds the same dues to
        // collect; in the first round there is nothing to cancel.
        exec(QStringLiteral("update StudentFeesCollection set Cancel = 'Y'")); // the dues open again
        AllFeesReceiptScreen w;
        loadAll(w);
        MessageService::instance().clearShown();
        // The answer has to be queued before the save, because the question comes up inside
        // cmdSave_Click().
        MessageService::instance().queueAnswer(answer);
        ASSERT_TRUE(w.cmdSave_Click());
        EXPECT_SAME(shown(), QStringLiteral("Send Sms?"));
        EXPECT_TRUE(w.txtStudentNo->text().isEmpty());
    }
    // Two receipts were saved but only the Yes round may leave a message, so a second row would
    // mean that No was ignored. The amount in the text includes the fine: 1500.00 + 50.00.
    QSqlQuery q = execQuery(gSmsConn(), QStringLiteral("select MobileNo, MsgDet from SendDetail"));
    ASSERT_TRUE(q.next());
    EXPECT_SAME(q.value(0).toString(), QStringLiteral("9876543210"));
    EXPECT_TRUE(q.value(1).toString().contains(QStringLiteral("ASHA"))) << q.value(1).toString().toStdString();
    EXPECT_TRUE(q.value(1).toString().contains(QStringLiteral("1550.00"))) << q.value(1).toString().toStdString();
    EXPECT_FALSE(q.next());
}

TEST_F(ReceiptScreenTest, AmountTypedBeforeSaveIsSpreadAgain)
{
    AllFeesReceiptScreen w;
    loadAll(w);
    ASSERT_TRUE(w.allotAmount());
    // Typed after the allotment, so the split made for 1500.00 no longer fits. Saving spreads
    // 1200.00 anew: 500.00 to lab fees, the remaining 700.00 to tuition.
    w.txtFeesAmount->setText(QStringLiteral("1,200"));
    ASSERT_TRUE(w.cmdSave_Click()) << shown().toStdString();
    // lab fees come first by their display order; the fine stays with the tuition line
    EXPECT_SAME(savedRows(), (QStringList{QStringLiteral("21|41|700.00|50.00"), QStringLiteral("21|42|500.00|0.00")}));
    checkReceiptBooks({QStringLiteral("21"), {{301, 0}, {301, 0}}, 301, 0}, QStringLiteral("CASH"), QStringLiteral("0"));

    // more money than the dues refuses and saves nothing
    loadAll(w);
    // After the first receipt only 300.00 of tuition is left, far below 2000. The row count
    // staying at 2 shows that the refusal came before anything was written.
    w.txtFeesAmount->setText(QStringLiteral("2000"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Please Enter Valid Fees Amount"));
    EXPECT_EQ(count(QStringLiteral("StudentFeesCollection")), 2);
}

TEST_F(ReceiptScreenTest, UnwritableRequestFolderKeepsTheReceiptAndClears)
{
    // A plain file stands where the cache folder should be, so no folder can be made below it and
    // the print request cannot be written. The receipt is already saved by then: its two rows must
    // stay, one message appears, and the form is cleared so that the money is not taken twice.
    QFile blocker(m_dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CACHE_HOME", QFile::encodeName(blocker.fileName()));
    AllFeesReceiptScreen w;
    loadAll(w);
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(count(QStringLiteral("StudentFeesCollection")), 2);
    EXPECT_EQ(MessageService::instance().shown().size(), 1) << shown().toStdString();
    EXPECT_TRUE(w.txtStudentNo->text().isEmpty());
}

TEST_F(ReceiptScreenTest, DayListReprintsTheChosenReceipt)
{
    AllFeesReceiptScreen w;
    loadAll(w);
    ASSERT_TRUE(w.cmdSave_Click());
    // The save has written a request of its own. It is removed so that the one read at the end can
    // only come from the reprint.
    QFile::remove(printRequestPath());
    w.dtpRecpDate->setDate(kReceiptDay);
    w.cmdReceipt_Click();
    ASSERT_GE(w.msfView->rows(), 2);
    EXPECT_SAME(w.msfView->textMatrix(1, 0), QStringLiteral("301"));
    EXPECT_SAME(w.msfView->textMatrix(1, 2), QStringLiteral("ASHA"));
    // The list shows the fees alone, without the 50.00 fine and without decimals.
    EXPECT_SAME(w.msfView->textMatrix(1, 3), QStringLiteral("1500"));
    // reprintCurrent() works on the grid's current row, so the row must be chosen first.
    w.msfView->setCurrentCell(1, 1);
    w.reprintCurrent();
    const PrintRequest r = readPrintRequest(printRequestPath());
    EXPECT_SAME(r.tranRefno, QStringLiteral("21"));
    EXPECT_SAME(r.studentNo, QStringLiteral("1001"));
    EXPECT_EQ(r.tranDate, kReceiptDay);
}

TEST_F(ReceiptScreenTest, SchoolFeeScreenListsByDateDisplayOrderAndFeeRow)
{
    feeRow(43, 2, 2, QStringLiteral("300.00"), QVariant(), QVariant(), 2); // an earlier year's lab fees, term II
    // Only this row is given a date of its own; 41 to 43 take the default. Its early date puts it
    // first, 42 and 43 share a display order and follow by fee row, and tuition row 41 comes last.
    feeRow(44, 2, 2, QStringLiteral("200.00"), QVariant(), QVariant(), kDuesYear, kDuesStudent,
           QStringLiteral("2024-05-01"));
    SingleFeeReceiptScreen w;
    w.txtStudentNo->setText(QStringLiteral("1001"));
    ASSERT_TRUE(w.loadStudent());
    QStringList listed;
    for (int r = 1; r <= 4; ++r)
        listed << w.msfFeesDetail->textMatrix(r, 1);
    // lab fees (display order 1) of both terms before tuition of term I
    EXPECT_SAME(listed, (QStringList{QStringLiteral("44"), QStringLiteral("42"), QStringLiteral("43"), QStringLiteral("41")}));
}

TEST_F(ReceiptScreenTest, SchoolFeeScreenSavesTheFineWithTheFirstRow)
{
    SingleFeeReceiptScreen w;
    w.dtpRecpDate->setDate(kReceiptDay);
    w.txtStudentNo->setText(QStringLiteral("1001"));
    ASSERT_TRUE(w.loadStudent());
    // Above the 1500.00 due, so it is refused. The student stays loaded, and the next try only
    // changes the amounts.
    w.txtFeesAmount->setText(QStringLiteral("2000"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Please Enter Valid Fees Amount"));
    w.txtFeesAmount->setText(QStringLiteral("1200"));
    // Here the fine is typed by hand. It goes to the first listed row, 42, while the all-kinds
    // screen keeps it with the tuition row 41 that caused it.
    w.txtFineAmount->setText(QStringLiteral("25"));
    EXPECT_SAME(w.txtTotal->text(), QStringLiteral("1225.00"));
    ASSERT_TRUE(w.cmdSave_Click()) << shown().toStdString();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // lab fees are listed first and take the fine
    EXPECT_SAME(savedRows(), (QStringList{QStringLiteral("21|41|700.00|0.00"), QStringLiteral("21|42|500.00|25.00")}));
    EXPECT_SAME(readPrintRequest(printRequestPath()).tranRefno, QStringLiteral("21"));
    EXPECT_TRUE(w.txtStudentNo->text().isEmpty());
    // The saved receipt was number 301, and the cleared form already offers the next one.
    EXPECT_SAME(w.txtRecpNo->text(), QStringLiteral("302"));

    // a receipt date before the working year is refused as on the all-kinds screen
    w.dtpRecpDate->setDate(QDate(2024, 3, 31));
    w.txtStudentNo->setText(QStringLiteral("1001"));
    ASSERT_TRUE(w.loadStudent());
    w.txtFeesAmount->setText(QStringLiteral("100"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Year"));
}

} // namespace
