/*
 * Changes the heading and text of rows that already stand in the smsDetail table. ClearForm
 * empties the boxes and lists the templates, cmdEdit_Click copies the chosen row into the boxes
 * and keeps its key in m_editKey, and cmdSave_Click writes under that key and then clears for the
 * next entry. The key, not the id box, decides which row is written.
 */
#include "shell/frmSMSDetail.h"
#include "shell/AdminServices.h"
#include "ui/Session.h"
#include "db/Connection.h"

#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "core/Globals.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "output/PrintEntry.h"
#include "db/Sql.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include "school/SessionContext.h"

namespace vx::shell {

frmSMSDetail::frmSMSDetail(QWidget* parent)
    : ListMasterWindow(parent, "frmSMSDetail", "SMS Message Setting")
{
    txtSmsDetailid = makeEdit(this, "txtSmsDetailid");
    // The id is shown but cannot be typed over.
    txtSmsDetailid->setEnabled(false);
    txtHeading = makeEdit(this, "txtHeading");
    txtHeading->setMaxLength(20);
    txtPresetWord = makeEdit(this, "txtPresetWord");
    txtPresetWord->setMaxLength(500);
    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Edit, "&Edit"}, {MasterButton::Save, "Save"},
                                              {MasterButton::Cancel, "&Cancel"}, {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "&Excel"}, {MasterButton::Exit, "E&xit"}});

    auto* grid = new QGridLayout(this);
    grid->addWidget(makeLabel(this, "lblSmsDetailid", "ID"), 0, 0);
    grid->addWidget(txtSmsDetailid, 0, 1);
    grid->addWidget(makeLabel(this, "lblSmsHead", "Heading"), 1, 0);
    grid->addWidget(txtHeading, 1, 1);
    grid->addWidget(makeLabel(this, "lblPresetWord", "Preset Word"), 2, 0);
    grid->addWidget(txtPresetWord, 2, 1);
    grid->addWidget(msfView, 3, 0, 1, 2);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setRowStretch(3, 1);

    finishLoad(txtPresetWord, txtHeading, {760, 480});
}

void frmSMSDetail::ClearForm()
{
    ClearFormControls(this);
    // Forgets the template loaded before, so a save without a new Edit goes out with an invalid
    // key instead of overwriting that one.
    m_editKey = QVariant();
    ViewGrid();
}

void frmSMSDetail::ViewGrid()
{
    // The order of the columns matters: cmdEdit_Click reads id, heading and text from grid columns
    // 0, 1 and 2. The "#key" column is not counted among these and comes back through rowKey.
    const bool found = FillGridFromSql(msfView,
                                       QStringLiteral(" select smsDetailid as \"#key\", smsDetailid as \"smsDetailid\",SMSHead as \"SMSHead\","
                                                      "Presetword as \"Presetword\" from smsDetail"),
                                       {}, 350, -1, 0, false);
    if (found)
        FitGridColumns(msfView, 9000);
}

void frmSMSDetail::cmdEdit_Click()
{
    const int row = msfView->row();
    // Row 0 holds the headings and cannot be edited.
    if (row < 1 || row >= msfView->rows())
        return;
    // The box only shows the id; the save takes the row's key (none on the empty last row).
    m_editKey = msfView->rowKey(row);
    txtSmsDetailid->setText(msfView->textMatrix(row, 0));
    txtHeading->setText(msfView->textMatrix(row, 1));
    txtPresetWord->setText(msfView->textMatrix(row, 2));
    txtSmsDetailid->setEnabled(false);
    txtHeading->setFocus();
}

bool frmSMSDetail::cmdSave_Click()
{
    const QVariant id = m_editKey;
    const QString heading = txtHeading->text();
    const QString body = txtPresetWord->text();
    bool changed = true;
    if (!OpenConnection())
        return false;
    // An error shown by runShowingErrors makes saved false; a call that ran but matched no
    // template sets changed to false. Either way the typed text stays in the boxes.
    const bool saved = runShowingErrors([&] { changed = saveSmsTemplate(gConn(), school::sessionContext(), id, heading, body); });
    if (!saved)
        return false;
    if (!changed) {
        msgInfo(QStringLiteral("No such template; nothing was saved"));
        return false;
    }
    msgInfo(QStringLiteral("Update Successfully"));
    clearForEntry();
    return true;
}

} // namespace vx::shell
