// The main road of each window, offscreen, against the dues school.
#include "../ui/KeyInput.h"
#include "FeeAdjustFixture.h"
#include "receipts/OtherFeesReceiptList.h"
#include "receipts/OtherFeesStudentPicker.h"
#include "feeadjust/frmFeesAdvance.h"
#include "feeadjust/frmFeesArrearEntry.h"
#include "feeadjust/frmFeesConvert.h"
#include "feeadjust/frmOldFeesBillUpdate.h"
#include "output/PrintRequest.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

using namespace vx;
using namespace vx::feeadjust;
using namespace vx::test;

namespace {

// These tests work the windows as a user does, through their boxes, grids and keys. What a step
// did is read back in three places: the grid cells, the last message in shown(), and the table
// rows. A test's steps build on each other, so a step put in between can change the row, the focus
// or the message that a later check relies on.
class FeeAdjustWindowsTest : public FeeAdjustFixture {
protected:
    template <typename W>
    std::unique_ptr<W> open()
    {
        // The window has to be shown and active before the caller sets focus or sends keys. In an
        // inactive window setFocus() only notes the wish, and QApplication::focusWidget() would
        // not return the box. The caller owns the window, which dies with the test's pointer.
        auto w = std::make_unique<W>();
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }

    // Reading starts below the heading in row 0 and runs to the last row, blank ones included, so
    // comparing the result also checks how many rows the grid has.
    static QStringList column(const Grid* g, int col, int from = 1)
    {
        QStringList out;
        for (int r = from; r < g->rows(); ++r)
            out << g->textMatrix(r, col);
        return out;
    }

    static void choose(QComboBox* combo, const QString& text)
    {
        const int i = combo->findText(text);
        // A failed ASSERT leaves only this helper, not the test that called it: a missing entry is
        // reported, and the test goes on with the combo unchanged.
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
    }

    // Types text into the open cell editor and presses Enter.
    static void enter(GridCellEditor* editor, const QString& text)
    {
        // setText replaces whatever the cell held, so nothing needs selecting first. Where the
        // editor goes after Enter is the window's decision, and the next enter() lands in that
        // cell.
        editor->editor()->setText(text);
        editor->pressEnter();
    }
};

TEST_F(FeeAdjustWindowsTest, ArrearsLoadEditSaveListAndDelete)
{
    auto w = open<frmFeesArrearEntry>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Fees Arrear Detail Entry"));
    choose(w->cboClass, QStringLiteral("X"));
    choose(w->cboSection, QStringLiteral("A"));
    choose(w->cboFeesTerm, QStringLiteral("Term I"));
    choose(w->cboFeesName, QStringLiteral("Tuition Fees"));
    w->txtAmount->setText(QStringLiteral("500"));
    w->cmdLoad_Click();
    // The third, empty name is the spare row below the two loaded students. It is row 3, counted
    // with the heading, and takes the entry made by hand further down.
    EXPECT_EQ(column(w->msfEntry, frmFeesArrearEntry::ColStudentName),
              (QStringList{QStringLiteral("ASHA"), QStringLiteral("BALU"), QString()}));

    // Enter in the section box opens the editor on the first student; Balu's amount is changed
    w->cboSection->setFocus();
    pressKey(Qt::Key_Return);
    GridCellEditor* editor = w->cellEditor();
    ASSERT_EQ(editor->openCol(), frmFeesArrearEntry::ColStudentNo);
    editor->moveTo(2, frmFeesArrearEntry::ColAmount);
    // Enter in the amount, the last cell of Balu's row, carries the editor on to row 3, which the
    // next assertion makes sure of before anything is typed there.
    enter(editor, QStringLiteral("650"));
    // Chitra is added by hand on the empty row: number, term, fee head, amount
    ASSERT_EQ(editor->openRow(), 3);
    // An unknown number is refused and the editor stays in the cell, so the next enter() types the
    // number again instead of filling the term.
    enter(editor, QStringLiteral("4242"));
    EXPECT_EQ(shown().last(), QStringLiteral("Please Select Valid Student No"));
    enter(editor, QStringLiteral("1003"));
    EXPECT_EQ(w->msfEntry->textMatrix(3, frmFeesArrearEntry::ColStudentName), QStringLiteral("CHITRA"));
    // No moveTo is needed between these calls: each Enter opens the next cell the row still needs,
    // so the order of the calls is the order of entry.
    enter(editor, QStringLiteral("Term I"));
    enter(editor, QStringLiteral("Lab Fees"));
    enter(editor, QStringLiteral("250"));
    ASSERT_TRUE(w->cmdSave_Click());
    EXPECT_EQ(shown().last(), QStringLiteral("Insert Successfully"));
    // The references follow the grid rows. Asha keeps the 500 that Load put in, Balu has the
    // changed 650, and Chitra's Lab Fees are stored as head 2 under the section chosen above.
    EXPECT_SAME(rows(QStringLiteral("select FeesRefno, StudentNo, FeesID, FeesAmount, Sectionid from FeesArrearDetail "
                                    "order by FeesRefno")),
                (QStringList{QStringLiteral("101|1001|1|500.00|51"), QStringLiteral("102|1002|1|650.00|51"),
                             QStringLiteral("103|1003|2|250.00|51")}));
    EXPECT_EQ(w->msfEntry->rows(), 2);

    // the list groups by class and section; Delete removes an arrear nothing was collected on
    arrearPaid(101, QStringLiteral("100"));
    w->cmdView_Click();
    ASSERT_EQ(w->ssvIEW->currentWidget(), w->msfView);
    Grid* v = w->msfView;
    // The rows are found by their key because the group headings shift the positions. The -1 stays
    // if a key is missing, and the assertions against 0 then stop the test before a wrong row is
    // deleted.
    int row101 = -1, row102 = -1;
    for (int r = 1; r < v->rows(); ++r) {
        if (v->rowKey(r).toLongLong() == 101)
            row101 = r;
        if (v->rowKey(r).toLongLong() == 102)
            row102 = r;
    }
    ASSERT_GT(row101, 0);
    ASSERT_GT(row102, 0);
    v->setCurrentCell(row101, 1);
    v->view()->setFocus();
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(shown().last(), QStringLiteral("Invalid to Delete"));
    v->setCurrentCell(1, 1); // the class heading holds no arrear
    // Without clearing, the refusal shown for row 101 would still be in the list, and the check
    // could not tell that Delete on a heading passes silently.
    MessageService::instance().clearShown();
    pressKey(Qt::Key_Delete);
    EXPECT_TRUE(shown().isEmpty());
    v->setCurrentCell(row102, 1);
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(shown().last(), QStringLiteral("Deleted"));
    // Three arrears were saved and only 102 was removed, so 101 and 103 remain.
    EXPECT_EQ(count(QStringLiteral("FeesArrearDetail")), 2);
    // With the right withdrawn, even the Down key brings the refusal, so the check does not wait
    // for Delete to be pressed.
    gCanDelete = false;
    pressKey(Qt::Key_Down);
    EXPECT_EQ(shown().last(), QStringLiteral("Access Denied"));
}

TEST_F(FeeAdjustWindowsTest, OldBillsTypedByKeyboardAndSaved)
{
    // Without this open due the student could not be found under Tuition Fees and Term I, and no
    // line could be entered.
    due(201, kDuesStudent, 1, 1, QStringLiteral("1000"));
    auto w = open<frmOldFeesBillUpdate>();
    GridCellEditor* editor = w->cellEditor();
    // A fixed day in the past lets the stored TranDate prove that the date box was used and not
    // the current day.
    w->dtpRecpDate->setDate(QDate(2024, 3, 2));
    // no fee head yet: nothing is looked up
    editor->moveTo(1, frmOldFeesBillUpdate::ColStudentNo);
    enter(editor, QStringLiteral("1001"));
    EXPECT_EQ(shown().last(), QStringLiteral("Please Select Valid Fees"));

    choose(w->cboTerm, QStringLiteral("Term I"));
    choose(w->cboFees, QStringLiteral("Tuition Fees"));
    w->cboFees->setFocus();
    pressKey(Qt::Key_Return);
    // txtAdd is the box the cell editor types through. From here on the keys go to whichever cell
    // is open, so the open column is asserted before each value is typed.
    ASSERT_EQ(QApplication::focusWidget(), w->txtAdd);
    typeText(QStringLiteral("1001"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w->msfEntry->textMatrix(1, frmOldFeesBillUpdate::ColStudentName), QStringLiteral("ASHA"));
    EXPECT_EQ(w->msfEntry->textMatrix(1, frmOldFeesBillUpdate::ColClass), QStringLiteral("X"));
    // Nothing has been paid yet, so the open balance is the whole due of 1000.
    EXPECT_EQ(w->msfEntry->textMatrix(1, frmOldFeesBillUpdate::ColFees), QStringLiteral("1000.00"));
    ASSERT_EQ(editor->openCol(), frmOldFeesBillUpdate::ColBillNo);
    typeText(QStringLiteral("77"));
    pressKey(Qt::Key_Return);
    ASSERT_EQ(editor->openCol(), frmOldFeesBillUpdate::ColPaid);
    // Selecting first makes the typed 400 replace whatever the cell opened with instead of being
    // added to it.
    w->txtAdd->selectAll();
    typeText(QStringLiteral("400"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(editor->openRow(), 2);
    EXPECT_EQ(w->txtTotal->text(), QStringLiteral("400.00"));
    ASSERT_TRUE(w->cmdSave_Click());
    EXPECT_EQ(shown().last(), QStringLiteral("Insert Successfully"));
    // Tranno is the bill number typed in the grid, while TranRefno is drawn by the save itself.
    EXPECT_SAME(rows(QStringLiteral("select TranRefno, Tranno, FeesAmount, to_char(TranDate, 'YYYY-MM-DD') "
                                    "from StudentFeesCollection")),
                QStringList{QStringLiteral("21|77|400.00|2024-03-02")});
    EXPECT_EQ(w->msfEntry->textMatrix(1, frmOldFeesBillUpdate::ColStudentName), QString());
    // nothing typed: nothing to save
    EXPECT_FALSE(w->cmdSave_Click());
    EXPECT_EQ(shown().last(), QStringLiteral("Nothing to save"));
}

TEST_F(FeeAdjustWindowsTest, AdvanceSavedPrintedListedAndReprinted)
{
    // The print program must be in place before the save, because a successful save starts it at
    // once; the recorder counts those starts.
    folders.installPrintProgram();
    auto w = open<frmFeesAdvance>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Fees Advance"));
    EXPECT_EQ(w->txtRecpNo->text(), QStringLiteral("701"));
    w->dtpRecpDate->setDate(QDate(2024, 7, 20));
    w->picker->txtStudentNo->setFocus();
    typeText(QStringLiteral("1001"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w->picker->txtStudentName->text(), QStringLiteral("ASHA"));
    EXPECT_EQ(w->picker->lblClassDet[4]->text(), QStringLiteral("CLASS:X"));
    // Enter in the number box both looks the student up and moves to the amount, which is why the
    // 250 can be typed without setting the focus.
    ASSERT_EQ(QApplication::focusWidget(), w->txtTotal);
    typeText(QStringLiteral("250"));
    ASSERT_TRUE(w->cmdSave_Click());
    EXPECT_EQ(shown().last(), QStringLiteral("Insert Successfully"));
    QFile request(printRequestPath());
    ASSERT_TRUE(request.open(QIODevice::ReadOnly));
    // The request names the transaction by its reference 21, not by the receipt number 701. The
    // date is written month first, so 20 July 2024 becomes 07/20/2024, and each line ends in CR
    // LF.
    EXPECT_EQ(request.readAll(),
              QByteArray("TranRefno:21\r\nTranDate:07/20/2024\r\nStudentNo:1001\r\nStudyYearid:3\r\nEntryType:AR\r\n"));
    // The handle is given up before the reprint below writes to the same path.
    request.close();
    EXPECT_EQ(folders.recorder.started.size(), 1);
    EXPECT_EQ(w->txtRecpNo->text(), QStringLiteral("702"));
    EXPECT_TRUE(w->picker->txtStudentNo->text().isEmpty());

    // a refusal keeps what was typed
    w->picker->txtStudentNo->setText(QStringLiteral("1002"));
    // A lenient parse would read this as 12. The amount has to be a number as a whole.
    w->txtTotal->setText(QStringLiteral("12a"));
    EXPECT_FALSE(w->cmdSave_Click());
    EXPECT_EQ(shown().last(), QStringLiteral("Please Enter FeesAmount"));
    EXPECT_EQ(w->txtTotal->text(), QStringLiteral("12a"));

    // the day's list; P reprints with the receipt's own date, not the box's changed one
    w->dtpRecpDate->setDate(QDate(2024, 7, 20));
    // The list is made for the day in the date box at the moment of the click. Moving the box to
    // 25 July afterwards leaves the rows and their dates as they are.
    w->cmdReceipt_Click();
    ASSERT_TRUE(w->msfView->isVisible());
    Grid* v = w->msfView;
    EXPECT_EQ(v->textMatrix(1, 0), QStringLiteral("701"));
    w->dtpRecpDate->setDate(QDate(2024, 7, 25));
    v->setCurrentCell(1, 1);
    v->view()->setFocus();
    pressKey(Qt::Key_P);
    EXPECT_EQ(readPrintRequest(printRequestPath()),
              (PrintRequest{QStringLiteral("21"), QDate(2024, 7, 20), QStringLiteral("1001"), kDuesYear, QStringLiteral("AR")}));
    EXPECT_EQ(folders.recorder.started.size(), 2);
    for (int r : {2, v->rows() - 1}) { // a blank row, the total row
        v->setCurrentCell(r, 1);
        pressKey(Qt::Key_P);
    }
    // Neither row stands for a receipt, so P starts nothing and the count stays at the save plus
    // the one reprint.
    EXPECT_EQ(folders.recorder.started.size(), 2);
    pressKey(Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
}

// The day's advances show their amounts as the total under them does.
TEST_F(FeeAdjustWindowsTest, AdvanceListShowsAmountsLikeItsTotal)
{
    // The amount goes into the table as a plain 4000, so the two decimals expected below can only
    // come from the way the list formats it.
    exec(QStringLiteral("insert into AdvanceFeesDetail (TranRefNo, StudentNo, Tranno, Trandate, FeesAmount, Studyyearid, "
                        "Cancel) values ('21', 1001, 701, '2024-07-20', 4000, ?, 'N')"),
         {kDuesYear});
    auto w = open<frmFeesAdvance>();
    w->dtpRecpDate->setDate(QDate(2024, 7, 20));
    w->cmdReceipt_Click();
    const Grid* v = w->msfView;
    ASSERT_TRUE(v->isVisible());
    // The heading is asserted before the values are read, so a moved column fails there and not
    // with a puzzling amount.
    const int amount = v->cols() - 1;
    ASSERT_EQ(v->textMatrix(0, amount), QStringLiteral("Amount"));
    EXPECT_EQ(v->textMatrix(1, amount), QStringLiteral("4000.00"));
    EXPECT_EQ(v->textMatrix(v->rows() - 1, amount), QStringLiteral("4000.00"));
    EXPECT_EQ(v->textMatrix(1, 0), QStringLiteral("701"));
}

TEST_F(FeeAdjustWindowsTest, ConversionSearchedViewedAndSavedOnce)
{
    due(201, kDuesStudent, 1, 1, QStringLiteral("1000"));
    due(202, kDuesStudent, 1, 2, QStringLiteral("1000"));
    save(draft({sfLine(201, QStringLiteral("1000"))}));
    auto w = open<frmFeesConvert>();
    w->txtStudentNo->setText(QStringLiteral("1001"));
    // setEditText changes the text but not the combo's current index, so the search has to go by
    // what is written in the box.
    w->cboFees->setEditText(QStringLiteral("Tuition Fees"));
    w->cboTerm->setEditText(QStringLiteral("Term I"));
    w->cmdSearch_Click();
    EXPECT_EQ(column(w->msfFeesDetail, 4), QStringList{QStringLiteral("Tuition Fees")});
    // Column 3 stays in the grid but has no width, so the column numbers used here count it
    // although the user does not see it.
    EXPECT_EQ(w->msfFeesDetail->colWidth(3), 0);

    // The last two characters are letters, not zeros: the entry is refused and not read as 6.
    w->txtFeesAmount->setText(QStringLiteral("6OO"));
    w->cmdLoad_Click();
    EXPECT_EQ(shown().last(), QStringLiteral("Invalid Amount"));
    w->txtFeesAmount->setText(QStringLiteral("600"));
    w->cmdLoad_Click();
    // Of the 1000 collected on fee row 201, 600 is to stay, which frees 1000 - 600 = 400.
    EXPECT_EQ(w->msfFeesColleciton->textMatrix(1, 8), QStringLiteral("400.00"));

    // a target needs a listed term and head and an amount above 0
    w->cboUpdateTerm->setEditText(QStringLiteral("Term II"));
    w->cboUpdateFees->setEditText(QStringLiteral("Tuition Fees"));
    w->txtUpdateFeesAmt->setText(QStringLiteral("0"));
    w->txtUpdateFeesAmt->setFocus();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(shown().last(), QStringLiteral("Invalid Amount"));
    // One row means the heading alone: the refused target was not added.
    EXPECT_EQ(w->msfUpdate->rows(), 1);
    w->txtUpdateFeesAmt->setText(QStringLiteral("1000"));
    w->txtUpdateFeesAmt->setFocus();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w->msfUpdate->rows(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w->cboUpdateTerm);

    w->cmdView_Click();
    // View works out the proposal and Save writes it, so Save has something to do only after a
    // successful View. Here the old collection is cut to 600 and a new one of 400 is proposed.
    ASSERT_TRUE(w->hasProposal());
    EXPECT_EQ(w->msfReUpdate->textMatrix(1, 9), QStringLiteral("600.00"));
    EXPECT_EQ(w->msfCollectionUpdate->textMatrix(1, 5), QStringLiteral("600.00"));
    EXPECT_EQ(w->msfNewcollection->textMatrix(1, 4), QStringLiteral("400.00"));
    ASSERT_TRUE(w->cmdSave_Click());
    EXPECT_EQ(shown().last(), QStringLiteral("Insert Successfully"));
    // 600 and 400 add up to the 1000 first paid: the conversion moves money between fee rows
    // without changing the sum.
    EXPECT_SAME(rows(QStringLiteral("select FeesRefno, FeesAmount, coalesce(Cancel, '') from StudentFeesCollection "
                                    "order by FeesRefno")),
                (QStringList{QStringLiteral("201|600.00|N"), QStringLiteral("202|400.00|N")}));
    // The save used up the proposal, so a second click cannot move the same money twice.
    EXPECT_FALSE(w->cmdSave_Click());
    EXPECT_EQ(shown().last(), QStringLiteral("Nothing to save"));

    // a target without fee rows empties the target list
    w->cboUpdateTerm->setEditText(QStringLiteral("Term I"));
    w->cboUpdateFees->setEditText(QStringLiteral("Lab Fees"));
    w->txtUpdateFeesAmt->setText(QStringLiteral("100"));
    // The target is accepted here because both names are listed and 100 is above 0. That the
    // student has no fee row for it comes out only in View.
    ASSERT_TRUE(w->addTarget());
    w->txtFeesAmount->setText(QStringLiteral("500"));
    w->cmdView_Click();
    EXPECT_EQ(shown().last(), QStringLiteral("Invalid Fees Added"));
    EXPECT_EQ(w->msfUpdate->rows(), 1);
    EXPECT_FALSE(w->hasProposal());
}

} // namespace
