/*
 * Maintains the account groups: a list of the stored groups and a form for one of them.
 * cmdEdit_Click reads the group of the current row into the form and keeps its id in m_editId;
 * cmdSave_Click passes that id with the field values to saveGroup, and 0 stands for no loaded
 * group. The choices for the group type depend on the ledger, so fillTypes rebuilds them whenever
 * the ledger pick changes. ClearForm resets the form, the id and the list together.
 */
#include "accounts/frmAccountGroup.h"

#include "accounts/AccountMasterService.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vx::accounts {

frmAccountGroup::frmAccountGroup(QWidget* parent)
    : ListMasterWindow(parent, "frmAccountGroup", "Account Group Master Entry")
{
    txtAcctGroupName = makeEdit(this, "txtAcctGroupName");
    txtAcctGroupName->setMaxLength(50);
    cboGroupUnder = named(new QComboBox(this), "cboGroupUnder");
    cboGroupUnder->setEditable(true);
    cboGroupUnder->lineEdit()->setMaxLength(50); // AcctGroupName
    cboGroupUnder->setInsertPolicy(QComboBox::NoInsert);
    cboGroupLedger = named(new QComboBox(this), "cboGroupLedger");
    cboGroupType = named(new QComboBox(this), "cboGroupType");
    txtDisplayOrder = makeEdit(this, "txtDisplayOrder");

    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Save, "Save"}, {MasterButton::Edit, "Edit"},
                                              {MasterButton::Cancel, "&Cancel"}, {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "&Excel"}, {MasterButton::Exit, "E&xit"}});
    auto* form = new QGridLayout;
    form->addWidget(makeLabel(this, "lblAcctGroupName", "Account Group Name"), 0, 0);
    form->addWidget(txtAcctGroupName, 0, 1);
    form->addWidget(makeLabel(this, "lblGroupUnder", "Account Group Under"), 1, 0);
    form->addWidget(cboGroupUnder, 1, 1);
    form->addWidget(makeLabel(this, "lblGroupLedger", "Group Ledger"), 2, 0);
    form->addWidget(cboGroupLedger, 2, 1);
    form->addWidget(makeLabel(this, "lblGroupType", "Group Type"), 3, 0);
    form->addWidget(cboGroupType, 3, 1);
    form->addWidget(makeLabel(this, "lblDisplayOrder", "Display Order"), 4, 0);
    form->addWidget(txtDisplayOrder, 4, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addWidget(msfView, 1);
    outer->addLayout(buttons);

    // Changing the ledger replaces the type choices, so a type picked for the former ledger does
    // not stay selected.
    connect(cboGroupLedger, &QComboBox::currentIndexChanged, this, [this](int) { fillTypes(); });
    finishLoad(txtAcctGroupName, txtAcctGroupName, {620, 520});
}

// Code B offers the balance sheet types, another non-empty code offers income and expense, and no
// ledger leaves the list empty. It ends with nothing selected, so the user has to pick a type
// anew. The words, spelled as here, are what cmdSave_Click passes to typeCode, so a change of
// spelling has to suit that function too.
void frmAccountGroup::fillTypes()
{
    const QString ledger = ledgerCode(cboGroupLedger->currentText());
    if (ledger == QLatin1String("B"))
        FillComboItems(cboGroupType, {QStringLiteral("ASSETS"), QStringLiteral("LIABLITIES")});
    else if (!ledger.isEmpty())
        FillComboItems(cboGroupType, {QStringLiteral("INCOME"), QStringLiteral("EXPENTITURE")});
    else
        cboGroupType->clear();
    cboGroupType->setCurrentIndex(-1);
}

void frmAccountGroup::ClearForm()
{
    ClearFormControls(this);
    // The parent choices are read again on each clear, so a group saved just before can be picked
    // as a parent.
    QSqlQuery q = runQuery(QStringLiteral("select AcctGroupName from AccountGroup order by displayOrder, AcctGroupid"));
    FillComboFromRecordset(cboGroupUnder, q, 0, -1);
    cboGroupUnder->setCurrentIndex(-1);
    cboGroupUnder->setEditText(QString());
    FillComboItems(cboGroupLedger, {QStringLiteral("TRADING"), QStringLiteral("PROFIT & LOSS"), QStringLiteral("BALANCE SHEET")});
    cboGroupLedger->setCurrentIndex(-1);
    // Called directly because setting the index to -1 sends no signal when it already was -1.
    fillTypes();
    m_editId = 0;
    // The #key column supplies the row key that cmdEdit_Click reads back as the group id.
    if (FillGridFromSql(msfView,
                        QStringLiteral("select AcctGroupid as \"#key\", 0 as \"SNo\", AcctGroupid as \"AcctGroupid\", "
                                       "AcctGroupName as \"AcctGroupName\" from AccountGroup order by AcctGroupid"),
                        {}, 350, 0, 0, false))
        FitGridColumns(msfView, 6000);
}

void frmAccountGroup::cmdEdit_Click()
{
    const int row = msfView->row();
    const QVariant key = row >= 1 && row < msfView->rows() ? msfView->rowKey(row) : QVariant();
    // Reset before the checks, so the early returns below leave no group marked as loaded.
    m_editId = 0;
    if (!key.isValid())
        return;
    // GroupUnder holds the parent's id as text, hence the cast and the rtrim when matching it. A
    // group without a matching parent still comes back, with an empty parent name.
    QSqlQuery q = runQuery(QStringLiteral("select g.AcctGroupName, g.GroupLedger, g.GroupType, g.displayOrder, "
                                          "(select u.AcctGroupName from AccountGroup u where cast(u.AcctGroupid as text) = "
                                          "rtrim(g.GroupUnder) order by u.AcctGroupid limit 1) "
                                          "from AccountGroup g where g.AcctGroupid = ?"),
                           {key.toInt()});
    if (!nextRow(q))
        return;
    txtAcctGroupName->setText(q.value(0).toString());
    const int ledger = cboGroupLedger->findText(ledgerWords(q.value(1).toString()));
    if (ledger >= 0)
        cboGroupLedger->setCurrentIndex(ledger);
    // Needed even after the index was set above: if the loaded group has the ledger already shown,
    // no signal is sent and an old type pick would stay.
    fillTypes(); // no pick: the save keeps the stored type
    cboGroupUnder->setEditText(q.value(4).toString());
    txtDisplayOrder->setText(q.value(3).toString());
    // Set after the row was found and the fields filled, so the id stands for the group now in the
    // form.
    m_editId = key.toInt();
    txtAcctGroupName->setFocus();
}

// Collects the form as typed, with ledger and type turned into their codes, and leaves the checks
// to saveGroup. On failure the fields and m_editId stay as they are, so the user can correct and
// save again. On success the form is cleared under its own error display, and the result is true
// even if that clearing fails.
bool frmAccountGroup::cmdSave_Click()
{
    GroupInput in;
    in.editId = m_editId;
    in.name = txtAcctGroupName->text();
    in.underName = cboGroupUnder->currentText();
    in.ledger = ledgerCode(cboGroupLedger->currentText());
    in.type = typeCode(cboGroupType->currentText());
    in.displayOrder = txtDisplayOrder->text();
    if (!OpenConnection())
        return false;
    if (!runShowingErrors([&] { saveGroup(gConn(), in); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] { clearForEntry(); });
    return true;
}

} // namespace vx::accounts
