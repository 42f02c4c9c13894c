/*
 * Turns the chosen period, view, account group and trial balance tick into rows of msfView. A
 * summary is one query run directly, while Date View and Detail View first write their lines to a
 * table that the grid then reads back. The database work runs inside one readConsistently call,
 * and layout and colouring start only once the grid was filled. The summary then returns early
 * with its own total rows; the two per-day views share one ten-column layout.
 */
#include "accounts/frmDayBookReport.h"

#include "accounts/AccountGrids.h"
#include <QLineEdit>
#include "accounts/CashBook.h"
#include "accounts/LiveRows.h"
#include "db/Connection.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vx::accounts {

frmDayBookReport::frmDayBookReport(QWidget* parent)
    : AccountReportWindow(parent, "frmDayBookReport", "Day Book Report")
{
    dtpFromDate = makeDate(this, "dtpFromDate");
    dtpToDate = makeDate(this, "dtpToDate");
    OptDateView = named(new QRadioButton(QStringLiteral("Date View"), this), "OptDateView");
    OptDetail = named(new QRadioButton(QStringLiteral("Detail View"), this), "OptDetail");
    OptSummary = named(new QRadioButton(QStringLiteral("Summary"), this), "OptSummary");
    cboCompany = named(new QComboBox(this), "cboCompany");
    cboCompany->setEditable(true);
    cboCompany->lineEdit()->setMaxLength(50); // CompanyName
    // Without NoInsert, pressing Enter on a typed name would add it to the list.
    cboCompany->setInsertPolicy(QComboBox::NoInsert);
    chkTrialBalance = makeCheck(this, "chkTrialBalance", "Trial Balance");
    auto* top = new QGridLayout;
    top->addWidget(makeLabel(this, "lblFromDate", "From Date"), 0, 0);
    top->addWidget(dtpFromDate, 0, 1);
    top->addWidget(makeLabel(this, "lblToDate", "To Date"), 0, 2);
    top->addWidget(dtpToDate, 0, 3);
    top->addWidget(OptDateView, 0, 4);
    top->addWidget(OptDetail, 0, 5);
    top->addWidget(OptSummary, 0, 6);
    top->addWidget(makeLabel(this, "Label1", "Account Group"), 1, 0);
    top->addWidget(cboCompany, 1, 1, 1, 3);
    top->addWidget(chkTrialBalance, 1, 4);
    addReportFrame(top);

    finishWindowLoad(this, dtpFromDate, {1000, 640});
    OptDateView->setChecked(true);
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
    FillCompanyCombo(cboCompany);
    // Index -1 together with the empty edit text starts the window with no group chosen.
    // cmdView_Click reads currentText, so a typed name counts even when it is not in the list.
    cboCompany->setCurrentIndex(-1);
    cboCompany->setEditText(QString());
}

bool frmDayBookReport::cmdView_Click()
{
    const QDate from = dtpFromDate->date();
    const QDate to = dtpToDate->date();
    const bool summary = OptSummary->isChecked() && !OptDetail->isChecked();
    // Anything that is neither Summary nor Detail falls to the Date view.
    const DayBookView view = OptDetail->isChecked() ? DayBookView::Detail : DayBookView::Date;
    bool filled = false;
    runShowingErrors([&] {
        readConsistently(gConn(), [&] {
            CashBookFilter filter;
            filter.unitId = dayBookUnit(gConn(), cboCompany->currentText());
            filter.trialBalanceOnly = chkTrialBalance->isChecked();
            if (summary) {
                const BoundStatement s = cashSummaryStatement(from, to, filter, workingYear());
                filled = FillGridFromSql(msfView, s.sql, s.values, 500, -1, 0, true);
                return;
            }
            // The table has to be written before the fill: dayBookGridSql gets only the view and
            // no bound values, so dates and filter reach the grid through the written rows alone.
            writeDayBookTable(gConn(), dayBook(gConn(), from, to, view, filter, workingYear()));
            filled = FillGridFromSql(msfView, dayBookGridSql(view), {}, 500, -1, 0, true);
        });
    });
    if (!filled)
        return false;
    GridUpdate update(msfView);
    for (int c : {0, 2, 3})
        msfView->setColWidth(c, 0);
    FitGridColumns(msfView, 14500);
    if (summary) {
        // The total rows go in first, so they already exist when columns 5 and 6 are formatted.
        addTotalAndNetRows(msfView, 4, 4, 5, 6);
        showAmounts(msfView, {5, 6});
        return true;
    }
    // Sno, DrCr, Tranmode, Groupid, Tran Date, Particulars, Credit, Debit, TranNo, TranDate1
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(12);
    msfView->setFont(font);
    // One width per column in the order listed above, with 0 hiding a column. The visible ones add
    // up to 500 + 2000 + 8000 + 2000 + 2000 = 14500, the same total given to FitGridColumns.
    const int widths[] = {0, 500, 0, 0, 2000, 8000, 2000, 2000, 0, 0};
    for (int c = 0; c < 10; ++c)
        msfView->setColWidth(c, widths[c]);
    showAmounts(msfView, {6, 7});
    for (int r = 1; r < msfView->rows(); ++r) {
        // Column 0 is hidden but still holds the row kind. It is compared as text, so it must
        // match exactly; other rows keep their colour.
        const QString kind = msfView->textMatrix(r, 0);
        if (kind == QLatin1String("0"))
            msfView->setRowBackColor(r, QColor(140, 140, 140));
        else if (kind == QLatin1String("9999990"))
            msfView->setRowBackColor(r, QColor(120, 170, 255));
        else if (kind == QLatin1String("9999991"))
            msfView->setRowBackColor(r, QColor(120, 255, 170));
    }
    msfView->setColAlignment(6, Qt::AlignRight | Qt::AlignBottom);
    msfView->setColAlignment(7, Qt::AlignRight | Qt::AlignBottom);
    // A grid with just the header has no row 1 to select.
    if (msfView->rows() > 1)
        msfView->setCurrentCell(1, 5);
    msfView->setFocus();
    return true;
}

} // namespace vx::accounts
