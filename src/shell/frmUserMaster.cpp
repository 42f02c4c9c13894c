/*
 * Entry form for the UserMaster table: the grid lists the users, Edit loads one with its rights,
 * and Save collects the fields into a UserInput for saveUser. Two remembered ids steer the save:
 * m_proposedId is the free id offered by ClearForm, and m_editId is the user loaded by Edit.
 * Comparing the typed id with both tells an existing user, a new user with an automatic id and a
 * new user with a chosen id apart.
 */
#include "shell/frmUserMaster.h"
#include "ui/Session.h"

#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "output/PrintEntry.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "shell/UserService.h"
#include "core/TypedNumber.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <limits>
#include <optional>
#include "db/Connection.h"
#include "school/SessionContext.h"

namespace vx::shell {

frmUserMaster::frmUserMaster(QWidget* parent)
    : ListMasterWindow(parent, "frmUserMaster", "User Master")
{
    txtUserid = makeEdit(this, "txtUserid");
    txtUserName = makeEdit(this, "txtUserName");
    txtUserName->setMaxLength(50);
    txtPassword = makeEdit(this, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    chkAdd = makeCheck(this, "chkAdd", "Add Option");
    chkEdit = makeCheck(this, "chkEdit", "Edit Option");
    chkView = makeCheck(this, "chkView", "View Option");
    chkDelete = makeCheck(this, "chkDelete", "Delete Option");
    chkRePrint = makeCheck(this, "chkRePrint", "Re Print Option");
    chkdis = makeCheck(this, "chkdis", "Discount");
    chkDLock = makeCheck(this, "chkDLock", "Date Lock");
    chkActive = makeCheck(this, "chkActive", "Active");
    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Edit, "Edit"}, {MasterButton::Save, "Save"},
                                              {MasterButton::Cancel, "&Cancel"}, {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "&Excel"}, {MasterButton::Exit, "E&xit"}});

    auto* grid = new QGridLayout(this);
    grid->addWidget(makeLabel(this, "lblUserid", "User ID"), 0, 0);
    grid->addWidget(txtUserid, 0, 1);
    grid->addWidget(makeLabel(this, "lblUserName", "User Name"), 1, 0);
    grid->addWidget(txtUserName, 1, 1);
    grid->addWidget(makeLabel(this, "lblPassword", "Password"), 2, 0);
    grid->addWidget(txtPassword, 2, 1);
    int r = 3;
    // The eight boxes fill rows 3 to 10, which leaves r at 11. That value is then both the row of
    // the buttons and the row span of the list, so the list covers rows 0 to 10 beside the fields.
    for (QCheckBox* c : {chkAdd, chkEdit, chkView, chkDelete, chkRePrint, chkdis, chkDLock, chkActive})
        grid->addWidget(c, r++, 1);
    grid->addLayout(buttons, r, 0, 1, 3);
    grid->addWidget(msfView, 0, 2, r, 1);
    grid->setColumnStretch(2, 1);

    finishLoad(txtUserid, txtUserid, {760, 420});
}

// Returns to new-user mode with a fresh id proposal and a reloaded list. Clearing m_editId
// matters, because a save would otherwise still treat that id as an existing user.
void frmUserMaster::ClearForm()
{
    ClearFormControls(this);
    txtPassword->clear();
    // Only a proposal: a new user takes its id again when it is saved.
    m_proposedId = nextFreeUserId(gConn());
    m_editId = 0;
    txtUserid->setText(QString::number(m_proposedId));
    ViewGrid();
}

// User 999 is left out of the list, so it cannot be picked for Edit here. The "#key" column is
// what cmdEdit_Click gets back from rowKey.
void frmUserMaster::ViewGrid()
{
    FillGridFromSql(msfView,
                    QStringLiteral("select Userid as \"#key\", 0 as \"SNo\", Userid as \"Userid\", "
                                   "UserName as \"UserName\" "
                                   "from UserMaster where Userid <> 999 order by Userid"),
                    {}, 350, 0, 6000, false);
}

void frmUserMaster::cmdEdit_Click()
{
    const int row = msfView->row();
    if (row < 1 || row >= msfView->rows())
        return;
    const QVariant key = msfView->rowKey(row);
    if (!key.isValid())
        return;
    const qint64 id = key.toLongLong();
    // The order of the eight rights columns must match the boxes array below, since they are
    // paired by position only.
    QSqlQuery q = runQuery(QStringLiteral("select userid, username, EADD, EEDIT, EVIEW, EDELETE, RPRINT, Discount, "
                                          "DLOCK, Active from usermaster where Userid = ?"),
                           {id});
    if (!nextRow(q))
        return;
    // Set only once the row has been found, so a failed lookup leaves the form and its mode
    // unchanged.
    m_editId = q.value(0).toInt();
    txtUserid->setText(q.value(0).toString());
    txtUserName->setText(q.value(1).toString());
    txtPassword->clear();
    QCheckBox* boxes[] = {chkAdd, chkEdit, chkView, chkDelete, chkRePrint, chkdis, chkDLock, chkActive};
    // Box i takes column 2 + i: chkdis is box 5 and reads column 7, Discount. Only an exact "Y"
    // ticks a box; a null or any other text leaves it unticked.
    for (int i = 0; i < 8; ++i)
        boxes[i]->setChecked(q.value(2 + i).toString() == QLatin1String("Y"));
    txtUserid->setFocus();
}

bool frmUserMaster::cmdSave_Click()
{
    UserInput user;
    const std::optional<qint64> typed = parseTypedQuantity(txtUserid->text());
    // The upper limit keeps the cast to int below from overflowing: 2147483647 passes, 2147483648
    // does not.
    const bool validId = typed && *typed <= std::numeric_limits<int>::max();
    // A bad id is reported here only when a name was entered. With an empty name the save goes on
    // with id 0, and saveUser receives both.
    if (!validId && !txtUserName->text().isEmpty()) {
        msgError(QStringLiteral("Please Enter Valid User ID"));
        return false;
    }
    const int typedId = validId ? int(*typed) : 0;
    // The user loaded by Edit keeps its id; the untouched proposal means the next free id.
    user.existing = m_editId != 0 && typedId == m_editId;
    // An id of 0 asks for the next free one. With a proposal of 12 while user 5 is loaded, typing
    // 5 saves the existing user 5, 12 gives a new user with id 0, and 20 gives a new user with id
    // 20.
    user.id = !user.existing && typedId == m_proposedId ? 0 : typedId;
    user.name = txtUserName->text();
    user.password = txtPassword->text();
    user.add = chkAdd->isChecked();
    user.edit = chkEdit->isChecked();
    user.view = chkView->isChecked();
    user.remove = chkDelete->isChecked();
    user.reprint = chkRePrint->isChecked();
    user.discount = chkdis->isChecked();
    user.dateLock = chkDLock->isChecked();
    user.active = chkActive->isChecked();
    // The save is not attempted unless the connection opens. On either failure the form keeps its
    // contents and m_editId, so pressing Save again repeats the same request.
    if (!OpenConnection() || !runShowingErrors([&] { saveUser(gConn(), school::sessionContext(), user); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    clearForEntry();
    return true;
}

} // namespace vx::shell
