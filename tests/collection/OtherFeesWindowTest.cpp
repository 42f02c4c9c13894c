/*
 * Drives the other-fees collection window offscreen through its own widgets, mostly with simulated
 * keys, and checks grids, focus, totals and messages. The path is picker or free-text payer first,
 * then fee lines typed through one cell editor, then the list of saved receipts and their reprint.
 * Messages gather in the shared MessageService, so a test clears them just before the step whose
 * message it compares. Simulated keys go to the focused widget, which makes the order of focus
 * changes part of what is tested.
 */
#include "collection/OtherFeesEntryGrid.h"
#include "receipts/OtherFeesReceiptList.h"
#include "receipts/OtherFeesStudentPicker.h"
#include "collection/frmOthersFeesCollection.h"
#include "OtherFeesFixture.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridTotals.h"
#include "output/PrintRequest.h"
#include "ui/KeyInput.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

using namespace vx;
using namespace vx::collection;
using namespace vx::receipts;
using namespace vx::test;

namespace {

class OtherFeesWindowTest : public OtherFeesFixture {
protected:
    // The window is shown and activated because QApplication::focusWidget() and the key helpers
    // need an active window. The caller owns it, and it closes when the test's pointer goes out of
    // scope.
    std::unique_ptr<frmOthersFeesCollection> open()
    {
        auto w = std::make_unique<frmOthersFeesCollection>();
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }

    // Collects one column from row 1 on, because row 0 holds the headings; a grid with headings
    // alone gives an empty list.
    static QStringList column(const Grid* g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r)
            out << g->textMatrix(r, col);
        return out;
    }
};

TEST_F(OtherFeesWindowTest, PickerSearchesWithinLevelsAndLoadsTheStudent)
{
    auto w = open();
    OtherFeesStudentPicker* p = w->picker;
    EXPECT_TRUE(p->levels.frames[3]->isVisibleTo(w.get()));
    EXPECT_FALSE(p->levels.frames[0]->isVisibleTo(w.get()));
    EXPECT_EQ(w->txtRecpNo->text(), QStringLiteral("41"));

    p->txtStudentNo->setFocus();
    // Setting the text is enough to run the search here. The class box below is followed by an
    // explicit search() instead.
    p->txtStudentNo->setText(QStringLiteral("Ra"));
    // class ids order the list (IX before X); the inactive student is not listed
    EXPECT_EQ(column(w->msfSearch, 1), (QStringList{QStringLiteral("Rani"), QStringLiteral("Ravi")}));
    EXPECT_EQ(w->msfSearch->textMatrix(0, 3), QStringLiteral("Class"));
    p->levels.combos[3]->setEditText(QStringLiteral("X"));
    p->search();
    EXPECT_EQ(column(w->msfSearch, 1), QStringList{QStringLiteral("Ravi")});
    // The class is emptied again so that Rani returns to the first row, the one that Down and
    // Enter are expected to take.
    p->levels.combos[3]->setEditText(QString());
    p->search();

    // Down into the list, Enter takes the row; the labels wait for the load
    pressKey(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), w->msfSearch->view());
    // The first Enter only copies number and name into the boxes. Loading the student takes a
    // second Enter, so loadedStudent() must still be empty between the two.
    pressKey(Qt::Key_Return);
    EXPECT_EQ(p->txtStudentNo->text(), QStringLiteral("1002"));
    EXPECT_EQ(p->txtStudentName->text(), QStringLiteral("Rani"));
    EXPECT_EQ(p->lblClassDet[4]->text(), QStringLiteral("CLASS:"));
    EXPECT_FALSE(p->loadedStudent().has_value());

    pressKey(Qt::Key_Return);
    ASSERT_TRUE(p->loadedStudent().has_value());
    EXPECT_EQ(p->loadedStudent()->studentNo, 1002);
    EXPECT_EQ(p->lblClassDet[4]->text(), QStringLiteral("CLASS:IX"));
    // the editor stands on the Fees ID of the first line
    EXPECT_EQ(w->entry()->cellEditor()->openCol(), OtherFeesEntryGrid::ColFeesId);
    EXPECT_EQ(QApplication::focusWidget(), w->txtAdd);

    // editing the number drops the loaded student
    p->txtStudentNo->setText(QStringLiteral("10021"));
    EXPECT_FALSE(p->loadedStudent().has_value());
    EXPECT_TRUE(p->txtStudentName->text().isEmpty());
    EXPECT_EQ(p->lblClassDet[4]->text(), QStringLiteral("CLASS:"));

    // An unusable number, an empty box and a name in place of a number all get the same refusal.
    // Messages are cleared in each round because shown() is compared as a whole list.
    for (const char* text : {"1003", "", "Ravi"}) {
        MessageService::instance().clearShown();
        p->txtStudentNo->setText(QString::fromLatin1(text));
        p->loadStudent();
        EXPECT_EQ(shown(), QStringList{QStringLiteral("Please Select Valid Student No")}) << text;
        EXPECT_FALSE(p->loadedStudent().has_value());
    }

    // with "Other Detail" chosen the number box hands the focus on
    w->OptOther->setChecked(true);
    // Focus is parked on another box first: setFocus() on a widget that already has the focus
    // raises no focus event, and the hand-over would not be exercised.
    w->txtRecpNo->setFocus();
    p->txtStudentNo->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), w->txtOtherFeeDet);
}

TEST_F(OtherFeesWindowTest, LinesAreTypedConfirmedAndPickedByName)
{
    auto w = open();
    w->txtOtherFeeDet->setFocus();
    typeText(QStringLiteral("Lions Club"));
    pressKey(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->txtAdd);

    // Enter on a Fees ID looks the head up, fills its name and account, and moves the editor to
    // the amount of the same line.
    typeText(QStringLiteral("11"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w->msfEntry->textMatrix(1, OtherFeesEntryGrid::ColFeesName), QStringLiteral("Hall Rent"));
    EXPECT_EQ(w->msfEntry->textMatrix(1, OtherFeesEntryGrid::ColAcctId), QStringLiteral("OF1"));
    EXPECT_EQ(w->entry()->cellEditor()->openCol(), OtherFeesEntryGrid::ColAmount);
    // The grouping comma is accepted and dropped from the total. Enter on the amount also opens
    // the next line, which is why row 2 already carries its number.
    typeText(QStringLiteral("1,500"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w->msfEntry->textMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(w->txtTotal->text(), QStringLiteral("1500.00"));

    // a head picked by name from the search list
    typeText(QStringLiteral("Don"));
    EXPECT_EQ(w->msfSearch->textMatrix(1, 1), QStringLiteral("Donation"));
    pressKey(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), w->msfSearch->view());
    // Enter in the list puts the id 12 in place of the typed name; a further Enter in the cell
    // confirms it like a typed id.
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w->txtAdd->text(), QStringLiteral("12"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w->msfEntry->textMatrix(2, OtherFeesEntryGrid::ColFeesName), QStringLiteral("Donation"));
    typeText(QStringLiteral("250.50"));
    w->entry()->commit(); // Save commits the open editor
    EXPECT_EQ(w->txtTotal->text(), QStringLiteral("1750.50"));

    QString refusal;
    const auto lines = w->entry()->lines(&refusal);
    ASSERT_TRUE(lines.has_value()) << refusal.toStdString();
    EXPECT_EQ(*lines, (QList<OtherFeesLine>{{11, QStringLiteral("OF1"), Money::fromCents(150000)},
                                            {12, QStringLiteral("OF2"), Money::fromCents(25050)}}));

    // an unknown id on the next line is refused and keeps the editor where it is
    pressKey(Qt::Key_Return);
    ASSERT_EQ(w->entry()->cellEditor()->openRow(), 3);
    MessageService::instance().clearShown();
    typeText(QStringLiteral("99"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Please Select Valid Product")});
    EXPECT_EQ(w->entry()->cellEditor()->openCol(), OtherFeesEntryGrid::ColFeesId);

    // a Fees ID changed without Enter loses its head, and the lines are refused
    w->entry()->cellEditor()->moveTo(1, OtherFeesEntryGrid::ColFeesId);
    w->txtAdd->setText(QStringLiteral("12"));
    w->entry()->cellEditor()->moveTo(1, OtherFeesEntryGrid::ColAmount);
    EXPECT_TRUE(w->msfEntry->textMatrix(1, OtherFeesEntryGrid::ColFeesName).isEmpty());
    EXPECT_FALSE(w->entry()->lines(&refusal).has_value());
    EXPECT_EQ(refusal, QStringLiteral("Please Select Valid Product"));
}

TEST_F(OtherFeesWindowTest, AmountsMustBePlainNumbers)
{
    auto w = open();
    // Amount cells differ from Money::parse, which refuses 1,500 and rounds a third decimal: here
    // the comma passes, while 1.005 is refused instead of becoming 1.01.
    const struct {
        const char* amount;
        const char* refusal; // empty: accepted
    } cases[] = {{"1,500.25", ""}, {"12A", "Invalid Amount"}, {"-5", "Invalid Amount"}, {"1.005", "Invalid Amount"}};
    for (const auto& c : cases) {
        // Each case starts from an empty form, so the refusal can only come from its own single
        // line.
        w->ClearForm();
        w->entry()->openFeesId();
        w->txtAdd->setText(QStringLiteral("11"));
        w->entry()->cellEditor()->pressEnter();
        // Text set by code skips the check made on typed keys, so 12A stays in the cell and it is
        // lines() that has to refuse it.
        w->txtAdd->setText(QString::fromLatin1(c.amount));
        w->entry()->commit();
        QString refusal;
        const bool accepted = w->entry()->lines(&refusal).has_value();
        // An empty refusal text in the table means that the amount is expected to pass.
        EXPECT_EQ(accepted, *c.refusal == 0) << c.amount;
        if (!accepted) {
            EXPECT_EQ(refusal, QString::fromLatin1(c.refusal)) << c.amount;
        }
    }
    // A form without a single line is refused too, with the text used for a missing head.
    w->ClearForm();
    QString refusal;
    EXPECT_FALSE(w->entry()->lines(&refusal).has_value());
    EXPECT_EQ(refusal, QStringLiteral("Please Select Valid Product"));

    // typed by keys: a key leaving no plain amount is taken back at once
    w->entry()->openFeesId();
    typeText(QStringLiteral("11"));
    pressKey(Qt::Key_Return);
    ASSERT_EQ(w->entry()->cellEditor()->openCol(), OtherFeesEntryGrid::ColAmount);
    MessageService::instance().clearShown();
    // Traced by key: 1 and 2 stay, "12a" goes back to "12" with one message, then 5 gives "125".
    typeText(QStringLiteral("12a5"));
    EXPECT_EQ(w->txtAdd->text(), QStringLiteral("125"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Invalid Amount")});
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w->txtTotal->text(), QStringLiteral("125.00"));
}

TEST_F(OtherFeesWindowTest, ReceiptListShowsOutsidersAndCancelledAndReprints)
{
    // T7 is one receipt of two lines for a payer who is no student (StudentNo 0, name in
    // OtherFeesDet), T8 is cancelled, and T9 falls on the next day and must stay out of the list.
    exec(QStringLiteral("insert into OtherFeesCollection (TranRefNo, StudentNo, OtherFeesid, OtherFeesDet, Tranno, Trandate, "
                        "FeesAmount, FeesBillsid, Studyyearid, Cancel) values "
                        "('T7', 0, 11, 'Lions Club', 3, '2024-06-16', 1500.00, 0, 3, 'N'), "
                        "('T7', 0, 12, 'Lions Club', 3, '2024-06-16', 0.10, 0, 3, 'N'), "
                        "('T8', 1001, 12, '', 4, '2024-06-16', 75.20, 0, 3, 'Y'), "
                        "('T9', 1001, 12, '', 5, '2024-06-17', 10.00, 0, 3, 'N')"));
    // With a print program in the folder a reprint also starts it, and the recorder counts the
    // start instead of running anything.
    folders.installPrintProgram();
    auto w = open();
    w->dtpRecpDate->setDate(QDate(2024, 6, 16));
    w->cmdReceipt_Click();
    ASSERT_TRUE(w->msfView->isVisible());
    Grid* v = w->msfView;
    // newest reference first; the cancelled receipt is listed too
    EXPECT_EQ(v->textMatrix(1, 1) + QLatin1Char('|') + v->textMatrix(1, 2), QStringLiteral("1001|Ravi"));
    EXPECT_EQ(v->textMatrix(2, 1) + QLatin1Char('|') + v->textMatrix(2, 2) + QLatin1Char('|') + v->textMatrix(2, 0),
              QStringLiteral("0|Lions Club|3"));
    // The last row totals the day: 1500.00 + 0.10 + 75.20 = 1575.30. The cancelled T8 is counted
    // in, and the 10.00 of T9 is not.
    EXPECT_EQ(cellMoney(v, v->rows() - 1, v->cols() - 1), Money::fromCents(157530));

    v->setCurrentCell(2, 1);
    // Row 2 is T7. Its request keeps student number "0" and carries the reference under which both
    // lines were saved.
    ASSERT_TRUE(w->receiptList()->reprintCurrent());
    EXPECT_EQ(readPrintRequest(printRequestPath()),
              (PrintRequest{QStringLiteral("T7"), QDate(2024, 6, 16), QStringLiteral("0"), kOtherYear, QStringLiteral("OF")}));
    EXPECT_EQ(folders.recorder.started.size(), 1);

    // the total row holds no receipt
    v->setCurrentCell(v->rows() - 1, 1);
    // The count of started programs stays at 1, so the refused reprint started nothing.
    EXPECT_FALSE(w->receiptList()->reprintCurrent());
    EXPECT_EQ(folders.recorder.started.size(), 1);

    v->view()->setFocus();
    pressKey(Qt::Key_Escape);
    EXPECT_FALSE(w->msfView->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->dtpRecpDate);

    // a date without receipts leaves the list hidden and says nothing
    MessageService::instance().clearShown();
    w->dtpRecpDate->setDate(QDate(2024, 6, 18));
    w->cmdReceipt_Click();
    EXPECT_FALSE(w->msfView->isVisible());
    EXPECT_TRUE(shown().isEmpty());
}

} // namespace
