/*
 * Lists the rows of OtherFeesMaster and lets the user add or change one. m_editId ties the steps
 * together: it is 0 while a new head is typed, cmdEdit_Click sets it to the id of the current row,
 * and cmdSave_Click hands it to saveOtherFeeHead with the typed values. ClearForm puts it back to
 * 0 and fills the list again. The buttons and the load step come from ListMasterWindow, so the
 * constructor makes and places its fields before it calls finishLoad.
 */
#include "feesetup/frmOtherFeesmaster.h"
#include "feesetup/OtherFeesService.h"

#include "core/Globals.h"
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

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include "db/Connection.h"

namespace vx::feesetup {

frmOtherFeesmaster::frmOtherFeesmaster(QWidget* parent)
    : ListMasterWindow(parent, "frmOtherFeesmaster", "Other Fees Master")
{
    txtOtherFeesName = makeEdit(this, "txtOtherFeesName");
    txtOtherFeesName->setMaxLength(50);
    txtShortName = makeEdit(this, "txtShortName");
    txtShortName->setMaxLength(10);
    txtFeesAmt = makeEdit(this, "txtFeesAmt");
    chkTrialBalance = makeCheck(this, "chkTrialBalance", "In Trial Balance");
    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Save, "Save"}, {MasterButton::Edit, "&Edit"},
                                              {MasterButton::Cancel, "&Cancel"}, {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "E&xcel"}, {MasterButton::Exit, "E&xit"}});
    auto* grid = new QGridLayout(this);
    grid->addWidget(makeLabel(this, "lblOtherFeesName", "Other Fees Name"), 0, 0);
    grid->addWidget(txtOtherFeesName, 0, 1);
    grid->addWidget(makeLabel(this, "lblShortName", "Short Name"), 1, 0);
    grid->addWidget(txtShortName, 1, 1);
    grid->addWidget(makeLabel(this, "lblFeesAmt", "Fees Amount"), 2, 0);
    grid->addWidget(txtFeesAmt, 2, 1);
    grid->addWidget(chkTrialBalance, 3, 1);
    grid->addWidget(msfView, 4, 0, 1, 2);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setRowStretch(4, 1);

    finishLoad(txtOtherFeesName, txtOtherFeesName, {680, 500});
}

void frmOtherFeesmaster::ClearForm()
{
    ClearFormControls(this);
    // Set after ClearFormControls, so a new head starts ticked whatever that call leaves in the
    // box.
    chkTrialBalance->setChecked(true);
    m_editId = 0;
    ViewGrid();
}

void frmOtherFeesmaster::ViewGrid()
{
    // The column named #key becomes the row key that cmdEdit_Click asks for; without it no row
    // could be loaded for editing.
    const bool found = FillGridFromSql(
        msfView,
        QStringLiteral("select OtherFeesID as \"#key\", OtherFeesID as \"OtherFeesid\", Acctid as \"Acctid\", "
                       "OtherFeesName as \"OtherFeesName\", ShortName as \"ShortName\", inTB as \"inTB\" "
                       "from OtherFeesMaster order by OtherFeesID"),
        {}, 350, -1, 0, false);
    if (found)
        FitGridColumns(msfView, 9000);
}

void frmOtherFeesmaster::cmdEdit_Click()
{
    const QVariant key = currentRowKey();
    if (!key.isValid())
        return;
    // The head is read from the table again, not from the grid, so a row deleted since the list
    // was drawn leaves the fields and m_editId as they were.
    QSqlQuery q = runQuery(QStringLiteral("select OtherFeesName, ShortName, inTB from OtherFeesMaster where OtherFeesID = ?"),
                           {key.toLongLong()});
    if (!nextRow(q))
        return;
    txtOtherFeesName->setText(q.value(0).toString());
    txtShortName->setText(q.value(1).toString());
    chkTrialBalance->setChecked(q.value(2).toString() == QLatin1String("Y"));
    // Set only once the row has been read, since a value other than 0 turns the next save into a
    // change of that head.
    m_editId = key.toLongLong();
    txtOtherFeesName->setFocus();
}

bool frmOtherFeesmaster::cmdSave_Click()
{
    if (txtOtherFeesName->text().isEmpty()) {
        msgInfo(QStringLiteral("Enter fees Name"));
        return false;
    }
    OtherFeeHeadInput head;
    head.editId = m_editId;
    head.name = txtOtherFeesName->text();
    head.shortName = txtShortName->text();
    head.defaultAmount = otherFeeDefaultAmount(txtFeesAmt->text());
    head.inTrialBalance = chkTrialBalance->isChecked();
    head.userId = gUserId.toInt();
    // Filled by the lambda: false means the save ran without an error but found no head to change,
    // which gets its own message.
    bool changed = true;
    if (!OpenConnection())
        return false;
    if (!runShowingErrors([&] { changed = saveOtherFeeHead(gConn(), head); }))
        return false;
    if (!changed) {
        msgInfo(QStringLiteral("This head no longer exists; nothing was saved"));
        return false;
    }
    msgInfo(QStringLiteral("Insert Successfully"));
    // The head is written by now, so an error while the form is cleared is shown but the result
    // stays true.
    runShowingErrors([this] { clearForEntry(); });
    return true;
}

} // namespace vx::feesetup
