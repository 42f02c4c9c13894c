// The receipt screens' main roads, offscreen, with messages answered by the message service.
#include "ReceiptFixture.h"
#include "receipts/AllFeesReceiptScreen.h"
#include "receipts/SingleFeeReceiptScreen.h"
#include "core/Globals.h"
#include "core/Program.h"
#include "output/PrintRequest.h"
#include "shell/ShellTestSupport.h"
#include "ui/Grid.h"
#include "ui/Messages.h"
#include "ui/KeyInput.h"
#include "db/Connection.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTableView>

#include <QAbstractItemView>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace vx;
using namespace vx::test;
using namespace vx::receipts;

namespace {

// The dues end on 10 July, so this day falls inside the fine rule's range of 1 to 30 days and also
// inside the working year set in SetUp.
const QDate kReceiptDay(2024, 7, 20); // ten days after the dues' last date

// Tuition 1000.00 (a late fine of 50.00 after ten days) and lab fees 500.00 of term I.
class ReceiptScreenTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        // The globals set below belong to the process and outlive a test, so they are reset before
        // the fixture builds on them and again in TearDown.
        shelltest::resetProgramState();
        ReceiptFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // Kept so that TearDown can put it back. The print request is written below this cache
        // folder, and pointing it at the temporary folder keeps the tests out of the user's own
        // cache.
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
        setProgramFolder(m_dir.path()); // no print program here: the request is written, nothing starts
        gUserId = QStringLiteral("7");
        gStudyYearId = QStringLiteral("3");
        gYearFromDate = QDate(2024, 4, 1);
        gYearToDate = QDate(2025, 3, 31);
        gCanDiscount = gCanLockDates = true;
        gAllowBusFees = gAllowHostelFees = gAllowActivityFees = true;
        // Books are off by default here; the test of the books turns them on before it opens its
        // screen.
        setSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("N"));
        feeRow(41, 1, 1, QStringLiteral("1000.00"));
        feeRow(42, 2, 1, QStringLiteral("500.00"));
        // The rule covers fee 1 alone, so tuition is fined a flat 50.00 and lab fees nothing. That
        // is why one line of the two carries a fine in the tests below.
        exec(QStringLiteral("insert into FeesFineMaster (FeesID, FromDay, ToDay, FinePer, FineAmt) values (1, 1, 30, 0, 50.00)"));
    }

    void TearDown() override
    {
        setProgramFolder(QString());
        // A null array means that the variable was not set at all, which differs from set but
        // empty. Without this step later tests would be pointed at a folder that is removed along
        // with the fixture.
        if (m_oldCache.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", m_oldCache);
        shelltest::resetProgramState();
    }

    // Brings a screen to the point where both dues are receipt lines, by the same steps a user
    // takes in the dues panel. It returns void because ASSERT needs that, and a failed ASSERT
    // leaves this helper but not the test that called it.
    static void loadAll(AllFeesReceiptScreen& w)
    {
        // The day is set before the student is loaded because the late fine depends on it.
        w.dtpRecpDate->setDate(kReceiptDay);
        w.txtStudentNo->setText(QStringLiteral("1001"));
        ASSERT_TRUE(w.loadStudent());
        w.markAll(true);
        ASSERT_TRUE(w.takeMarkedDues());
    }

    static QStringList savedRows()
    {
        return rows(QStringLiteral("select TranRefno || '|' || FeesRefno || '|' || FeesAmount || '|' || FineAmount "
                                   "from StudentFeesCollection order by FeesRefno"));
    }

    // Joins the messages with a slash, so an empty string means that nothing was shown.
    static QString shown() { return MessageService::instance().shown().join(QLatin1Char('/')); }

    // The screen shown and active, so that keys reach the focused control.
    template <typename Screen>
    static std::unique_ptr<Screen> open()
    {
        auto w = std::make_unique<Screen>();
        w->resize(1280, 800);
        w->show();
        // Key presses go to the focus widget, and a widget gets the focus only in the active
        // window, so the window is activated here and the pending events are run before the test
        // types.
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        return w;
    }

    // True when the middle of the widget is the widget (or inside it), not covered by another.
    static bool uncovered(QWidget* window, QWidget* widget)
    {
        // The centre point is translated into window coordinates, where childAt finds the topmost
        // child at that spot. For a grid this is usually the viewport inside the view, so a
        // descendant counts as the widget too.
        const QPoint middle = widget->mapTo(window, widget->rect().center());
        QWidget* at = window->childAt(middle);
        return widget->isVisible() && at && (at == widget || widget->isAncestorOf(at));
    }

    QTemporaryDir m_dir;
    QByteArray m_oldCache;
};

TEST_F(ReceiptScreenTest, WaivedFineSurvivesSave)
{
    AllFeesReceiptScreen w;
    loadAll(w);
    EXPECT_SAME(w.txtFeesAmount->text(), QStringLiteral("1500.00"));
    ASSERT_TRUE(w.allotAmount());
    EXPECT_SAME(w.txtFineAmount->text(), QStringLiteral("50.00"));
    EXPECT_SAME(w.txtTotal->text(), QStringLiteral("1550.00"));
    // Set from code, so the lines still hold the 50.00 when the save starts. The save has to carry
    // the typed 0 over to them and must not work out the fine again.
    w.txtFineAmount->setText(QStringLiteral("0")); // waived, not spread with Enter
    ASSERT_TRUE(w.cmdSave_Click()) << shown().toStdString();
    EXPECT_SAME(savedRows(), (QStringList{QStringLiteral("21|41|1000.00|0.00"), QStringLiteral("21|42|500.00|0.00")}));
    // A waived fine leaves no posting of 0.00 on the fine account either.
    EXPECT_EQ(count(QStringLiteral("AccTran"), QStringLiteral("AcctID = 'FINE'")), 0);
    // saved, printed and cleared; no SMS question while the SMS database is closed
    EXPECT_SAME(w.lblLastFees->text(), QStringLiteral("1500.00"));
    EXPECT_SAME(readPrintRequest(printRequestPath()).tranRefno, QStringLiteral("21"));
    EXPECT_TRUE(w.txtStudentNo->text().isEmpty());
    EXPECT_FALSE(w.loadedStudent().has_value());
    EXPECT_SAME(shown(), QString());
}

// Enter in the fine box spreads the typed fine over the paid lines and goes on to the next box
// in tab order: the discount per cent, or the total when the user may give no discount.
TEST_F(ReceiptScreenTest, EnterInTheFineBoxSpreadsItAndMovesOn)
{
    for (const bool mayDiscount : {true, false}) {
        SCOPED_TRACE(mayDiscount);
        // Set before the screen is opened, so that the screen is built with the right in question.
        // Nothing is saved in the loop, so the dues are still open on the second pass.
        gCanDiscount = mayDiscount;
        const auto w = open<AllFeesReceiptScreen>();
        loadAll(*w);
        ASSERT_TRUE(w->allotAmount());
        // The column is looked up by its field, so the test holds if the grid's columns are moved.
        const int fineCol = w->msfFees->column(DueField::Fine);
        const auto fines = [&] {
            QStringList out;
            // Row 0 holds the headings, so the dues start at row 1.
            for (int r = 1; r < w->msfFees->rows(); ++r)
                out << w->msfFees->textMatrix(r, fineCol);
            return out;
        };
        EXPECT_SAME(fines(), (QStringList{QString(), QStringLiteral("50.00")})); // lab fees first, no fine
        w->txtFineAmount->setFocus();
        // Selecting the text makes the typed 20 replace the 50.00; otherwise the digits would be
        // added to it.
        w->txtFineAmount->selectAll();
        typeText(QStringLiteral("20"));
        pressKey(Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_SAME(fines(), (QStringList{QString(), QStringLiteral("20.00")}));
        // 1500.00 in fees and the new fine of 20.00.
        EXPECT_SAME(w->txtTotal->text(), QStringLiteral("1520.00"));
        QWidget* next = mayDiscount ? static_cast<QWidget*>(w->txtDiscPer) : w->txtTotal;
        EXPECT_EQ(QApplication::focusWidget(), next)
            << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "none");
    }
}

// A receipt discount typed on the screen is spread over the paid lines before the save, so the
// rows carry what the books post.
TEST_F(ReceiptScreenTest, TypedDiscountIsSpreadOverTheLinesItPosts)
{
    AllFeesReceiptScreen w;
    loadAll(w);
    ASSERT_TRUE(w.allotAmount());
    w.txtDiscount->setText(QStringLiteral("600.00")); // typed, not spread with Enter
    ASSERT_TRUE(w.cmdSave_Click()) << shown().toStdString();
    // The discount fills the lines in their display order: lab fees come first and take 500.00,
    // their whole amount, and tuition takes the 100.00 left over.
    EXPECT_SAME(rows(QStringLiteral("select FeesRefno || '|' || Discount from StudentFeesCollection order by FeesRefno")),
                (QStringList{QStringLiteral("41|100.00"), QStringLiteral("42|500.00")}));
    EXPECT_SAME(one(QStringLiteral("select Amount from AccTran where TranMode = 'FD' and Trantype = 'D'")),
                QStringLiteral("600.00"));
}

TEST_F(ReceiptScreenTest, SmsGoesToTheLoadedStudentsContactWhenAsked)
{
    // Keeps an SMS database open for the length of the test, without which the question is not
    // asked.
    SmsDatabase sms;
    // No comes first, so the single message found at the end must stem from the second pass.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "yes" : "no");
        // Cancels the receipt of the pass before, as there would be nothing left to pay otherwise.
        // On the first pass there is no row to change.
        exec(QStringLiteral("update StudentFeesCollection set Cancel = 'Y'")); // the dues open again
        AllFeesReceiptScreen w;
        loadAll(w);
        MessageService::instance().clearShown();
        // The answer is queued ahead of the click because the question comes up while the save is
        // still running.
        MessageService::instance().queueAnswer(answer);
        ASSERT_TRUE(w.cmdSave_Click());
        EXPECT_SAME(shown(), QStringLiteral("Send Sms?"));
        EXPECT_TRUE(w.txtStudentNo->text().isEmpty());
    }
    QSqlQuery q = execQuery(gSmsConn(), QStringLiteral("select MobileNo, MsgDet from SendDetail"));
    ASSERT_TRUE(q.next());
    EXPECT_SAME(q.value(0).toString(), QStringLiteral("9876543210"));
    EXPECT_TRUE(q.value(1).toString().contains(QStringLiteral("ASHA"))) << q.value(1).toString().toStdString();
    // The sum in the text includes the fine: 1500.00 + 50.00.
    EXPECT_TRUE(q.value(1).toString().contains(QStringLiteral("1550.00"))) << q.value(1).toString().toStdString();
    // Two receipts were saved but one message was written, so the answer No sent nothing.
    EXPECT_FALSE(q.next());
}

TEST_F(ReceiptScreenTest, AmountTypedBeforeSaveIsSpreadAgain)
{
    AllFeesReceiptScreen w;
    loadAll(w);
    ASSERT_TRUE(w.allotAmount());
    // The comma is a digit group, so this reads as 1200.00. Lab fees take 500.00 of it and tuition
    // the other 700.00.
    w.txtFeesAmount->setText(QStringLiteral("1,200"));
    ASSERT_TRUE(w.cmdSave_Click()) << shown().toStdString();
    // lab fees come first by their display order; the fine stays with the tuition line
    EXPECT_SAME(savedRows(), (QStringList{QStringLiteral("21|41|700.00|50.00"), QStringLiteral("21|42|500.00|0.00")}));
    // The screen hands back no SavedReceipt, so one is put together by hand: reference 21, two
    // lines numbered 301 without a book, and 301 as the last number.
    checkReceiptBooks({QStringLiteral("21"), {{301, 0}, {301, 0}}, 301, 0}, QStringLiteral("CASH"), QStringLiteral("0"));

    // more money than the dues refuses and saves nothing
    loadAll(w);
    // After the first receipt 300.00 of tuition is still owed, so 2000 is far above the balance.
    w.txtFeesAmount->setText(QStringLiteral("2000"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Please Enter Valid Fees Amount"));
    EXPECT_EQ(count(QStringLiteral("StudentFeesCollection")), 2);
}

TEST_F(ReceiptScreenTest, UnwritableRequestFolderKeepsTheReceiptAndClears)
{
    // A plain file stands where the cache folder should be, so no folder can be made below it,
    // whatever rights the user running the tests has.
    QFile blocker(m_dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CACHE_HOME", QFile::encodeName(blocker.fileName()));
    AllFeesReceiptScreen w;
    loadAll(w);
    // The save still reports success: the receipt stands in the database even though its print
    // request cannot be written.
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(count(QStringLiteral("StudentFeesCollection")), 2);
    // The user is told once about the request, and the screen is cleared as after any other save.
    EXPECT_EQ(MessageService::instance().shown().size(), 1) << shown().toStdString();
    EXPECT_TRUE(w.txtStudentNo->text().isEmpty());
}

TEST_F(ReceiptScreenTest, DayListReprintsTheChosenReceipt)
{
    AllFeesReceiptScreen w;
    loadAll(w);
    ASSERT_TRUE(w.cmdSave_Click());
    // Removes the request written by the save, so the one read at the end can only come from the
    // reprint.
    QFile::remove(printRequestPath());
    // The list goes by the date on the screen, so the date is set again after the save.
    w.dtpRecpDate->setDate(kReceiptDay);
    w.cmdReceipt_Click();
    // The heading row and at least one receipt. Without this the cells read below might not exist.
    ASSERT_GE(w.msfView->rows(), 2);
    EXPECT_SAME(w.msfView->textMatrix(1, 0), QStringLiteral("301"));
    EXPECT_SAME(w.msfView->textMatrix(1, 2), QStringLiteral("ASHA"));
    // The list shows the fees without the 50.00 fine.
    EXPECT_SAME(w.msfView->textMatrix(1, 3), QStringLiteral("1500.00"));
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
    // This row has a date of its own, earlier than that of the other dues, which puts it first
    // although its key is the highest. Fees 42 and 43 then follow by key, and tuition comes last
    // by its display order.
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
    // More than the 1500.00 owed. The refusal leaves the student loaded, so the test can go on
    // with a smaller amount.
    w.txtFeesAmount->setText(QStringLiteral("2000"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Please Enter Valid Fees Amount"));
    w.txtFeesAmount->setText(QStringLiteral("1200"));
    w.txtFineAmount->setText(QStringLiteral("25"));
    // The total follows the two boxes as they change, without a separate step to spread the
    // amounts.
    EXPECT_SAME(w.txtTotal->text(), QStringLiteral("1225.00"));
    ASSERT_TRUE(w.cmdSave_Click()) << shown().toStdString();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_SAME(one(QStringLiteral("select count(*) from StudentFeesCollection where Narration is null")),
                QStringLiteral("0"));
    // lab fees are listed first and take the fine
    EXPECT_SAME(savedRows(), (QStringList{QStringLiteral("21|41|700.00|0.00"), QStringLiteral("21|42|500.00|25.00")}));
    EXPECT_SAME(readPrintRequest(printRequestPath()).tranRefno, QStringLiteral("21"));
    EXPECT_TRUE(w.txtStudentNo->text().isEmpty());
    // The box already offers the number after the 301 just used.
    EXPECT_SAME(w.txtRecpNo->text(), QStringLiteral("302"));

    // a receipt date before the working year is refused as on the all-kinds screen
    w.dtpRecpDate->setDate(QDate(2024, 3, 31));
    // The save cleared the screen, so the student is loaded again. Tuition still owes 300.00, so
    // 100 is a valid amount and the date is the one thing left to refuse.
    w.txtStudentNo->setText(QStringLiteral("1001"));
    ASSERT_TRUE(w.loadStudent());
    w.txtFeesAmount->setText(QStringLiteral("100"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Year"));
}

TEST_F(ReceiptScreenTest, DuesPanelShowsOverTheTabsAndWorksByKeys)
{
    auto w = open<AllFeesReceiptScreen>();
    w->dtpRecpDate->setDate(kReceiptDay);
    w->txtStudentNo->setFocus();
    typeText(QStringLiteral("1001"));
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(w->loadedStudent().has_value()) << shown().toStdString();
    // the dues are what the user sees, with the focus in them
    EXPECT_TRUE(uncovered(w.get(), w->msfSelectGrid->view()));
    // The tabs are hidden while the panel is open, not merely covered by it.
    EXPECT_FALSE(w->SSTFeesDetail->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->msfSelectGrid->view());

    // A marks all dues and U takes the marks off again. The sum box is then empty rather than
    // showing 0.00.
    pressKey(Qt::Key_A, QStringLiteral("a"));
    EXPECT_SAME(w->txtSelectFee->text(), QStringLiteral("1500.00"));
    pressKey(Qt::Key_U, QStringLiteral("u"));
    EXPECT_SAME(w->txtSelectFee->text(), QString());
    // Lab fees stand on the first row and tuition on the second, so one step down and Space marks
    // the 1000.00.
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_SAME(w->txtSelectFee->text(), QStringLiteral("1000.00"));
    pressKey(Qt::Key_Return);
    // the marked due became the receipt line; the tabs are back
    ASSERT_EQ(w->receiptLines().size(), 1);
    // The line keeps the key of the marked due, by which the save finds the fee row to pay.
    EXPECT_EQ(w->receiptLines().at(0).dueKey, 41);
    EXPECT_TRUE(uncovered(w.get(), w->msfFeesDetail->view()));
    EXPECT_FALSE(w->fraFeesSelect->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->txtFeesAmount);

    // Esc puts the panel away and goes back to the student number
    w->txtStudentNo->setFocus();
    // Enter in the student number loads the student and opens the panel a second time.
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(w->fraFeesSelect->isVisible());
    pressKey(Qt::Key_Escape);
    EXPECT_FALSE(w->fraFeesSelect->isVisible());
    EXPECT_TRUE(w->SSTFeesDetail->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->txtStudentNo);
}

TEST_F(ReceiptScreenTest, ReceiptLineTypingKeepsToPlainNumbersAndTheBalance)
{
    auto w = open<AllFeesReceiptScreen>();
    // Both dues become lines of 500.00 and 1000.00, so the totals below are the typed cell plus
    // 1000.00.
    loadAll(*w);
    // line 1: lab fees 500.00 of a 500.00 balance
    ASSERT_EQ(w->msfFeesDetail->textMatrix(1, 4), QStringLiteral("500.00"));
    w->msfFeesDetail->setCurrentCell(1, 4);
    w->msfFeesDetail->view()->setFocus();
    // The cell, the total and the messages are compared after the whole key sequence, not after
    // single keys.
    struct Step {
        const char* keys; // digits typed; '<' is BackSpace
        const char* cell;
        const char* total;
        const char* message;
    };
    // The steps build on one another, so their order matters. Six BackSpaces remove the six
    // characters of 500.00, typing 30 gives a total of 1030.00, and two more zeros turn 30 into
    // 300 and then 3000, which is cut to 500.00 without a message.
    const Step steps[] = {
        {"2", "500.00", "1500.00", "Invalid Amount"}, // 500.002 is no amount: the cell keeps its text
        {"<<<<<<", "", "1000.00", ""},
        {"30", "30", "1030.00", ""},
        {"00", "500.00", "1500.00", ""}, // 3000 is more than the due owes: capped at its balance
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        MessageService::instance().clearShown();
        // The digit keys have consecutive codes, so the distance from '0' gives the key.
        for (char c : QByteArray(step.keys))
            pressKey(c == '<' ? Qt::Key_Backspace : Qt::Key_0 + (c - '0'), c == '<' ? QStringLiteral("\b") : QString(QChar(c)));
        EXPECT_SAME(w->msfFeesDetail->textMatrix(1, 4), QString::fromLatin1(step.cell));
        EXPECT_SAME(w->txtFeesAmount->text(), QString::fromLatin1(step.total));
        EXPECT_SAME(shown(), QString::fromLatin1(step.message));
    }
    // The line behind the grid must agree with the cell, since the save works from the lines.
    EXPECT_EQ(w->receiptLines().at(0).amount, Money::fromText(QStringLiteral("500.00")));
}

TEST_F(ReceiptScreenTest, AmountBoxesRefuseTextThatIsNoNumber)
{
    auto all = open<AllFeesReceiptScreen>();
    auto single = open<SingleFeeReceiptScreen>();
    for (QLineEdit* box : {all->txtFeesAmount, all->txtFineAmount, all->txtDiscount, single->txtFeesAmount,
                           single->txtFineAmount}) {
        // Both screens have boxes of the same name, so the window's name is added to tell them
        // apart in a failure.
        SCOPED_TRACE(box->objectName().toStdString() + " of " + box->window()->objectName().toStdString());
        // Both windows are open and the one opened last is active, so the box's own window is
        // activated before it can take keys.
        QApplication::setActiveWindow(box->window());
        box->setFocus();
        MessageService::instance().clearShown();
        typeText(QStringLiteral("12a5"));
        // the letter is refused and taken back; the totals never count the box as 0
        EXPECT_SAME(box->text(), QStringLiteral("125"));
        // Exactly one message: the digits before and after the letter pass in silence.
        EXPECT_SAME(shown(), QStringLiteral("Invalid Amount"));
        // Emptied so that this amount does not weigh on the next box of the same screen.
        box->clear();
    }
    single->txtFeesAmount->setFocus();
    QApplication::setActiveWindow(single.get());
    // 1,2 is not yet a complete digit group but must be let through, or nobody could type 1,200.
    typeText(QStringLiteral("1,2"));
    EXPECT_SAME(single->txtFeesAmount->text(), QStringLiteral("1,2")); // digit groups on the way
}

TEST_F(ReceiptScreenTest, ClassAndSectionListsDropDownOnFocus)
{
    gShowClass = gShowSection = true;
    // Levels are counted from 1 and the boxes from 0, so levels 4 and 5 are boxes 3 and 4.
    addLevelEntry(901, 1, QStringLiteral("2024"));
    addLevelEntry(904, 4, QStringLiteral("IX"));
    addLevelEntry(905, 5, QStringLiteral("A"));
    auto w = open<AllFeesReceiptScreen>();
    QComboBox* const cls = w->levels.combos[3];
    QComboBox* const section = w->levels.combos[4];
    // Starts from another control, so that the first list really gains the focus and opens in
    // answer to it.
    w->dtpRecpDate->setFocus();
    for (QComboBox* combo : {cls, section}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        combo->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(combo->view()->isVisible());
        // An open list holds on to the input, so it is closed before the focus moves on.
        combo->hidePopup();
        QApplication::processEvents();
    }
    // the year list opens only when asked
    w->levels.combos[0]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(w->levels.combos[0]->view()->isVisible());
}

TEST_F(ReceiptScreenTest, BankListIsFilledOnEachEntryAndKeepsTheChosenBank)
{
    auto w = open<AllFeesReceiptScreen>();
    w->cboPayMode->setFocus();
    // The cheque mode makes Enter go on to the bank box, and this first entry fills its list.
    w->cboPayMode->setEditText(QStringLiteral("cheque"));
    pressKey(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->bank.cboBank);
    const int banks = w->bank.cboBank->count();
    w->bank.cboBank->setCurrentIndex(w->bank.cboBank->findText(QStringLiteral("CITY BANK")));
    // Adds a bank behind the screen's back, as another workstation might. Its name comes before
    // the chosen one in the alphabet, so in a list sorted by name a remembered position would
    // point to a different bank.
    exec(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values ('B02', 'ANDHRA BANK', 2)"));
    // The focus has to leave the box and come back, since the list is filled on entry.
    w->bank.txtChequeNo->setFocus();
    w->bank.cboBank->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(w->bank.cboBank->count(), banks + 1);
    EXPECT_SAME(w->bank.cboBank->currentText(), QStringLiteral("CITY BANK"));
}

TEST_F(ReceiptScreenTest, BooksOfTheReceiptStandOnTheFirstTab)
{
    exec(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName) values (1, 'School'), (2, 'Lab')"));
    exec(QStringLiteral("insert into FeesBillsNum (FeesBillsID, FeesBillNo, StudyYearid) values (1, 40, 3), (2, 7, 3)"));
    exec(QStringLiteral("insert into FeesBillsGroup (FeesBillsID, Feesid, FeesType) values (1, 1, 'S'), (2, 2, 'S')"));
    // Overrides the setting from SetUp and has to come before the screen is opened.
    setSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("Y"));
    auto w = open<AllFeesReceiptScreen>();
    // Returns the rows below the heading with their cells joined by bars: the book's id, its name,
    // its number and a mark. The last row of the grid is an empty one and shows as three bars.
    const auto books = [&] {
        QStringList out;
        for (int r = 1; r < w->msfFeesBills->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < w->msfFeesBills->cols(); ++c)
                cells << w->msfFeesBills->textMatrix(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    EXPECT_TRUE(uncovered(w.get(), w->msfFeesBills->view()));
    EXPECT_SAME(books(), (QStringList{QStringLiteral("1|School|40|"), QStringLiteral("2|Lab|7|"), QStringLiteral("|||")}));
    // tuition alone takes a number from the school book
    w->dtpRecpDate->setDate(kReceiptDay);
    w->txtStudentNo->setText(QStringLiteral("1001"));
    ASSERT_TRUE(w->loadStudent());
    // Row 2 is tuition, so lab fees stay unmarked and the Lab book must not move.
    w->flipDue(2, false);
    ASSERT_TRUE(w->takeMarkedDues());
    ASSERT_TRUE(w->allotAmount());
    // The screen shows the coming number 41 with a Y before anything is saved. After the save 41
    // remains as the book's last number and the mark is gone.
    EXPECT_SAME(books(), (QStringList{QStringLiteral("1|School|41|Y"), QStringLiteral("2|Lab|7|"), QStringLiteral("|||")}));
    ASSERT_TRUE(w->cmdSave_Click()) << shown().toStdString();
    EXPECT_SAME(books(), (QStringList{QStringLiteral("1|School|41|"), QStringLiteral("2|Lab|7|"), QStringLiteral("|||")}));
}

TEST_F(ReceiptScreenTest, PickingFromTheListSearchesAgainBeforeLoading)
{
    // A second student whose number also starts with 100, so the short text finds two.
    exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName) values (12, 1002, 'ZARA')"));
    exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid) values (12, 1002, 'ZARA', 3)"));
    auto w = open<AllFeesReceiptScreen>();
    w->txtStudentNo->setFocus();
    typeText(QStringLiteral("100"));
    ASSERT_EQ(w->msfSearch->rows(), 4) << "two students and the empty row";
    pressKey(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), w->msfSearch->view());
    // Row 1 is student 1001. The typed 100 is still in the number box and has to be replaced by
    // the full number before the student is loaded.
    w->msfSearch->setCurrentCell(1, 0);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(w->loadedStudent().has_value());
    EXPECT_EQ(w->loadedStudent()->studentNo, kDuesStudent);
    // The heading, the one student left and the empty row.
    EXPECT_EQ(w->msfSearch->rows(), 3) << "searched again with the full number";
    EXPECT_SAME(w->msfSearch->textMatrix(1, 0), QStringLiteral("1001"));
}

TEST_F(ReceiptScreenTest, NameBoxesStopAtTheirColumnLength)
{
    gShowClass = true;
    AllFeesReceiptScreen w;
    const std::tuple<QLineEdit*, const char*, const char*> boxes[] = {
        {w.levels.combos[3]->lineEdit(), "StGroupDet", "StGroupDetName"},
        {w.bank.cboBank->lineEdit(), "AccountMaster", "AcctName"},
        {w.txtNarration, "StudentFeesCollection", "Narration"},
        {w.txtStudentName, "StudentEduDet", "StudentName"}};
    for (const auto& [box, table, column] : boxes) {
        // The limit is read from the database, so the test keeps up when a column is widened.
        const int length = textColumnLength(QLatin1String(table), QLatin1String(column));
        // A length of 0 would make the comparison below meaningless, so it stops the test.
        ASSERT_GT(length, 0) << column;
        // Five characters too many; a line edit's maximum length also cuts text that is set from
        // code.
        box->setText(QString(length + 5, QLatin1Char('W')));
        EXPECT_EQ(box->text().size(), length) << box->objectName().toStdString();
    }
}

} // namespace
