/*
 * Shows the ledger of one account between two dates. The constructor places an account picker and
 * two date fields above the report frame of the base class, and cmdView_Click turns their values
 * into a bound statement, fills msfView from it and then sets the heading, totals and number
 * format. Errors raised while reading are shown to the user and end in a false return, before the
 * heading or totals are touched.
 */
#include "accounts/frmAccLedgerRpt.h"

#include "accounts/AccountGrids.h"
#include <QLineEdit>
#include "accounts/CashBook.h"
#include "accounts/LiveRows.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx::accounts {

frmAccLedgerRpt::frmAccLedgerRpt(QWidget* parent)
    : AccountReportWindow(parent, "frmAccLedgerRpt", "Account Ledger Report")
{
    // The picker is editable so a name can be typed, and NoInsert keeps Enter from adding the
    // typed text to the list.
    cboAccountName = named(new QComboBox(this), "cboAccountName");
    cboAccountName->setEditable(true);
    cboAccountName->lineEdit()->setMaxLength(kAccountNameLength);
    cboAccountName->setInsertPolicy(QComboBox::NoInsert);
    dtpFromDate = makeDate(this, "dtpFromDate");
    dtpToDate = makeDate(this, "dtpToDate");
    auto* top = new QGridLayout;
    top->addWidget(makeLabel(this, "lblAccountName", "Account Name"), 0, 0);
    top->addWidget(cboAccountName, 0, 1);
    top->addWidget(makeLabel(this, "lblFromDate", "From Date"), 0, 2);
    top->addWidget(dtpFromDate, 0, 3);
    top->addWidget(makeLabel(this, "lblToDate", "To Date"), 0, 4);
    top->addWidget(dtpToDate, 0, 5);
    addReportFrame(top);

    finishWindowLoad(this, cboAccountName, {1000, 620});
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
    QSqlQuery names = runQuery(QStringLiteral("select AcctName from AccountMaster order by AcctName"));
    FillComboFromRecordset(cboAccountName, names, 0, -1);
    // Index -1 and an empty edit text leave the window with no account chosen after the list is
    // filled.
    cboAccountName->setCurrentIndex(-1);
    cboAccountName->setEditText(QString());
}

bool frmAccLedgerRpt::cmdView_Click()
{
    const QString name = cboAccountName->currentText();
    const QDate from = dtpFromDate->date();
    const QDate to = dtpToDate->date();
    bool filled = false;
    runShowingErrors([&] {
        // The lookup of the account id and the ledger query share one consistent read, so both see
        // the same state of the data.
        readConsistently(gConn(), [&] {
            const BoundStatement s = ledgerStatement(accountIdByName(gConn(), name), from, to, workingYear());
            filled = FillGridFromSql(msfView, s.sql, s.values, 500, 0, 0, true);
        });
    });
    // The flag stays false both when the read threw and when the fill reported nothing to show.
    if (!filled)
        return false;
    // Width 0 hides column 4; columns 6 and 7 hold the two amounts that are totalled below.
    const int widths[] = {500, 500, 700, 1200, 0, 7000, 1500, 1500};
    for (int c = 0; c < 8; ++c)
        msfView->setColWidth(c, widths[c]);
    FitGridColumns(msfView, 14500);
    setMainHeading(QStringLiteral(" Account Ledger Report : A/C Name : ") + name + QStringLiteral(" - From Date : ")
                   + from.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" To Date : ")
                   + to.toString(QStringLiteral("dd-MM-yyyy")));
    // The total rows go in before showAmounts runs, so they are already in the grid when the
    // amounts are formatted.
    addTotalAndNetRows(msfView, 0, 1, 6, 7);
    showAmounts(msfView, {6, 7});
    msfView->setColAlignment(6, Qt::AlignRight | Qt::AlignBottom);
    msfView->setColAlignment(7, Qt::AlignRight | Qt::AlignBottom);
    return true;
}

} // namespace vx::accounts
