/*
 * Runs the trial balance window. View computes the balance, writes it to a table, fills the grid
 * by SQL and then formats, colours and hides parts of the grid. Enter on a grid row opens that
 * row's ledger for the same dates, and Ledger Print builds the ledger tables and opens the report
 * viewer. These actions read the date fields at the moment they run, so a changed date reaches
 * Enter and Ledger Print even before View is pressed again.
 */
#include "accounts/frmTrialBalanceRpt.h"

#include "accounts/AccountGrids.h"
#include "accounts/AllLedger.h"
#include "accounts/CashBook.h"
#include "accounts/LiveRows.h"
#include "accounts/frmAccLedgerRpt.h"
#include "core/Globals.h"
#include "core/NumberWords.h"
#include "db/Connection.h"
#include "output/PrintEntry.h"
#include "output/frmCRViewer.h"
#include "shell/WindowRegistry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::accounts {

namespace {

// Grid column with the row's kind; cmdView_Click hides it and reads it to choose the row's colour.
constexpr int kKindCol = 7;

} // namespace

frmTrialBalanceRpt::frmTrialBalanceRpt(QWidget* parent)
    : AccountReportWindow(parent, "frmTrialBalanceRpt", "Trial Balance Report")
{
    dtpFromDate = makeDate(this, "dtpFromDate");
    dtpToDate = makeDate(this, "dtpToDate");
    OptAll = named(new QRadioButton(QStringLiteral("All"), this), "OptAll");
    optOnlyTrans = named(new QRadioButton(QStringLiteral("Only Transaction"), this), "optOnlyTrans");
    OptAsonDate = named(new QRadioButton(QStringLiteral("As On Date"), this), "OptAsonDate");
    cmdLedgerPrint = makeButton(this, "cmdLedgerPrint", "Ledger Print");
    auto* top = new QGridLayout;
    top->addWidget(makeLabel(this, "lblFromDate", "From Date"), 0, 0);
    top->addWidget(dtpFromDate, 0, 1);
    top->addWidget(makeLabel(this, "lblToDate", "To"), 0, 2);
    top->addWidget(dtpToDate, 0, 3);
    top->addWidget(OptAll, 1, 0);
    top->addWidget(optOnlyTrans, 1, 1);
    top->addWidget(OptAsonDate, 1, 2);
    // The date line is passed as a function, so it shows the dates at the time it is called and
    // not those at construction.
    addReportFrame(
        top,
        [this] {
            return QStringLiteral("Date From :") + dtpFromDate->date().toString(QStringLiteral("dd-MMM-yyyy"))
                + QStringLiteral(" To :") + dtpToDate->date().toString(QStringLiteral("dd-MMM-yyyy"));
        },
        {cmdLedgerPrint});
    connect(cmdLedgerPrint, &QPushButton::clicked, this, [this] { cmdLedgerPrint_Click(); });
    // While the grid's inner view has the focus it receives the keys first, so Enter has to be
    // caught there by eventFilter.
    msfView->view()->installEventFilter(this);

    finishWindowLoad(this, dtpFromDate, {1000, 640});
    // Without a valid gYearFromDate the range starts and ends today.
    dtpFromDate->setDate(gYearFromDate.isValid() ? gYearFromDate : QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
    optOnlyTrans->setChecked(true);
}

// Only Transaction is the fallback: it is returned whenever neither of the other two buttons is
// checked.
TrialView frmTrialBalanceRpt::view() const
{
    if (OptAll->isChecked())
        return TrialView::All;
    if (OptAsonDate->isChecked())
        return TrialView::AsOnDate;
    return TrialView::OnlyTransaction;
}

// The flag filled is set by the last build step alone, so an error before it or a fill that
// returns false ends the method before the grid is formatted.
bool frmTrialBalanceRpt::cmdView_Click()
{
    SetStatusText(QStringLiteral("Press Enter => Ledger View"));
    const QDate from = dtpFromDate->date();
    const QDate to = dtpToDate->date();
    const TrialView v = view();
    bool filled = false;
    runShowingErrors([&] {
        readConsistently(gConn(), [&] {
            // The grid is filled by a query and not from the computed result, so the table has to
            // be written first.
            writeTrialBalanceTable(gConn(), trialBalance(gConn(), from, to, v, workingYear()));
            filled = FillGridFromSql(msfView, trialBalanceGridSql(), {}, 350, -1, 0, false);
        });
    });
    if (!filled)
        return false;
    GridUpdate update(msfView);
    // Drops the last grid row; the loop below and the range check in openLedger work with the
    // reduced count.
    msfView->setRows(msfView->rows() - 1);
    msfView->setColWidth(kKindCol, 0);
    for (int r = 1; r < msfView->rows(); ++r) {
        for (int c = 1; c <= 6; ++c) {
            // The amount is read before its text is replaced. A zero shows as a blank cell, but
            // the cell value still holds the Money.
            const Money m = cellMoney(msfView, r, c);
            msfView->setTextMatrix(r, c, m == Money() ? QString() : FormatIndianAmount(m));
            msfView->setCellValue(r, c, QVariant::fromValue(m));
        }
        // Kind 1 gives a light red row, 10 and 11 a blue row with white text; other kinds keep the
        // grid's colours.
        const QString kind = msfView->textMatrix(r, kKindCol);
        if (kind == QLatin1String("1")) {
            msfView->setRowBackColor(r, QColor(255, 170, 170));
        } else if (kind == QLatin1String("10") || kind == QLatin1String("11")) {
            msfView->setRowBackColor(r, QColor(120, 170, 255));
            for (int c = 0; c < msfView->cols(); ++c)
                msfView->setCellForeColor(r, c, Qt::white);
        }
    }
    msfView->setColAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    msfView->setColWidth(0, 3000);
    for (int c = 1; c <= 6; ++c) {
        msfView->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        // The six amount columns stay in the grid and a view hides the ones it does not show by
        // width 0: Only Transaction leaves 3 and 4, As On Date leaves 5 and 6, All shows 1 to 6.
        const bool shown = v == TrialView::All || (v == TrialView::OnlyTransaction && (c == 3 || c == 4))
            || (v == TrialView::AsOnDate && (c == 5 || c == 6));
        msfView->setColWidth(c, shown ? 1800 : 0);
    }
    FitGridColumns(msfView, 14500);
    // Row 0 is the heading, so a current cell is set only when a data row exists; with the focus
    // in the view, Enter then opens its ledger directly.
    if (msfView->rows() > 1)
        msfView->setCurrentCell(1, 0);
    msfView->view()->setFocus();
    return true;
}

void frmTrialBalanceRpt::openLedger()
{
    const int row = msfView->row();
    if (row < 1 || row >= msfView->rows())
        return;
    const QString name = msfView->textMatrix(row, 0).trimmed();
    auto* ledger = qobject_cast<frmAccLedgerRpt*>(shell::openWindowInstance(QStringLiteral("frmAccLedgerRpt")));
    // A ledger window that was found is reused. Otherwise the permission is asked before
    // showWindow, so that a refusal gets its own message.
    if (!ledger && !shell::userMayOpen(QStringLiteral("frmAccLedgerRpt"))) {
        msgInfo(QStringLiteral("Access Denied"));
        return;
    }
    if (!ledger)
        ledger = qobject_cast<frmAccLedgerRpt*>(shell::showWindow(QStringLiteral("frmAccLedgerRpt")));
    if (!ledger)
        return;
    // The name and dates go in before the ledger's View is run for them.
    ledger->cboAccountName->setEditText(name);
    ledger->dtpFromDate->setDate(dtpFromDate->date());
    ledger->dtpToDate->setDate(dtpToDate->date());
    ledger->cmdView_Click();
}

bool frmTrialBalanceRpt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == msfView->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Errors are shown here because an exception must not leave a Qt event handler.
            // Returning true afterwards keeps the grid view from acting on Enter as well.
            runShowingErrors([this] { openLedger(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmTrialBalanceRpt::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (msgAsk(QStringLiteral("Do you Want to Close?")) == QMessageBox::Yes)
            close();
        // Escape is used up even when the answer is No.
        return;
    }
    QWidget::keyPressEvent(event);
}

// Builds the ledgers from the date fields and the working year; neither the grid nor the chosen
// view matters. The viewer is opened only when the tables were written without an error.
bool frmTrialBalanceRpt::cmdLedgerPrint_Click()
{
    const QDate from = dtpFromDate->date();
    const QDate to = dtpToDate->date();
    const bool built = runShowingErrors([&] {
        readConsistently(gConn(), [&] { writeAllLedgerTables(gConn(), allLedger(gConn(), workingYear()), gCompanyName, from, to); });
    });
    if (!built)
        return false;
    // ShowReportViewer gets no argument, so the report name is put in the global before the call.
    gReportFile = QStringLiteral("AccFinalRpt.rpt");
    frmCRViewer::ShowReportViewer();
    return true;
}

} // namespace vx::accounts
