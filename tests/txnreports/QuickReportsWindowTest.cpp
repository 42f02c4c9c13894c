// The quick reports window: its state at load, the student picker, the fee ledger's list view
// in the grid frame with Esc, and a picked text that names no student.
#include "TxnFixture.h"
#include "support/ReportFolder.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "txnreports/frmStudentIndFeesDet.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

using namespace vx;
using namespace vx::test;
using namespace vx::txnreports;

namespace {

// Drives the quick reports window through its own widgets and slots, then checks both what the
// window shows and the temporary tables its buttons leave on gConn(). The usual path is to fill
// the student list with cboStudentName_GotFocus, pick an entry, press a button, and read the table
// or the grid back. The picked student, the class text and the dates stay in the window between
// clicks, so later steps in a test depend on earlier ones. Messages are queued or cleared before
// the click that raises them.
class QuickReportsWindowTest : public TxnFixture {
protected:
    void SetUp() override
    {
        // The base fixture runs first, because the two fee rows belong to students it has set up.
        TxnFixture::SetUp();
        feeRow(1001, 1, 1, 1, "1000", QDate(2024, 5, 1));
        // Student 1002 is Ravi of class O'Brien. This 600 comes back as the Lab line of the full
        // fees summary.
        feeRow(1002, 2, 2, 1, "600", QDate(2024, 5, 1));
    }

    static void escape(QWidget* w)
    {
        // sendEvent delivers at once and takes no ownership, so the event can live on the stack
        // and the caller can check the result on the next line.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }

    static bool ledgerBuilt()
    {
        // to_regclass gives null for a missing table where a plain select would raise an error.
        // The pg_temp prefix limits the lookup to this session's temporary tables.
        return queryValue(gConn(), QStringLiteral("select to_regclass('pg_temp.TempFeesDetail') is not null")).toBool();
    }
};

TEST_F(QuickReportsWindowTest, LoadsEmptyWithTodayAndEveryFeeHead)
{
    frmStudentIndFeesDet w;
    // The object name is streamed into the failure text because the loop would otherwise not tell
    // which box was filled.
    for (QComboBox* c : {w.cboSingleClass, w.cboBillBook, w.cboUser, w.cboClass, w.cboSection, w.cboStudentName})
        EXPECT_TRUE(c->currentText().isEmpty()) << qPrintable(c->objectName());
    for (DateEdit* d : {w.DtpDate, w.dtpToDate, w.dtpEntryDate, w.dtpEntFromDate})
        EXPECT_EQ(d->date(), QDate::currentDate());
    // The window has not been shown, so isVisible would be false whatever the frame's state.
    // isVisibleTo asks whether the frame would appear once its window does.
    EXPECT_FALSE(w.fraView->isVisibleTo(&w));
    EXPECT_EQ(w.cboBillBook->count(), 2);
    ASSERT_EQ(w.lstFeesName->count(), 2);
    EXPECT_EQ(w.lstFeesName->item(1)->text(), QStringLiteral("Lab"));
    // With nothing ticked the result is an empty optional, not an empty list. Ticking Lab turns it
    // into a list holding the fee id 2.
    EXPECT_FALSE(w.FeesidDet().has_value());
    w.lstFeesName->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(w.FeesidDet(), QList<qint64>{2});
}

TEST_F(QuickReportsWindowTest, ListViewShowsOverTheWindowAndEscHidesIt)
{
    // the label's words are fixed: the level captions of the window do not change them
    setSetting(QStringLiteral("ClassName"), QStringLiteral("Standard"));
    setSetting(QStringLiteral("SectionName"), QStringLiteral("Division"));
    // Built after the settings are written, since the captions are already expected in place right
    // after construction.
    frmStudentIndFeesDet w;
    EXPECT_EQ(w.lblClass->text(), QStringLiteral("Standard"));
    // Really shown this time: the isVisible checks below need the window itself to be on screen.
    w.show();
    escape(&w); // nothing shown: nothing happens
    EXPECT_TRUE(w.isVisible());
    // A lower-case x still finds class X, and the list then holds one student, Asha.
    w.cboClass->setEditText(QStringLiteral("x"));
    w.cboStudentName_GotFocus();
    ASSERT_EQ(w.cboStudentName->count(), 1);
    w.cboStudentName->setCurrentIndex(0);
    w.cmdFeesListView_Click();
    ASSERT_TRUE(w.fraView->isVisible());
    EXPECT_EQ(mainHeading(), QStringLiteral("Student Individual Fees Detail Report"));
    // The settings say Standard and Division, yet this line keeps CLASS and SECTION.
    EXPECT_EQ(w.msfView->textMatrix(1, 1), QStringLiteral(" NAME :Asha - CLASS : X - SECTION : A"));
    // Sent to the grid's inner view, not the window, so Esc must also work from there. It closes
    // the frame and leaves the window open.
    escape(w.msfView->view());
    EXPECT_FALSE(w.fraView->isVisible());
    EXPECT_TRUE(w.isVisible());
    // a class chosen later combines with the student still picked: an empty ledger shows nothing
    w.cboClass->setEditText(QStringLiteral("O'Brien"));
    w.cmdFeesListView_Click();
    EXPECT_FALSE(w.fraView->isVisible());
    // The count also proves that the table exists: the ledger was rebuilt empty, replacing Asha's
    // rows, rather than skipped.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from TempFeesDetail")).toInt(), 0);
    // rebuilt for the new class the student is no longer listed
    w.cboStudentName_GotFocus();
    EXPECT_EQ(w.cboStudentName->count(), 1);
    // The one entry left is O'Brien's own student. Index -1 shows that the earlier pick was not
    // carried over to whoever now stands first.
    EXPECT_EQ(w.cboStudentName->currentIndex(), -1);
}

TEST_F(QuickReportsWindowTest, TextNamingNoStudentBuildsNothing)
{
    frmStudentIndFeesDet w;
    w.cboStudentName_GotFocus();
    // A filled list makes sure that the refusal comes from the text typed and not from having
    // nobody to choose.
    ASSERT_GT(w.cboStudentName->count(), 0);
    w.cboStudentName->setEditText(QStringLiteral("Nobody"));
    MessageService::instance().clearShown();
    w.cmdFeesListView_Click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Student"));
    // The refusal comes before the ledger table is created, not merely before it is filled.
    EXPECT_FALSE(ledgerBuilt());
    EXPECT_FALSE(w.fraView->isVisibleTo(&w));
}

TEST_F(QuickReportsWindowTest, StudentButtonsBuildTheirTablesForTheirReports)
{
    ReportFolder folder{"StudentCasteTot.rpt", "StudentAddress.rpt", "StudentFullDetail.rpt", "Studmark.rpt",
                        "FullFeesReportSummary.rpt"};
    frmStudentIndFeesDet w;
    for (QPushButton* b : {w.cmdDOB, w.cmdAddress, w.cmdCaste, w.cmdStudentStrength, w.cmdBioData, w.cmdsemmarksheet,
                           w.cmdStudentFees, w.cmdFullFeesSummary})
        EXPECT_TRUE(b->isEnabled()) << qPrintable(b->objectName());
    // One caste and one community for everybody, so the distinct values read below tell which of
    // the two columns was counted.
    sql("update StudentDetail set Caste = 'BC', Community = 'Tamil'");
    // No counts by community
    MessageService::instance().queueAnswer(QMessageBox::No);
    MessageService::instance().clearShown();
    w.cmdCaste->click();
    EXPECT_EQ(MessageService::instance().shown(), QStringList{QStringLiteral("Caste=Yes or Community= No")});
    EXPECT_EQ(gReportFile, QStringLiteral("StudentCasteTot.rpt"));
    // Counts by community are stored in the CASTE column too, so Tamil here means the No was
    // followed.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select string_agg(distinct CASTE, ',') from TEMPSTUDENTCASTDET")).toString(),
              QStringLiteral("Tamil"));
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    w.cmdCaste->click();
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select string_agg(distinct CASTE, ',') from TEMPSTUDENTCASTDET")).toString(),
              QStringLiteral("BC"));
    // the picked student filters the address list and the collection-wise ledger
    w.cboStudentName_GotFocus();
    // Picked by name, not position. A missing name would give index -1 and leave the reports
    // without a student.
    w.cboStudentName->setCurrentIndex(w.cboStudentName->findText(QStringLiteral("Ravi")));
    w.cmdAddress->click();
    EXPECT_EQ(gReportFile, QStringLiteral("StudentAddress.rpt"));
    // string_agg joins the names of all rows, so one student too many would show up in the text.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select string_agg(StudentName, ',') from StudentList")).toString(),
              QStringLiteral("Ravi"));
    w.cmdStudentFees->click();
    EXPECT_EQ(gReportFile, QStringLiteral("StudentFullDetail.rpt"));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select string_agg(distinct StudentName, ',') from TempFeesDetailnew"))
                  .toString(),
              QStringLiteral("Ravi"));
    // the summary takes the class named and the from-date
    w.cboClass->setEditText(QStringLiteral("O'Brien"));
    // The date boxes start at today, which is later than the fee rows of 1 May 2024, so the
    // from-date is moved back to take them in.
    w.dtpEntFromDate->setDate(QDate(2024, 1, 1));
    w.cmdFullFeesSummary->click();
    EXPECT_EQ(gReportFile, QStringLiteral("FullFeesReportSummary.rpt"));
    // Ordering by SNo inside the aggregate fixes the sequence of head, paid and balance: 600.00
    // less 0.00 paid leaves 600.00.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select string_agg(Detail || ' ' || FeesAmount, ',' order by SNo) "
                                                 "from TempFullFeesDetailNew"))
                  .toString(),
              QStringLiteral("Lab 600.00,PAID 0.00,BALANCE 600.00"));
    // With the class cleared, the student still picked is what narrows the mark sheet to Ravi.
    w.cboClass->setEditText(QString());
    w.cmdsemmarksheet->click();
    EXPECT_EQ(gReportFile, QStringLiteral("Studmark.rpt"));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select string_agg(StudentName, ',') from StudDetail")).toString(),
              QStringLiteral("Ravi"));
}

} // namespace
