// The report windows' main roads: trial balance with its drill-down and ledger print, day book,
// statement and balance sheet.
#include "AccountsFixture.h"

#include "accounts/AccountWindows.h"
#include "accounts/AllLedger.h"
#include "accounts/frmAccLedgerRpt.h"
#include "accounts/frmDayBookReport.h"
#include "accounts/frmStatementWindows.h"
#include "accounts/frmTrialBalanceRpt.h"
#include "db/ReportFile.h"
#include "shell/MDIVexaroEdu.h"
#include "shell/WindowRegistry.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QRadioButton>
#include <QTableView>

using namespace vx;
using namespace vx::accounts;
using namespace vx::accountstest;

namespace {

// Runs the windows on the seeded books, with the window registry filled afresh for each test so
// that no window or entry of another test is found by name.
class ReportWindowsTest : public AccountsFixture {
protected:
    void SetUp() override
    {
        AccountsFixture::SetUp();
        seedBooks();
        // Emptied before registering, so registration does not depend on what ran earlier.
        shell::resetWindowRegistry();
        registerWindows();
    }
    void TearDown() override
    {
        // Undone in the reverse order of the set-up: the registry goes before the base fixture.
        shell::resetWindowRegistry();
        AccountsFixture::TearDown();
    }
    // Starts at 1 because row 0 is the heading. The cell is trimmed since account names are
    // indented under their group, and it must match in full, so "FEES INCOME" does not find "Total
    // For FEES INCOME". Gives -1 when there is no such row.
    static int rowOf(Grid* g, int col, const QString& text)
    {
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, col).trimmed() == text)
                return r;
        return -1;
    }
};

} // namespace

// Opened from its menu entry in the main window, its own size shows the amounts of the default
// view without scrolling sideways.
TEST_F(ReportWindowsTest, TrialBalanceOpensWideEnoughForItsDebitColumn)
{
    shell::MDIVexaroEdu main;
    // Fixes the room the main window offers, so the result does not depend on its default size.
    main.resize(1280, 800);
    main.show();
    main.runEntry(QStringLiteral("mnuTrialBalanceRpt"));
    // The menu entry returns no window here, so it is fetched by name; the cast gives null if it
    // did not open or is of another type.
    auto* w = qobject_cast<frmTrialBalanceRpt*>(shell::openWindowInstance(QStringLiteral("frmTrialBalanceRpt")));
    ASSERT_NE(w, nullptr);
    w->dtpToDate->setDate(QDate(2024, 12, 31));
    ASSERT_TRUE(w->cmdView_Click());
    // Lets pending layout and resize events run; measured earlier, the cell could still have its
    // old place.
    QCoreApplication::processEvents();
    QTableView* view = w->msfView->view();
    // Makes sure that column 4 is the debit column before its position is judged.
    ASSERT_EQ(w->msfView->textMatrix(0, 4), QStringLiteral("Debit"));
    // The rectangle is relative to the viewport, so lying wholly inside it means the cell is seen
    // without scrolling.
    const QRect debit = view->visualRect(view->model()->index(1, 4));
    EXPECT_TRUE(view->viewport()->rect().contains(debit))
        << "Debit at " << debit.x() << ".." << debit.right() << " in a list " << view->viewport()->width() << " wide";
}

TEST_F(ReportWindowsTest, TrialBalanceShowsTheViewAndDrillsIntoTheLedger)
{
    auto* w = qobject_cast<frmTrialBalanceRpt*>(shell::showWindow(QStringLiteral("frmTrialBalanceRpt")));
    ASSERT_NE(w, nullptr);
    // Checked before anything is set: the window itself starts at the beginning of the year.
    EXPECT_EQ(w->dtpFromDate->date(), QDate(2024, 4, 1));
    w->dtpToDate->setDate(QDate(2024, 12, 31));
    ASSERT_TRUE(w->cmdView_Click());
    const int last = w->msfView->rows() - 1;
    EXPECT_EQ(w->msfView->textMatrix(last, 0), QStringLiteral("Final Total"));
    // The credits of the period are fees 510 and electricity 40; the debits are account 777 with
    // 10, cash with 340 and rent with 200. Both make 550.
    EXPECT_EQ(w->msfView->textMatrix(last, 3), QStringLiteral("550.00"));
    EXPECT_EQ(w->msfView->textMatrix(last, 4), QStringLiteral("550.00"));
    EXPECT_EQ(w->msfView->colWidth(1), 0); // only the range under "Only Transaction"
    EXPECT_EQ(w->msfView->cellBackColor(rowOf(w->msfView, 0, QStringLiteral("FEES INCOME")), 0), QColor(255, 170, 170));

    const int rent = rowOf(w->msfView, 0, QStringLiteral("Rent"));
    // rowOf gives -1 for a missing row, which must not become the current cell.
    ASSERT_GT(rent, 0);
    // The drill-down takes its account from the current row, so the cell has to be set before
    // openLedger.
    w->msfView->setCurrentCell(rent, 0);
    w->openLedger();
    auto* ledger = qobject_cast<frmAccLedgerRpt*>(shell::openWindowInstance(QStringLiteral("frmAccLedgerRpt")));
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->cboAccountName->currentText(), QStringLiteral("Rent"));
    // The ledger takes over the To date of the trial balance as well as the account.
    EXPECT_EQ(ledger->dtpToDate->date(), QDate(2024, 12, 31));
    const int net = ledger->msfView->rows() - 1;
    EXPECT_EQ(ledger->msfView->textMatrix(net, 1), QStringLiteral("Net Balance"));
    // Rent has 200.00 on the debit side, the same closing as its row in the trial balance.
    EXPECT_EQ(ledger->msfView->textMatrix(net, 7), QStringLiteral("200.00"));

    // every ledger but cash, printed through the report file; names keep their apostrophes
    ASSERT_TRUE(w->cmdLedgerPrint_Click());
    EXPECT_EQ(gReportFile, QStringLiteral("AccFinalRpt.rpt"));
    // Cash is left out of the work table altogether, not written with empty amounts.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from TempAccFinalView where Acctid = 'CASH'")).toInt(), 0);
    // This account has an opening and no postings, so its ledger is one line; were there more, the
    // sequence number would put them in print order.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select string_agg(Detail || '/' || Credit || '/' || Debit, ',' order by Accfinalno) "
                                                 "from TempAccFinalView where Acctid = '105'"))
                  .toString(),
              QStringLiteral("Opening Balance/1000.00/0.00"));
    QFile file(QStringLiteral(VX_SOURCE_DIR "/reports/AccFinalRpt.rpt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The report reads its rows from the connection, so it must be rendered after the print step
    // has filled the work table.
    const QString html = ReportFile::parse(QString::fromUtf8(file.readAll())).render(gConn());
    // Either form of the apostrophe is right in HTML; what matters is that the name arrives whole.
    EXPECT_TRUE(html.contains(QStringLiteral("O&#39;Brien Loan")) || html.contains(QStringLiteral("O'Brien Loan"))) << qPrintable(html);
    EXPECT_TRUE(html.contains(QStringLiteral("Tuition Fees")));
    shell::closeOpenWindows();
}

TEST_F(ReportWindowsTest, DayBookStatementAndBalanceSheetWindows)
{
    frmDayBookReport day;
    day.dtpFromDate->setDate(QDate(2024, 4, 1));
    day.dtpToDate->setDate(QDate(2024, 12, 31));
    day.OptSummary->setChecked(true);
    ASSERT_TRUE(day.cmdView_Click());
    const int net = day.msfView->rows() - 1;
    EXPECT_EQ(day.msfView->textMatrix(net, 4), QStringLiteral("Net Balance"));
    // The opening cash of 1000 plus the net 340 of the period.
    EXPECT_EQ(day.msfView->textMatrix(net, 5), QStringLiteral("1340.00"));
    day.OptDateView->setChecked(true);
    ASSERT_TRUE(day.cmdView_Click());
    EXPECT_EQ(day.msfView->textMatrix(1, 5), QStringLiteral("OPENING BALANCE"));
    EXPECT_EQ(day.msfView->cellBackColor(1, 5), QColor(140, 140, 140));
    // To is still 31 December 2024, so this From lies one day past it.
    day.dtpFromDate->setDate(QDate(2025, 1, 1));
    EXPECT_FALSE(day.cmdView_Click()); // From after To: nothing to view
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("No Information to View"));

    // Opened through the registry and not built directly like the other two windows, so that the
    // balance sheet can find it as an open window.
    auto* pl = qobject_cast<frmPLSheetRpt*>(shell::showWindow(QStringLiteral("frmPLSheetRpt")));
    ASSERT_NE(pl, nullptr);
    // Only From is set here. To is left alone, so the date checked at the end can only have come
    // from the balance sheet's view.
    pl->dtpFromDate->setDate(QDate(2024, 6, 1));
    FrmBalanceSheet sheet;
    sheet.dtpToDate->setDate(QDate(2024, 12, 31));
    ASSERT_TRUE(sheet.cmdView_Click());
    const int total = sheet.msfView->rows() - 1;
    EXPECT_EQ(sheet.msfView->textMatrix(total, 0), QStringLiteral("Final Total"));
    EXPECT_EQ(sheet.msfView->textMatrix(total - 1, 0), QStringLiteral("N E T  P R O F I T"));
    // Income of 550 (fees 510, electricity 40) less 200 for rent.
    EXPECT_EQ(sheet.msfView->textMatrix(total - 1, 2), QStringLiteral("350.00"));
    // the open statement window was rebuilt for the as-on date
    EXPECT_EQ(pl->dtpToDate->date(), QDate(2024, 12, 31));
    EXPECT_GT(pl->msfView->rows(), 2);
    shell::closeOpenWindows();
}
