/*
 * Fills two statement windows, income and expenditure for a period and the balance sheet at a
 * date. Each one computes its figures, writes them to a table and loads msfView from that table
 * within one readConsistently call, then drops the last grid row, hides the helper columns and
 * colours rows by a style code. Viewing the balance sheet also passes its date to an open income
 * and expenditure window and makes that one view again.
 */
#include "accounts/frmStatementWindows.h"

#include "accounts/AccountGrids.h"
#include "accounts/CashBook.h"
#include "accounts/LiveRows.h"
#include "core/Globals.h"
#include "core/NumberWords.h"
#include "db/Connection.h"
#include "output/PrintEntry.h"
#include "shell/WindowRegistry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::accounts {

namespace {

// Both windows pass the text of their hidden style column. "1" gives a light red row, "10" and
// "11" a blue row whose text is set to white cell by cell; any other text leaves the row as it
// was.
void paintStyleRow(Grid* grid, int row, const QString& style)
{
    if (style == QLatin1String("1")) {
        grid->setRowBackColor(row, QColor(255, 170, 170));
    } else if (style == QLatin1String("10") || style == QLatin1String("11")) {
        grid->setRowBackColor(row, QColor(120, 170, 255));
        for (int c = 0; c < grid->cols(); ++c)
            grid->setCellForeColor(row, c, Qt::white);
    }
}

// With English month names, 5 March 2024 becomes "As on Date :05-Mar-2024".
QString asOnHeading(const QDate& d) { return QStringLiteral("As on Date :") + d.toString(QStringLiteral("dd-MMM-yyyy")); }

} // namespace

frmPLSheetRpt::frmPLSheetRpt(QWidget* parent)
    : AccountReportWindow(parent, "frmPLSheetRpt", "Income and Expenditure Report")
{
    OptAll = named(new QRadioButton(QStringLiteral("All"), this), "OptAll");
    optOnlyTrans = named(new QRadioButton(QStringLiteral("Only Transaction"), this), "optOnlyTrans");
    OptAsonDate = named(new QRadioButton(QStringLiteral("As On Date"), this), "OptAsonDate");
    dtpFromDate = makeDate(this, "dtpFromDate");
    dtpToDate = makeDate(this, "dtpToDate");
    auto* fields = new QGridLayout;
    fields->addWidget(makeLabel(this, "lblFromDate", "From Date"), 0, 0);
    fields->addWidget(dtpFromDate, 0, 1);
    fields->addWidget(makeLabel(this, "lblToDate", "To Date"), 0, 2);
    fields->addWidget(dtpToDate, 0, 3);
    fields->addWidget(OptAll, 1, 0);
    fields->addWidget(optOnlyTrans, 1, 1);
    fields->addWidget(OptAsonDate, 1, 2);
    // The heading is a function rather than a fixed text, so it takes the date that stands in
    // dtpToDate when it is called.
    addReportFrame(fields, [this] { return asOnHeading(dtpToDate->date()); });
    finishWindowLoad(this, dtpToDate, {1000, 640});
    optOnlyTrans->setChecked(true);
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
}

StatementView frmPLSheetRpt::view() const
{
    if (OptAll->isChecked())
        return StatementView::All;
    if (OptAsonDate->isChecked())
        return StatementView::AsOnDate;
    // Also the answer when no button is checked.
    return StatementView::OnlyTransaction;
}

bool frmPLSheetRpt::cmdView_Click()
{
    const QDate from = dtpFromDate->date();
    const QDate to = dtpToDate->date();
    // Read once, so that the figures computed and the columns shown below follow the same choice.
    const StatementView v = view();
    bool filled = false;
    runShowingErrors([&] {
        readConsistently(gConn(), [&] {
            // Must come before the fill, whose query has no bound values and so depends on what
            // was written here.
            writePLSheetTable(gConn(), incomeExpenditure(gConn(), from, to, v, workingYear()), from, to, gCompanyName);
            filled = FillGridFromSql(msfView, plSheetGridSql(), {}, 350, -1, 0, true);
        });
    });
    if (!filled)
        return false;
    GridUpdate update(msfView);
    // Cuts off the last row before the loops, so it is neither formatted nor painted: of 12 rows,
    // 0 to 10 remain.
    msfView->setRows(msfView->rows() - 1);
    msfView->setColWidth(7, 0);
    msfView->setColWidth(0, 3700);
    // All shows columns 1 to 6, As On Date shows 5 and 6, Only Transaction shows 3 and 4. The rest
    // get width 0 but keep their contents.
    for (int c = 1; c <= 6; ++c) {
        const bool shown = v == StatementView::All || (v == StatementView::AsOnDate && c >= 5)
            || (v == StatementView::OnlyTransaction && (c == 3 || c == 4));
        msfView->setColWidth(c, shown ? 1800 : 0);
        msfView->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int r = 1; r < msfView->rows(); ++r) {
        const QString style = msfView->textMatrix(r, 7);
        paintStyleRow(msfView, r, style);
        // Rows with these styles keep their text as loaded; only the others have their amounts
        // rewritten.
        if (style == QLatin1String("10") || style == QLatin1String("11") || style == QLatin1String("1"))
            continue;
        for (int c = 1; c <= 6; ++c) {
            const Money m = cellMoney(msfView, r, c);
            // A zero amount shows as blank, yet the cell value set next still holds the Money.
            msfView->setTextMatrix(r, c, m == Money() ? QString() : FormatIndianAmount(m));
            msfView->setCellValue(r, c, QVariant::fromValue(m));
        }
    }
    // With all columns shown the widths already make 3700 + 6 * 1800 = 14500. The other views show
    // two amount columns, 7300 in total, and are fitted to that width.
    if (v != StatementView::All)
        FitGridColumns(msfView, 14500);
    return true;
}

FrmBalanceSheet::FrmBalanceSheet(QWidget* parent)
    : AccountReportWindow(parent, "FrmBalanceSheet", "Balance Sheet")
{
    dtpToDate = makeDate(this, "dtpToDate");
    auto* fields = new QGridLayout;
    fields->addWidget(makeLabel(this, "lblToDate", "As on Date"), 0, 0);
    fields->addWidget(dtpToDate, 0, 1);
    addReportFrame(fields, [this] { return asOnHeading(dtpToDate->date()); });
    finishWindowLoad(this, dtpToDate, {900, 640});
    dtpToDate->setDate(QDate::currentDate());
}

bool FrmBalanceSheet::cmdView_Click()
{
    const QDate asOn = dtpToDate->date();
    bool filled = false;
    runShowingErrors([&] {
        readConsistently(gConn(), [&] {
            writeBalanceSheetTable(gConn(), balanceSheet(gConn(), asOn, gYearFromDate, workingYear()));
            filled = FillGridFromSql(msfView, balanceSheetGridSql(), {}, 350, -1, 0, true);
        });
    });
    // an open statement window shows the same day
    if (auto* pl = qobject_cast<frmPLSheetRpt*>(shell::openWindowInstance(QStringLiteral("frmPLSheetRpt")))) {
        // The date is set first because cmdView_Click reads it from the control; the other
        // window's from date and option stay as they are. This runs before the check of filled, so
        // that window is refreshed even when the balance sheet has nothing to show.
        pl->dtpToDate->setDate(asOn);
        pl->cmdView_Click();
    }
    if (!filled)
        return false;
    GridUpdate update(msfView);
    msfView->setRows(msfView->rows() - 1);
    // Columns 1 and 4 are hidden, but column 4 is still read below as the row's style.
    msfView->setColWidth(1, 0);
    msfView->setColWidth(4, 0);
    FitGridColumns(msfView, 14500);
    for (int r = 1; r < msfView->rows(); ++r) {
        // Every row is formatted here, styled ones included, unlike in the income and expenditure
        // grid. Zero again shows blank while the cell value keeps the amount.
        for (int c : {3, 2}) {
            const Money m = cellMoney(msfView, r, c);
            msfView->setTextMatrix(r, c, m == Money() ? QString() : m.toString());
            msfView->setCellValue(r, c, QVariant::fromValue(m));
        }
        paintStyleRow(msfView, r, msfView->textMatrix(r, 4));
    }
    msfView->setColAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    msfView->setColAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    msfView->setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    if (msfView->rows() > 1)
        msfView->setCurrentCell(1, 0);
    // Focus goes to the table view inside the grid, not to the grid widget itself.
    msfView->view()->setFocus();
    return true;
}

void FrmBalanceSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (msgAsk(QStringLiteral("Do you Wand to Close?")) == QMessageBox::Yes)
            close();
        // Escape ends here whether the answer was yes or no; other keys go on to QWidget.
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vx::accounts
