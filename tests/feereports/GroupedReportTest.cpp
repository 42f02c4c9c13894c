// The grouped list windows: the keys (F5 three times keeps the two latest, Esc steps back, View
// returns to the plain list, an unticked key is dropped), level frames closing up, the class
// and section captions from the settings, and each member's main road.
#include "FeeReportFixture.h"
#include "feereports/frmFeesCollectionRpt.h"
#include "feereports/frmStFeesPendingRpt.h"
#include "feereports/frmStudentDetFeesRpt.h"
#include "output/LevelFilterBar.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>

using namespace vx;
using namespace vx::test;
using namespace vx::feereports;

namespace {

// Read once at program start, so the dates in a test are offsets from one same day. The rows still
// belong to year 3, because the year is stored by id and not worked out from the date.
const QDate kToday = QDate::currentDate();

// Takes hidden columns as well, so comparing a whole line also fixes the number of columns.
QStringList gridLine(const Grid* g, int r)
{
    QStringList out;
    for (int c = 0; c < g->cols(); ++c)
        out << g->textMatrix(r, c);
    return out;
}

// Looks in the first caption row only and wants the exact text; the first match wins, and -1 means
// there is none.
int columnNamed(const Grid* g, const QString& caption)
{
    for (int c = 0; c < g->cols(); ++c)
        if (g->textMatrix(0, c) == caption)
            return c;
    return -1;
}

class GroupedReportTest : public FeeReportFixture {
protected:
    void SetUp() override
    {
        // Must come first, as it inserts the classes and sections the students below are placed
        // in.
        FeeReportFixture::SetUp();
        student(1001, "Asha");
        student(1002, "Binu", 42, 52);
        // Her record is inactive but her placement is active, so only the flag on the record can
        // keep her 1000 out of a list.
        student(1003, "Chitra", 41, 51, kWorkYear, "N");
        feeRow(1001, 1, 1, 1, "1000", kToday.addDays(-10));
        feeRow(1001, 2, 2, 1, "300", kToday.addDays(-10));
        feeRow(1001, 3, 1, 2, "900", kToday.addDays(-5));
        // Dated today, which the pending list treats as not yet due while the all report counts
        // it: 2200 there against 2250 here for Asha.
        feeRow(1001, 4, 1, 2, "50", kToday);
        feeRow(1002, 5, 1, 1, "1000", kToday.addDays(-10));
        feeRow(1003, 6, 1, 1, "1000", kToday.addDays(-10));
        // 300 received and 100 discount, which leaves 600 of the 1000 open.
        feePaid(1002, 5, 1, 1, "400", kToday, "100");
    }

    // The key acts on the current column, so the column is set first. A failed ASSERT leaves only
    // this helper, so a missing caption skips the key press while the calling test goes on.
    static void pressOn(GroupedReport& w, const QString& caption, int key = Qt::Key_F5)
    {
        const int c = columnNamed(w.msfView, caption);
        ASSERT_GE(c, 0) << qPrintable(caption);
        w.msfView->setCol(c);
        w.gridKeyDown(key);
    }
};

TEST_F(GroupedReportTest, PendingListTotalsAndTwoDecimals)
{
    frmStFeesPendingRpt w;
    w.tickFields({"StudentName", "Fees", "Term"});
    w.cmdView_Click();
    EXPECT_EQ(gridLine(w.msfView, 0), (QStringList{"SNo", "StudentName", "Fees", "Term", "Balance"}));
    // withdrawn Chitra and today's due are left out; Binu's receipt counts discount included
    EXPECT_EQ(w.msfView->rows(), 1 + 4 + 1 + 3);
    // The order of a plain list is not part of this check, so the lines are sorted before they are
    // compared.
    QStringList balances;
    for (int r = 1; r <= 4; ++r)
        balances << w.msfView->textMatrix(r, 1) + "|" + w.msfView->textMatrix(r, 2) + "|" + w.msfView->textMatrix(r, 3)
                        + "|" + w.msfView->textMatrix(r, 4);
    balances.sort();
    EXPECT_EQ(balances, (QStringList{"Asha|Lab|Term I|300.00", "Asha|Tuition|Term II|900.00",
                                     "Asha|Tuition|Term I|1000.00", "Binu|Tuition|Term I|600.00"}));
    // 300 + 900 + 1000 + 600; the total stands in the last row.
    EXPECT_EQ(w.msfView->textMatrix(w.msfView->rows() - 1, 4), "2800.00");
    EXPECT_EQ(mainHeading(), " Student Fees Pending Report ");
}

TEST_F(GroupedReportTest, KeysKeepTheTwoLatestEscStepsBackViewClears)
{
    frmStFeesPendingRpt w;
    w.tickFields({"StudentName", "Fees", "Term"});
    w.cmdView_Click();
    pressOn(w, "Fees");
    pressOn(w, "Term");
    // The third key pushes out the oldest one, Fees.
    pressOn(w, "StudentName");
    EXPECT_EQ(w.sortKeyCaptions(), (QStringList{"Term", "StudentName"}));
    // Esc takes off the latest key, StudentName, and leaves Term in force.
    w.gridKeyDown(Qt::Key_Escape);
    EXPECT_EQ(w.sortKeyCaptions(), (QStringList{"Term"}));
    // a one-key view: a heading row per term and the sub-totals
    EXPECT_EQ(w.msfView->textMatrix(1, 0), "Term I");
    w.cmdView_Click();
    EXPECT_TRUE(w.sortKeyCaptions().isEmpty());
    // The first cell is a serial number again, where the grouped view had the heading Term I.
    EXPECT_EQ(w.msfView->textMatrix(1, 0), "1");
}

TEST_F(GroupedReportTest, ValueKeyOrdersByValueAndUntickedKeyIsDropped)
{
    frmStFeesPendingRpt w;
    w.tickFields({"Fees", "Term"});
    w.cmdView_Click();
    pressOn(w, "Balance");
    // 300.00 before 900.00 before 1600.00 (text order would put 1600.00 first)
    QStringList order;
    // Only data rows have a fee name in column 1, so this passes over the level headings and
    // sub-totals. With two fields ticked, the balance is column 3.
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (w.msfView->textMatrix(r, 1) == "Lab" || w.msfView->textMatrix(r, 1) == "Tuition")
            order << w.msfView->textMatrix(r, 3);
    EXPECT_EQ(order, (QStringList{"300.00", "900.00", "1600.00"}));
    pressOn(w, "Term");
    EXPECT_EQ(w.sortKeyCaptions(), (QStringList{"Balance", "Term"}));
    // Term loses its tick and so goes as a key, while Balance stays because it is a value column
    // and not one of the fields to tick.
    w.tickFields({"Fees"});
    w.QryGen();
    EXPECT_EQ(w.sortKeyCaptions(), (QStringList{"Balance"}));
    EXPECT_EQ(MessageService::instance().shown(), QStringList());
}

TEST_F(GroupedReportTest, CaptionsFromSettingsAndApostropheLevelNames)
{
    // Set before the window is built, because the captions are checked straight after
    // construction.
    setSetting("ClassName", "Std Group");
    setSetting("SectionName", "Div");
    frmStFeesPendingRpt w;
    EXPECT_EQ(w.lstView->item(w.lstView->count() - 2)->text(), "Std Group");
    EXPECT_EQ(w.levels->label(4)->text(), "Std Group");
    w.tickFields({"StudentName", "Std Group", "Div"});
    // The apostrophe must come through the query whole; cut or left unescaped, it would find no
    // class or break the statement.
    w.levels->combo(4)->setEditText("O'Brien");
    w.cmdView_Click();
    EXPECT_EQ(gridLine(w.msfView, 0), (QStringList{"SNo", "StudentName", "Std Group", "Div", "Balance"}));
    EXPECT_EQ(gridLine(w.msfView, 1), (QStringList{"1", "Binu", "O'Brien", "B", "600.00"}));
    // The level caption and the chosen name follow each other without a space.
    EXPECT_EQ(mainHeading(), " Student Fees Pending Report Std GroupO'Brien");
    // a name of another level, or none, gives no rows
    w.levels->combo(4)->setEditText("A");
    w.cmdView_Click();
    EXPECT_EQ(MessageService::instance().lastShown(), "No Information to View");
}

TEST_F(GroupedReportTest, LevelFramesCloseUpFromTheLeft)
{
    // The flags have to be set before the window exists, as the frames are checked without any
    // further call that would lay them out.
    gShowYear = false;
    gShowSemester = false;
    gShowDepartment = true;
    frmStFeesPendingRpt w;
    // The window is not shown here, so isVisible would be false for each frame; isVisibleTo tells
    // whether the frame would appear together with the window.
    EXPECT_FALSE(w.levels->frame(1)->isVisibleTo(&w));
    EXPECT_EQ(w.levels->frame(3)->x(), twipsPx(15));
    // Positions are in twips, and the steps are uneven: 2160 from the first shown frame to the
    // second, then 2175 to the third.
    EXPECT_EQ(w.levels->frame(4)->x(), twipsPx(2175));
    EXPECT_EQ(w.levels->frame(5)->x(), twipsPx(4350));
}

TEST_F(GroupedReportTest, CollectionListNetAndFeesDetailGross)
{
    frmFeesCollectionRpt w;
    w.tickFields({"StudentName", "Tran Date"});
    w.cmdView_Click();
    // Net of discount: 400 less 100.
    EXPECT_EQ(gridLine(w.msfView, 1), (QStringList{"1", "Binu", kToday.toString("dd/MM/yyyy"), "300.00"}));
    pressOn(w, "Tran Date");
    EXPECT_EQ(MessageService::instance().shown(), QStringList());

    w.chkFeesDetaiReport->setChecked(true);
    w.chkPendingDet->setChecked(true);
    w.cmdView_Click();
    const int paid = columnNamed(w.msfView, "FeesPaid");
    ASSERT_GT(paid, 0);
    int binu = -1;
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (w.msfView->textMatrix(r, 1) == "Binu")
            binu = r;
    ASSERT_GT(binu, 0);
    // The same receipt counts here with its discount, so paid 400 and pending 600 add up to the
    // 1000 due.
    EXPECT_EQ(w.msfView->textMatrix(binu, paid), "400.00");
    EXPECT_EQ(w.msfView->textMatrix(binu, paid + 1), "600.00");
    EXPECT_EQ(w.msfView->textMatrix(0, 4), "Class");
    // keys are idle while the fees detail shows
    const int rows = w.msfView->rows();
    // Column 1 holds the student name, which would be a key in the grouped list, so an unchanged
    // grid shows that F5 did nothing.
    w.msfView->setCol(1);
    w.gridKeyDown(Qt::Key_F5);
    EXPECT_EQ(w.msfView->rows(), rows);
    EXPECT_TRUE(w.sortKeyCaptions().isEmpty());
}

TEST_F(GroupedReportTest, DetailListAndAllReport)
{
    frmStudentDetFeesRpt w;
    w.tickFields({"StudentName"});
    w.cmdView_Click();
    EXPECT_EQ(gridLine(w.msfView, 0),
              (QStringList{"SNo", "StudentName", "FeesAmount", "FeesPaid", "Discount", "Balance"}));
    int binu = -1;
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (w.msfView->textMatrix(r, 1) == "Binu")
            binu = r;
    ASSERT_GT(binu, 0);
    // The discount has its own column in this list: 1000 - 300 - 100 = 600.
    EXPECT_EQ(gridLine(w.msfView, binu).mid(2), (QStringList{"1000.00", "300.00", "100.00", "600.00"}));
    // running numbers go on through the groups
    pressOn(w, "StudentName");
    QStringList serials;
    // Heading texts turn into 0 as numbers, and rows of height 0 are hidden, so what remains are
    // the numbered data rows. The second group goes on with 2 and does not start again at 1.
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (!w.msfView->textMatrix(r, 2).isEmpty() && w.msfView->rowHeight(r) > 0
            && w.msfView->textMatrix(r, 0).toInt() > 0)
            serials << w.msfView->textMatrix(r, 0);
    EXPECT_EQ(serials, (QStringList{"1", "2"}));

    w.chkAllReport->setChecked(true);
    w.cmdView_Click();
    // The all report has two caption rows, so its data starts in row 2, and row 1 tells what the
    // Total column of row 0 holds.
    EXPECT_EQ(w.msfView->fixedRows(), 2);
    EXPECT_EQ(w.msfView->fixedCols(), 6);
    EXPECT_EQ(w.msfView->textMatrix(0, 2), "Class");
    EXPECT_EQ(w.msfView->textMatrix(0, 5), "Total");
    EXPECT_EQ(w.msfView->textMatrix(1, 5), "Balance");
    // Asha: 1000 + 300 + 900 + 50 payable (dated on or before today), nothing paid
    EXPECT_EQ(w.msfView->textMatrix(2, 1), "Asha");
    EXPECT_EQ(w.msfView->textMatrix(2, 5), "2250.00");
    EXPECT_EQ(w.msfView->textMatrix(2, 9), "");
    // F5 is idle while the all report shows; the detail list resets the fixed parts
    w.gridKeyDown(Qt::Key_F5);
    EXPECT_EQ(w.msfView->fixedCols(), 6);
    // The same window goes back to the list, so fixed rows and columns left over from the all
    // report would show up here.
    w.chkAllReport->setChecked(false);
    w.cmdView_Click();
    EXPECT_EQ(w.msfView->fixedRows(), 1);
    EXPECT_EQ(w.msfView->fixedCols(), 1);
}

} // namespace
