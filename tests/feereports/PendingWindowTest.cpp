// The all-fees pending window: the default view, the fee-kind views with their SMS marks and
// reminders, the all-years and class-wise views, one balance across the pending reports, whose
// dues the view shows, and the window driven unseen by another window.
#include "FeeReportFixture.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "feereports/FeeReportWindows.h"
#include "feereports/FrmAllFeesPending.h"
#include "feereports/frmStFeesPendingRpt.h"
#include "output/LevelFilterBar.h"
#include "ui/Grid.h"
#include "ui/GridTotals.h"
#include "ui/Lookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>

using namespace vx;
using namespace vx::test;
using namespace vx::feereports;

namespace {

const QDate kDay = QDate::currentDate();

// Reads hidden columns too, so positions stay the same whatever widths a view sets.
QStringList pendingGridLine(const Grid* g, int r)
{
    QStringList out;
    for (int c = 0; c < g->cols(); ++c)
        out << g->textMatrix(r, c);
    return out;
}

// Counts on the SMS connection, so a test needs a live SmsDatabase object before it calls this.
int smsQueued()
{
    return queryValue(gSmsConn(), QStringLiteral("select count(*) from SendDetail")).toInt();
}

class PendingWindowTest : public FeeReportFixture {
protected:
    void SetUp() override
    {
        // The base comes first, since the placements below use its class and section ids.
        FeeReportFixture::SetUp();
        student(1001, "Asha");
        // Five digits are too few for a phone number, which keeps Binu out of the reminders while
        // his dues still show.
        student(1002, "Binu", 42, 52, kWorkYear, "Y", "98765");
        student(1004, "Devi", 41, 51, kWorkYear, "Y", "9876543214");
        feeRow(1001, 1, 1, 1, "1000", kDay.addDays(-10));
        feeRow(1001, 2, 2, 2, "300", kDay.addDays(-10));
        feeRow(1002, 3, 1, 1, "1000", kDay.addDays(-10));
        feeRow(1004, 4, 1, 1, "500", kDay.addDays(-10));
        // Leaves 600 of Binu's 1000 open, the discount being part of the 400.
        feePaid(1002, 3, 1, 1, "400", kDay, "100");
        // Settles Devi's only due in full, so the pending views should not list her.
        feePaid(1004, 4, 1, 1, "500", kDay);
    }
};

TEST_F(PendingWindowTest, NewWindowShowsSchoolFeesOfTheLatestYearPerStudent)
{
    FrmAllFeesPending w;
    w.cmdView_Click();
    EXPECT_TRUE(w.chkFeesDetail->isChecked());
    EXPECT_EQ(w.cboStudyYear->currentText(), "2024-25");
    const Grid* g = w.msfView;
    EXPECT_EQ(pendingGridLine(g, 0).mid(0, 8),
              (QStringList{"SNo", "StudentNo", "StudentName", "Class", "Section", "AdmissionNo", "Term I", "Term II"}));
    // Each term and fee pair has its own column: the term stands in caption row 0, the fee below
    // it in row 1.
    EXPECT_EQ(pendingGridLine(g, 1).mid(6), (QStringList{"Tuition", "Lab", "Total"}));
    // Devi paid in full and is gone; data rows, the empty row, the totals row
    ASSERT_EQ(g->rows(), 2 + 2 + 1 + 1);
    EXPECT_EQ(pendingGridLine(g, 2), (QStringList{"1", "1001", "Asha", "X", "A", "AD1001", "1000.00", "300.00", "1300.00"}));
    // Binu owes nothing for Lab, and the cell stays blank instead of showing 0.00.
    EXPECT_EQ(pendingGridLine(g, 3), (QStringList{"2", "1002", "Binu", "O'Brien", "B", "AD1002", "600.00", "", "600.00"}));
    // Column totals over both students: 1000 + 600, then 300, then 1900 for all.
    EXPECT_EQ(pendingGridLine(g, 5).mid(6), (QStringList{"1600.00", "300.00", "1900.00"}));
    EXPECT_EQ(g->fixedCols(), 3);
    EXPECT_EQ(mainHeading(), "All Fees Pending Report ");
    // column 1 reads 0 on caption, empty and totals rows
    for (int r : {0, 1, 4, 5})
        EXPECT_EQ(cellAmount(g->textMatrix(r, 1)), Money()) << r;
}

TEST_F(PendingWindowTest, ChosenSectionKeepsItsStudentsWithTheirDues)
{
    FrmAllFeesPending w;
    // Section B is Binu's alone; Asha and Devi sit in section A.
    w.levels->combo(LevelSection)->setEditText(QStringLiteral("B"));
    w.cmdView_Click();
    const Grid* g = w.msfView;
    // Binu alone: his row, the empty row, the totals row
    ASSERT_EQ(g->rows(), 2 + 1 + 1 + 1);
    EXPECT_EQ(pendingGridLine(g, 2).mid(0, 6), (QStringList{"1", "1002", "Binu", "O'Brien", "B", "AD1002"}));
    // The Total column comes last, after however many term and fee columns the dues call for, so
    // it is counted from the right.
    EXPECT_EQ(cellMoney(g, 2, g->cols() - 1).toString(), "600.00");
}

TEST_F(PendingWindowTest, EveryPendingReportGivesTheSameBalance)
{
    FrmAllFeesPending all;
    all.cmdView_Click();
    QStringList fromCrossTab;
    // Skips the two caption rows at the top and the empty row and totals row at the bottom.
    for (int r = 2; r < all.msfView->rows() - 2; ++r)
        fromCrossTab << all.msfView->textMatrix(r, 2) + "=" + cellMoney(all.msfView, r, all.msfView->cols() - 1).toString();

    all.OptSMSView->setChecked(true);
    all.cmdView_Click();
    QStringList fromKinds;
    // This view has one caption row, and SendSMS is its last column, so the total is last but one.
    for (int r = 1; r < all.msfView->rows() - 2; ++r)
        fromKinds << all.msfView->textMatrix(r, 1) + "=" + cellMoney(all.msfView, r, all.msfView->cols() - 2).toString();

    frmStFeesPendingRpt list;
    list.tickFields({"StudentName"});
    list.cmdView_Click();
    QStringList fromList;
    // The plain list ends with four rows that are not students, and one caption row stands on top.
    for (int r = 1; r < list.msfView->rows() - 4; ++r)
        fromList << list.msfView->textMatrix(r, 1) + "=" + list.msfView->textMatrix(r, 2);
    // Only this list is sorted; the other two views are expected to give Asha before Binu by
    // themselves.
    fromList.sort();

    const QStringList expected{"Asha=1300.00", "Binu=600.00"};
    EXPECT_EQ(fromCrossTab, expected);
    EXPECT_EQ(fromKinds, expected);
    EXPECT_EQ(fromList, expected);
}

TEST_F(PendingWindowTest, SmsViewMarksAndQueuesReminders)
{
    // Has to live as long as the reminders are sent and counted, so it is declared before the
    // window.
    SmsDatabase sms;
    student(1005, "Esha", 41, 51, kWorkYear, "Y", "9876543215");
    feeRow(1005, 5, 1, 1, "250.50", kDay.addDays(-3));
    FrmAllFeesPending w;
    w.OptSMSView->setChecked(true);
    w.cmdView_Click();
    const Grid* g = w.msfView;
    EXPECT_EQ(pendingGridLine(g, 0),
              (QStringList{"StudentNo", "StudentName", "Class", "Section", "ContactNo1", "SCHOOL FEES", "Total", "SendSMS"}));
    // Row 3, because Devi has nothing open and does not appear: Asha is row 1 and Binu row 2.
    EXPECT_EQ(pendingGridLine(g, 3), (QStringList{"1005", "Esha", "X", "A", "9876543215", "250.50", "250.50", "Y"}));
    // Binu's number is too short; Space takes Asha's mark off and back on, and off again
    w.msfView->setRow(1);
    w.gridKeyDown(Qt::Key_Space);
    EXPECT_EQ(g->textMatrix(1, 7), "");
    w.gridKeyDown(Qt::Key_Space);
    w.gridKeyDown(Qt::Key_Space);
    w.cmdSendSms_Click();
    ASSERT_EQ(smsQueued(), 1);
    // The section call drops the first line of the message and compares what follows it.
    EXPECT_EQ(queryValue(gSmsConn(), "select MsgDet from SendDetail").toString().section("\r\n", 1),
              "DEAR ESHA X A YOUR FEES BALANCE IS 250.50");
    // The marks stay after sending, so a second click queues the same reminder again.
    w.cmdSendSms_Click();
    EXPECT_EQ(smsQueued(), 2);

    // Send SMS follows the view the grid was built as
    w.OptSummary->setChecked(true);
    // Only the option has changed and the grid has not been built again, so Esha's mark still
    // counts and a third reminder is queued.
    w.cmdSendSms_Click();
    EXPECT_EQ(smsQueued(), 3);
    w.cmdView_Click();
    EXPECT_EQ(g->colWidth(0), 0);
    EXPECT_EQ(g->textMatrix(1, 2), "X");
    EXPECT_EQ(g->textMatrix(2, 2), "O'Brien");
    // Now the grid is the summary, which has no marks to send by, so the count stays at 3.
    w.cmdSendSms_Click();
    EXPECT_EQ(smsQueued(), 3);
}

TEST_F(PendingWindowTest, AFailingReminderQueuesNothing)
{
    SmsDatabase sms;
    student(1005, "Esha", 41, 51, kWorkYear, "Y", "9876543215");
    feeRow(1005, 5, 1, 1, "250.50", kDay.addDays(-3));
    // Makes the insert for Esha fail inside the database, while Asha's number passes.
    execQuery(gSmsConn(), "alter table SendDetail add constraint no_esha check (MobileNo <> '9876543215')");
    FrmAllFeesPending w;
    w.OptSMSView->setChecked(true);
    w.cmdView_Click();
    w.cmdSendSms_Click();
    // Asha's reminder is valid by itself, but it must not stay queued when Esha's fails: either
    // the whole batch goes in or nothing does.
    EXPECT_EQ(smsQueued(), 0);
    EXPECT_FALSE(MessageService::instance().lastShown().isEmpty());
    // The grid still holds its rows after the failure, so the user can try again from the same
    // view.
    EXPECT_EQ(w.msfView->textMatrix(1, 1), "Asha");
}

TEST_F(PendingWindowTest, SmsOffOrOtherViewsQueueNothing)
{
    FrmAllFeesPending w;
    w.OptSMSView->setChecked(true);
    w.cmdView_Click();
    w.cmdSendSms_Click(); // no SMS database
    // Without an SMS database the button does nothing and shows no message.
    EXPECT_EQ(MessageService::instance().shown(), QStringList());
    SmsDatabase sms;
    // The database is there now, so it is the view the grid was built as that keeps the queue
    // empty.
    w.optStudentWise->setChecked(true);
    w.cmdView_Click();
    w.cmdSendSms_Click();
    EXPECT_EQ(smsQueued(), 0);
}

TEST_F(PendingWindowTest, AllYearsAndClassWiseWithOwnCaptions)
{
    setSetting("ClassName", "Std Group");
    // Gives Asha another class and section in year 2, so a row that took its placement from the
    // wrong year would show.
    place(1001, "Asha", 42, 52, 2);
    feeRow(1001, 9, 1, 1, "70", QDate(2023, 6, 10), 2);
    FrmAllFeesPending w;
    EXPECT_EQ(w.OptClassWise->text(), "Std Group");
    w.optAllyear->setChecked(true);
    w.cmdView_Click();
    const Grid* g = w.msfView;
    EXPECT_EQ(g->textMatrix(0, 3), "Std Group");
    EXPECT_EQ(g->textMatrix(0, 6), "Studyyear");
    // Asha's two years stand together, each with its own placement and total
    EXPECT_EQ(pendingGridLine(g, 2), (QStringList{"1", "1001", "Asha", "X", "A", "AD1001", "2024-25", "1000.00", "300.00", "1300.00"}));
    EXPECT_EQ(pendingGridLine(g, 3), (QStringList{"2", "1001", "Asha", "O'Brien", "B", "AD1001", "2023-24", "70.00", "", "70.00"}));

    w.OptClassWise->setChecked(true);
    w.cmdView_Click();
    EXPECT_EQ(g->textMatrix(0, 1), " Std Group ");
    EXPECT_EQ(g->colWidth(3), 0);
    EXPECT_EQ(pendingGridLine(g, 2).mid(1, 2), (QStringList{"X", "A"}));
    // Class X, section A comes to Asha's 1300 alone, because Devi, in the same section, has paid.
    EXPECT_EQ(g->textMatrix(2, g->cols() - 1), "1300.00");
    EXPECT_EQ(g->textMatrix(3, 1), "O'Brien");

    // the least total kept: 600 stays, 599.99 would go
    w.txtMaxBalance->setText("1000");
    w.cmdView_Click();
    // X with 1300.00 is above the 1000 entered and stays; O'Brien falls short of it, so row 3 is
    // now the blank row.
    EXPECT_EQ(g->textMatrix(2, 1), "X");
    EXPECT_EQ(g->textMatrix(3, 1), "");
}

// Whose dues the term-and-fee view shows: current students only (not one whose record is
// inactive), or in the relieve list those relieved on long leave (not on other leave).
TEST_F(PendingWindowTest, ShowsTheDuesOfTheChosenStudentsOnly)
{
    // Farah has an inactive record with an active placement; Gita and Hari have it the other way
    // round and differ only in the kind of leave.
    student(1006, "Farah", 41, 51, kWorkYear, "N");
    student(1007, "Gita", 41, 51, kWorkYear, "Y", "9876543217", "N");
    student(1008, "Hari", 41, 51, kWorkYear, "Y", "9876543218", "N");
    // Both are relieved five days ago, after their dues of ten days ago, so the relieving date is
    // not what keeps Hari out.
    sql("insert into StudentRelieve (StudentNo, DOR, LongLeave, StudyYearid) values (1007, ?, 'Y', 3), (1008, ?, 'N', 3)",
        {kDay.addDays(-5), kDay.addDays(-5)});
    for (qint64 no : {1006, 1007, 1008})
        feeRow(no, int(no) - 1000, 1, 1, "250", kDay.addDays(-10));
    // The option is a pointer to member, so one table can name a radio button before the window
    // that owns it exists.
    struct Case {
        QRadioButton* FrmAllFeesPending::*option;
        QStringList shown;
    };
    const Case cases[] = {
        {&FrmAllFeesPending::optStudentWise, {"Asha=1300.00", "Binu=600.00"}},
        {&FrmAllFeesPending::OptRelieve, {"Gita=250.00"}},
    };
    for (const Case& c : cases) {
        // A new window for each case, so no option or grid carries over from the one before.
        FrmAllFeesPending w;
        (w.*c.option)->setChecked(true);
        w.cmdView_Click();
        const Grid* g = w.msfView;
        QStringList shown;
        for (int r = 2; r < g->rows() - 2; ++r)
            shown << g->textMatrix(r, 2) + "=" + cellMoney(g, r, g->cols() - 1).toString();
        EXPECT_EQ(shown, c.shown) << c.shown.join(' ').toStdString();
    }
}

TEST_F(PendingWindowTest, DrivenUnseenByAnotherWindow)
{
    // The window is asked for by name below, so the names must be registered first.
    registerWindows();
    // A QPointer turns null when its widget is destroyed, which the end of the test relies on.
    QPointer<QWidget> w = shell::windowInstance("FrmAllFeesPending");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(shell::windowInstance("FrmAllFeesPending"), w.data());
    // Found by object name, as another window would do it, so renaming this combo, the grid or the
    // View method breaks such callers without a compile error.
    w->findChild<QComboBox*>("cboClass")->setEditText("X");
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "cmdView_Click"));
    const Grid* g = w->findChild<Grid*>("msfView");
    QStringList students;
    // Captions, the blank row and the totals row read as zero in this column, so only rows with a
    // student number are taken. Class X holds Asha and Devi, and Devi owes nothing.
    for (int r = 1; r < g->rows(); ++r)
        if (const Money m = cellAmount(g->textMatrix(r, 1)); !m.isZero())
            students << g->textMatrix(r, 1);
    EXPECT_EQ(students, QStringList{"1001"});
    // opened from its menu meanwhile, the same instance shows
    EXPECT_EQ(shell::showWindow("FrmAllFeesPending"), w.data());
    EXPECT_TRUE(w->isVisible());
    w->close();
    // Closing only posts the deletion, and no event loop runs in the test, so the deferred delete
    // has to be delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // This call only looks for an open window and creates none, so null shows that the registry
    // has let go of the closed one.
    EXPECT_EQ(shell::openWindowInstance("FrmAllFeesPending"), nullptr);
}

} // namespace
