/*
 * Keeps the company units and the ledger accounts assigned to each in a window of two tabs. The
 * current tab steers the work: ViewGrid chooses its query by it, cmdSave_Click chooses between
 * saveUnit and saveAssignments, and Edit acts on the first tab only. Edit puts the chosen row in
 * the boxes and sets m_edit and m_editId, which saveUnit hands on as the id to change. ClearForm
 * drops both again, so that the next save is for a new unit.
 */
#include "shell/frmCompanyMaster.h"
#include "shell/AdminServices.h"
#include "db/Connection.h"
#include "ui/Session.h"

#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "core/Globals.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "output/PrintEntry.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include "school/SessionContext.h"

namespace vx::shell {

frmCompanyMaster::frmCompanyMaster(QWidget* parent)
    : ListMasterWindow(parent, "frmCompanyMaster", "Management Accounts")
{
    SSTCompanyMaster = named(new QTabWidget(this), "SSTCompanyMaster");
    auto* unitPage = new QWidget(SSTCompanyMaster);
    auto* planPage = new QWidget(SSTCompanyMaster);
    SSTCompanyMaster->addTab(unitPage, QStringLiteral("&Management Accounts"));
    SSTCompanyMaster->addTab(planPage, QStringLiteral("Fees Bill Plan"));

    txtCompanyID = makeEdit(unitPage, "txtCompanyID");
    txtCompanyName = makeEdit(unitPage, "txtCompanyName");
    txtCompanyName->setMaxLength(50);
    auto* unitForm = new QGridLayout(unitPage);
    unitForm->addWidget(makeLabel(unitPage, "lblCompanyID", "ID"), 0, 0);
    unitForm->addWidget(txtCompanyID, 0, 1);
    unitForm->addWidget(makeLabel(unitPage, "lblCompanyName", "Name"), 1, 0);
    unitForm->addWidget(txtCompanyName, 1, 1);
    unitForm->setRowStretch(2, 1);

    cboCompany = named(new QComboBox(planPage), "cboCompany");
    cboCompany->setEditable(true);
    // Typed text filters nothing and is not added to the list; saveAssignments takes whatever the
    // edit line holds.
    cboCompany->setInsertPolicy(QComboBox::NoInsert);
    cboCompany->lineEdit()->setMaxLength(50);
    lstAcctDetail = named(new QListWidget(planPage), "lstAcctDetail");
    // Each click toggles one account and leaves the others selected, so several can be assigned in
    // one save.
    lstAcctDetail->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* planForm = new QGridLayout(planPage);
    planForm->addWidget(makeLabel(planPage, "lblCompany", "Name"), 0, 0);
    planForm->addWidget(cboCompany, 0, 1);
    planForm->addWidget(makeLabel(planPage, "lblAcctDetail", "Accounts"), 1, 0, Qt::AlignTop);
    planForm->addWidget(lstAcctDetail, 1, 1);

    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Save, "Save"}, {MasterButton::Edit, "E&dit"},
                                              {MasterButton::Cancel, "&Cancel"}, {MasterButton::Excel, "&Excel"},
                                              {MasterButton::Print, "&Print"}, {MasterButton::Exit, "E&xit"}});
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(SSTCompanyMaster);
    outer->addWidget(msfView, 1);
    outer->addLayout(buttons);

    // Connected after both addTab calls: adding the first page already emits currentChanged, which
    // would run ViewGrid on a half-built window.
    connect(SSTCompanyMaster, &QTabWidget::currentChanged, this, [this](int) { SSTCompanyMaster_Click(); });

    finishLoad(txtCompanyName, txtCompanyName, {640, 520});
    // Enter on these goes where this window says (eventFilter).
    for (QWidget* w : {static_cast<QWidget*>(SSTCompanyMaster->tabBar()), static_cast<QWidget*>(txtCompanyName),
                       static_cast<QWidget*>(lstAcctDetail)}) {
        eventHandler()->keepEnterKey(w);
        // Qt calls the filter installed last first, so this window sees the key before filters put
        // on these widgets earlier.
        w->installEventFilter(this);
    }
}

bool frmCompanyMaster::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true uses up the key, so the widget itself does not see the Enter that moved the
    // focus.
    if (isPlainEnterKey(event)) {
        if (watched == SSTCompanyMaster->tabBar()) {
            if (SSTCompanyMaster->currentIndex() == 1)
                cboCompany->setFocus();
            else
                txtCompanyName->setFocus();
            return true;
        }
        if (watched == txtCompanyName || watched == lstAcctDetail) {
            // Enter only moves to the Save button; nothing is written until that button is
            // pressed.
            cmdSave->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmCompanyMaster::ClearForm()
{
    ClearFormControls(this);
    txtCompanyID->setEnabled(false);
    // Only a proposal: a new unit takes its id again when it is saved.
    txtCompanyID->setText(QString::number(GetMaxId(gConn(), QStringLiteral("CompanyMaster"), QStringLiteral("Companyid"))));
    // Without this reset a save after Cancel would still rename the unit loaded by the last Edit.
    m_edit = false;
    m_editId = 0;

    QSqlQuery units = runQuery(QStringLiteral("select CompanyName, Companyid from CompanyMaster order by Companyid"));
    FillComboFromRecordset(cboCompany, units, 0, 1);
    // With no unit chosen, saveAssignments finds an empty text and asks for one, rather than
    // taking the first unit of the list.
    cboCompany->setCurrentIndex(-1);
    cboCompany->setEditText(QString());

    QSqlQuery accounts = runQuery(QStringLiteral("select AcctName from AccountMaster order by Acctid"));
    // This query returns the name alone, so -1 stands where the call for the combo gives the
    // column of the id.
    FillComboFromRecordset(lstAcctDetail, accounts, 0, -1);
    ViewGrid();
}

void frmCompanyMaster::ViewGrid()
{
    if (SSTCompanyMaster->currentIndex() != 1) {
        // The column named "#key" is what cmdEdit_Click gets back from rowKey; the visible
        // Companyid column is only for reading.
        const bool found = FillGridFromSql(msfView,
                                           QStringLiteral("select fb.Companyid as \"#key\", fb.Companyid as \"Companyid\", "
                                                          "fb.CompanyName as \"CompanyName\" "
                                                          "from CompanyMaster as fb order by fb.Companyid"),
                                           {}, 350, -1, 0, false);
        if (found)
            FitGridColumns(msfView, 7000);
        return;
    }
    runShowingErrors([this] {
        // The inner join leaves out units without an account. An assignment whose Acctid has no
        // AccountMaster row still shows, with an empty account name.
        QSqlQuery q = runQuery(
            QStringLiteral("select f.CompanyName as \"CompanyName\", "
                           "(select AcctName from AccountMaster where Acctid = fbg.Acctid) as \"AccountName\" "
                           "from CompanyMaster as f inner join CompanyAccGroup as fbg on f.Companyid = fbg.Companyid "
                           "order by f.CompanyName"));
        // No assignments: the grid keeps what it shows.
        if (!nextRow(q))
            return;
        // The query is handed over already standing on its first row, because nextRow above was
        // needed to see whether there is one.
        FillGridWithSubTotals(msfView, q, 0, 0, {}, 350, 7000, -1);
    });
}

void frmCompanyMaster::SSTCompanyMaster_Click() { ViewGrid(); }

void frmCompanyMaster::cmdEdit_Click()
{
    // The rows of the assignment tab are no units to load, so Edit does nothing there.
    if (SSTCompanyMaster->currentIndex() != 0)
        return;
    // Row 0 holds the headings, so the first row that can be edited is 1.
    const int row = msfView->row();
    if (row < 1 || row >= msfView->rows())
        return;
    const QVariant key = msfView->rowKey(row);
    if (!key.isValid())
        return;
    const qint64 id = key.toLongLong();
    // The unit is read again by its key instead of copied from the grid, so a name changed since
    // the list was filled comes up as it is now. If the unit is gone, the boxes and the edit state
    // stay as they were.
    QSqlQuery q = runQuery(QStringLiteral("select Companyid, CompanyName from CompanyMaster where Companyid = ?"), {id});
    if (!nextRow(q))
        return;
    txtCompanyID->setText(q.value(0).toString());
    txtCompanyName->setText(q.value(1).toString());
    txtCompanyID->setEnabled(false);
    m_edit = true;
    m_editId = id;
    txtCompanyName->setFocus();
}

bool frmCompanyMaster::cmdSave_Click()
{
    const bool saved = SSTCompanyMaster->currentIndex() == 1 ? saveAssignments() : saveUnit();
    if (!saved)
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    // The entry is already written here. An error while the form is cleared is shown, but the
    // result stays true, since it tells of the save alone.
    runShowingErrors([this] { clearForEntry(); });
    return true;
}

bool frmCompanyMaster::saveUnit()
{
    if (txtCompanyName->text().isEmpty()) {
        msgInfo(QStringLiteral("Enter Company Name"));
        return false;
    }
    const QString name = txtCompanyName->text();
    // An id of 0 stands for a new unit: with m_edit false 0 is passed on, after Edit on unit 7 it
    // is 7.
    const qint64 editId = m_edit ? m_editId : 0;
    bool changed = true;
    if (!OpenConnection())
        return false;
    // Two different failures come out of this call. An error is shown by runShowingErrors and
    // makes saved false; a call that ran but found no unit to change leaves saved true and sets
    // changed to false, which gets its own message below.
    const bool saved = runShowingErrors([&] { changed = saveCompanyUnit(gConn(), school::sessionContext(), editId, name); });
    if (!saved)
        return false;
    if (!changed) {
        msgInfo(QStringLiteral("This unit no longer exists; nothing was saved"));
        return false;
    }
    return true;
}

bool frmCompanyMaster::saveAssignments()
{
    // The unit goes to assignAccountsToUnit by its name, not its id, and so do the accounts
    // collected below.
    const QString unit = cboCompany->currentText();
    if (unit.isEmpty()) {
        msgInfo(QStringLiteral("select Company Name"));
        return false;
    }
    QStringList accounts;
    for (int i = 0; i < lstAcctDetail->count(); ++i) {
        if (lstAcctDetail->item(i)->isSelected())
            accounts << lstAcctDetail->item(i)->text();
    }
    if (accounts.isEmpty()) {
        msgInfo(QStringLiteral("No account selected; nothing was saved"));
        return false;
    }
    if (!OpenConnection())
        return false;
    return runShowingErrors([&] { assignAccountsToUnit(gConn(), unit, accounts); });
}

} // namespace vx::shell
