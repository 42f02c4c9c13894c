/*
 * Lists entries of a chosen module in a date range and cancels the selected one. View copies the
 * choices into m_list and fills the grid from it; Cancel then works from m_list and the key of the
 * selected grid row, not from the controls, and fills the grid again from the same request. The
 * position in cboModule doubles as the entry number given to the cancellation service, so the
 * combo must keep the order of cancelEntries().
 */
#include "shell/frmCancelForm.h"
#include "ui/Session.h"

#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "output/PrintEntry.h"
#include "ui/Styling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vx::shell {

frmCancelForm::frmCancelForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCancelForm"));
    setWindowTitle(QStringLiteral("Cancellation Module"));

    cboModule = named(new QComboBox(this), "cboModule");
    DtpDate = makeDate(this, "DtpDate");
    dtpToDate = makeDate(this, "dtpToDate");
    chkCancelOnly = makeCheck(this, "chkCancelOnly", "Cancel Only");
    msfView = named(new Grid(this), "msfView");
    cmdView = makeButton(this, "cmdView", "&View");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* grid = new QGridLayout(this);
    auto* choice = new QHBoxLayout;
    choice->addWidget(makeLabel(this, "lblModule", "Module"));
    choice->addWidget(cboModule, 1);
    choice->addWidget(makeLabel(this, "lblDate", "Date"));
    choice->addWidget(DtpDate);
    choice->addWidget(makeLabel(this, "lblToDate", "To Date"));
    choice->addWidget(dtpToDate);
    choice->addWidget(chkCancelOnly);
    grid->addLayout(choice, 0, 0);
    grid->addWidget(msfView, 1, 0);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdView, cmdCancel, cmdPrint, cmdExcel, cmdExit})
        buttons->addWidget(b);
    grid->addLayout(buttons, 2, 0);
    grid->setRowStretch(1, 1);

    connect(cmdView, &QPushButton::clicked, this, &frmCancelForm::cmdView_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCancelForm::cmdCancel_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmCancelForm::cmdPrint_Click);
    connect(cmdExcel, &QPushButton::clicked, this, &frmCancelForm::cmdExcel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmCancelForm::cmdExit_Click);

    ApplyFormStyle(this);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, DtpDate);
    ClearForm();
    resize(980, 560);
}

void frmCancelForm::ClearForm()
{
    const QDate today = QDate::currentDate();
    DtpDate->setDate(today);
    dtpToDate->setDate(today);
    // Emptied first, so that a second call does not list the modules twice.
    cboModule->clear();
    for (const CancelEntry& e : cancelEntries())
        cboModule->addItem(e.caption);
    // Qt selects the first item added to an empty combo. Undoing that makes the user choose a
    // module, and cmdView_Click does nothing until then.
    cboModule->setCurrentIndex(-1);
}

frmCancelForm::ListRequest frmCancelForm::currentRequest() const
{
    ListRequest r;
    r.entry = cboModule->currentIndex();
    r.from = DtpDate->date();
    r.to = dtpToDate->date();
    r.cancelOnly = chkCancelOnly->isChecked();
    return r;
}

// An empty statement or a fill that reports false leaves early, so the row count is trimmed only
// after a successful fill. With one header row and three entries, the fill ends at five rows and
// four remain.
void frmCancelForm::showList(const ListRequest& request)
{
    const BoundSql b = cancelListStatement(request);
    if (b.sql.isEmpty())
        return;
    if (!FillGridFromSql(msfView, b.sql, b.values, 350, -1, 0, false))
        return;
    // Drop the fill's empty last row; each row's key is its reference.
    msfView->setRows(msfView->rows() - 1);
    FitGridColumns(msfView, 14500);
}

void frmCancelForm::cmdView_Click()
{
    if (cboModule->currentIndex() < 0)
        return;
    // Changed dates or a changed module count only from here on; until the next View, m_list still
    // describes the grid.
    m_list = currentRequest();
    showList(m_list);
}

// An empty result means that no entry is selected: the current row is a header row or lies outside
// the grid.
QString frmCancelForm::currentReference() const
{
    const int row = msfView->row();
    if (row < msfView->fixedRows() || row >= msfView->rows())
        return QString();
    return msfView->rowKey(row).toString();
}

// The right is checked before anything is asked. The list is filled again even after a No or a
// failed cancellation, so the grid follows the database in each of these cases.
bool frmCancelForm::cmdCancel_Click()
{
    if (!runShowingErrors(requireCancelRight))
        return false;
    // The list on show decides what is cancelled, whatever the combo shows now.
    const ListRequest list = m_list;
    const QString ref = list.entry < 0 ? QString() : currentReference();
    bool cancelled = false;
    if (!ref.isEmpty() && msgAsk(QStringLiteral("Cancel is Transaction")) == QMessageBox::Yes) {
        // Without a connection cancelEntry is not called; if it fails, runShowingErrors gives
        // false and the success message is skipped.
        cancelled = OpenConnection() && runShowingErrors([&] { cancelEntry(list.entry, ref); });
        if (cancelled)
            msgInfo(QStringLiteral("Cancel Updated"));
    }
    showList(list);
    return cancelled;
}

// Takes the grid as it stands and runs no query, so choices changed since the last View do not
// show in the print.
void frmCancelForm::cmdPrint_Click()
{
    ShowPrintDialog(msfView);
}

void frmCancelForm::cmdExcel_Click() { ExportGridToExcel(msfView); }

void frmCancelForm::cmdExit_Click() { close(); }

} // namespace vx::shell
