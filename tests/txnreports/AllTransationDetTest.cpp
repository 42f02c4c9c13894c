// The abstract window's drill-down: Enter opens the month view of a kind and the date view of a
// month, Esc comes back; caption lines, the summary's total line and keys before any view.
#include "TxnFixture.h"
#include "txnreports/frmAllTransationDet.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"

#include <QDateEdit>
#include <QRadioButton>

using namespace vx;
using namespace vx::test;
using namespace vx::txnreports;

namespace {

// Follows one path through the drill-down: summary, months of a kind, days of a month, receipts of
// a day, fee lines of a receipt, then back by Esc. Each step finds a row by its text, makes it
// current and sends a key, after which the checked option button tells which view the window has
// moved to. Every view refills the same grid with other columns, so the column to search changes
// from step to step, and a figure needed later must be kept before the next key.
int rowHeaded(const Grid* g, int col, const QString& text)
{
    for (int r = 1; r < g->rows(); ++r)
        if (g->textMatrix(r, col) == text)
            return r;
    return -1;
}

// Leaves out the header row, so entry n of the result is grid row n + 1.
QStringList detColumn(const Grid* g, int col)
{
    QStringList out;
    for (int r = 1; r < g->rows(); ++r)
        out << g->textMatrix(r, col);
    return out;
}

class AllTransationDetTest : public TxnFixture {
protected:
    std::unique_ptr<frmAllTransationDet> open()
    {
        auto w = std::make_unique<frmAllTransationDet>();
        w->dtpFromDate->setDate(QDate(2024, 6, 1));
        w->dtpToDate->setDate(QDate(2024, 7, 31));
        return w;
    }

    // Takes the first row holding the text, so the column must be one where that text marks the
    // wanted line. If the row is missing only this helper ends, and no key is sent.
    static void enterOn(frmAllTransationDet& w, int col, const QString& text, int key = Qt::Key_Return)
    {
        const int r = rowHeaded(w.msfView, col, text);
        ASSERT_GE(r, 1) << qPrintable(text);
        w.msfView->setRow(r);
        w.gridKeyDown(key);
    }
};

TEST_F(AllTransationDetTest, DrillsDownToADayAndBack)
{
    auto w = open();
    // keys before any view do nothing
    w->gridKeyDown(Qt::Key_Return);
    w->gridKeyDown(Qt::Key_Escape);
    // Only the header row is there, so neither key has filled the grid.
    EXPECT_EQ(w->msfView->rows(), 1);

    w->cmdView_Click();
    EXPECT_TRUE(w->OptSummary->isChecked());
    const int sf = rowHeaded(w->msfView, 1, "STUDENT FEES COLLECTION");
    ASSERT_GE(sf, 1);
    EXPECT_EQ(w->msfView->textMatrix(sf, 2), QStringLiteral("1595.00"));
    EXPECT_EQ(w->msfView->textMatrix(rowHeaded(w->msfView, 1, "BUS FEES COLLECTION"), 3), QString()); // zero blank
    EXPECT_GE(rowHeaded(w->msfView, 1, "Hostel FEES COLLECTION"), 1);
    EXPECT_TRUE(mainHeading().endsWith(" Summary Wise"));

    enterOn(*w, 1, "STUDENT FEES COLLECTION");
    EXPECT_TRUE(w->OptMonthView->isChecked());
    // Only the chosen kind is listed. The range runs to the end of July, yet there is one month
    // line: a month without receipts gets none.
    EXPECT_EQ(detColumn(w->msfView, 0), (QStringList{"STUDENT FEES COLLECTION", "", "STUDENT FEES COLLECTION Total:",
                                                      "Grand Total:"}));
    EXPECT_EQ(w->msfView->textMatrix(2, 1), QStringLiteral("Jun-2024"));
    // All receipts of the kind fall in June, so the month carries the full 1595.00 of the summary.
    EXPECT_EQ(w->msfView->textMatrix(2, 2), QStringLiteral("1595.00"));

    // a caption line does nothing
    w->msfView->setRow(1);
    w->gridKeyDown(Qt::Key_Return);
    EXPECT_TRUE(w->OptMonthView->isChecked());

    enterOn(*w, 1, "Jun-2024");
    EXPECT_TRUE(w->OptDateView->isChecked());
    EXPECT_EQ(detColumn(w->msfView, 2), (QStringList{"STUDENT FEES COLLECTION", "Jun-2024", "03/06/2024", "04/06/2024",
                                                      "Jun-2024 Total:", "", ""}));
    EXPECT_TRUE(mainHeading().endsWith(" Date Wise"));
    const int day = rowHeaded(w->msfView, 2, "03/06/2024");
    ASSERT_GE(day, 1);
    // Kept now because Enter replaces the grid; it is compared with the total of the day's
    // receipts below.
    const QString dayIncome = w->msfView->textMatrix(day, 3);

    // the day's receipts, the one without a placement of the working year among them
    enterOn(*w, 2, "03/06/2024");
    EXPECT_TRUE(w->OptBillView->isChecked());
    EXPECT_TRUE(mainHeading().endsWith(" Bill Wise"));
    // Receipt numbers sort as numbers, 9 before 10, with the text number A12 after them.
    EXPECT_EQ(detColumn(w->msfView, 2), (QStringList{"STUDENT FEES COLLECTION", "03/06/2024", "9", "10", "A12", "", "", ""}));
    // Entries 2 to 4 are the three receipts, after the kind and date captions. Meena, who has no
    // placement, has an empty class in the next check instead of being left out.
    EXPECT_EQ(detColumn(w->msfView, 3).mid(2, 3), (QStringList{"Asha", "Meena", "Asha"}));
    EXPECT_EQ(detColumn(w->msfView, 4).mid(2, 3), (QStringList{"X", "", "X"}));
    const int dayTotal = rowHeaded(w->msfView, 3, "03/06/2024 Total:");
    ASSERT_GE(dayTotal, 1);
    EXPECT_EQ(w->msfView->textMatrix(dayTotal, 6), dayIncome);
    enterOn(*w, 3, "03/06/2024 Total:"); // a total line: nothing
    EXPECT_TRUE(w->OptBillView->isChecked());

    enterOn(*w, 2, "A12");
    EXPECT_TRUE(w->OptDetail->isChecked());
    EXPECT_EQ(detColumn(w->msfView, 6), (QStringList{"STUDENT FEES COLLECTION", "A12", "Term I - Tuition", "", "", ""}));
    // A12 has a fee of 1000.00 and a fine of 20.00, together 1020.00; the discount of 50.00 stands
    // in its own column.
    EXPECT_EQ(w->msfView->textMatrix(3, 7), QStringLiteral("1020.00"));
    EXPECT_EQ(w->msfView->textMatrix(3, 8), QStringLiteral("50.00"));
    w->gridKeyDown(Qt::Key_Return); // no finer view
    EXPECT_TRUE(w->OptDetail->isChecked());

    // back through the day's bills, the month's days and the kind's months
    w->gridKeyDown(Qt::Key_Escape);
    EXPECT_TRUE(w->OptBillView->isChecked());
    // Row 5 is where A12 stood before: two captions, then 9, 10 and A12. Esc has brought back the
    // same day's list.
    EXPECT_EQ(rowHeaded(w->msfView, 2, "A12"), 5);
    w->gridKeyDown(Qt::Key_Escape);
    EXPECT_TRUE(w->OptDateView->isChecked());
    // The way back keeps the kind chosen at the start, so other kinds stay out until the summary.
    EXPECT_EQ(rowHeaded(w->msfView, 0, "BUS FEES COLLECTION"), -1);
    w->gridKeyDown(Qt::Key_Escape);
    EXPECT_TRUE(w->OptMonthView->isChecked());
    EXPECT_EQ(rowHeaded(w->msfView, 0, "BUS FEES COLLECTION"), -1);
    w->gridKeyDown(Qt::Key_Escape);
    EXPECT_TRUE(w->OptSummary->isChecked());
    // The header row, nine lines and the total: the summary is whole again.
    EXPECT_EQ(w->msfView->rows(), 1 + 9 + 1);
}

TEST_F(AllTransationDetTest, TheSummaryTotalOpensEveryKindAndAnotherOptionStopsTheKeys)
{
    auto w = open();
    w->cmdView_Click();
    enterOn(*w, 1, "Total");
    EXPECT_TRUE(w->OptMonthView->isChecked());
    EXPECT_GE(rowHeaded(w->msfView, 0, "BUS FEES COLLECTION"), 1);
    EXPECT_EQ(w->msfView->textMatrix(w->msfView->rows() - 1, 0), QStringLiteral("Grand Total:"));

    const int rows = w->msfView->rows();
    // Switching the option by hand does not refill the grid, which still shows months. Enter on a
    // month then does nothing, as the unchanged row count shows.
    w->OptSummary->setChecked(true);
    enterOn(*w, 1, "Jun-2024");
    EXPECT_EQ(w->msfView->rows(), rows);
}

} // namespace
