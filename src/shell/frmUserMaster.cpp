#include "shell/frmUserMaster.h"
#include "ui/Session.h"

#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "core/Globals.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "core/Password.h"
#include "output/PrintEntry.h"
#include "db/Procedure.h"
#include "db/Sql.h"
#include "ui/Styling.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vx::shell {

namespace {
QString yesNo(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"); }
} // namespace

frmUserMaster::frmUserMaster(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmUserMaster"));
    setWindowTitle(QStringLiteral("User Master"));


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
    msfView = new Grid(this);
    msfView->setObjectName(QStringLiteral("msfView"));
    cmdEdit = makeButton(this, "cmdEdit", "Edit");
    cmdSave = makeButton(this, "cmdSave", "Save");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* grid = new QGridLayout(this);
    grid->addWidget(makeLabel(this, "lblUserid", "User ID"), 0, 0);
    grid->addWidget(txtUserid, 0, 1);
    grid->addWidget(makeLabel(this, "lblUserName", "User Name"), 1, 0);
    grid->addWidget(txtUserName, 1, 1);
    grid->addWidget(makeLabel(this, "lblPassword", "Password"), 2, 0);
    grid->addWidget(txtPassword, 2, 1);
    int r = 3;
    for (QCheckBox* c : {chkAdd, chkEdit, chkView, chkDelete, chkRePrint, chkdis, chkDLock, chkActive})
        grid->addWidget(c, r++, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdEdit, cmdSave, cmdCancel, cmdPrint, cmdExcel, cmdExit})
        buttons->addWidget(b);
    grid->addLayout(buttons, r, 0, 1, 3);
    grid->addWidget(msfView, 0, 2, r, 1);
    grid->setColumnStretch(2, 1);

    connect(cmdEdit, &QPushButton::clicked, this, &frmUserMaster::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmUserMaster::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUserMaster::cmdCancel_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmUserMaster::cmdPrint_Click);
    connect(cmdExcel, &QPushButton::clicked, this, &frmUserMaster::cmdExcel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmUserMaster::cmdExit_Click);

    ApplyFormStyle(this);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, txtUserid);
    ClearForm();
    resize(760, 420);
}

void frmUserMaster::ClearForm()
{
    ClearFormControls(this);
    txtPassword->clear();
    // The next free id; the built-in administrator's id is never proposed.
    int next = queryValue(gConn(), QStringLiteral("select coalesce(max(Userid),0) + 1 from Usermaster where userid <> 999"))
                   .toInt();
    if (next == 999)
        next = 1000;
    txtUserid->setText(QString::number(next));
    ViewGrid();
}

void frmUserMaster::ViewGrid()
{
    FillGridFromSql(msfView,
                    QStringLiteral("select 0 as \"SNo\", Userid as \"Userid\", UserName as \"UserName\" "
                                   "from UserMaster where Userid <> 999 order by Userid"),
                    {}, 350, 0, 6000, false);
}

void frmUserMaster::cmdEdit_Click()
{
    const int row = msfView->row();
    if (row < 1 || row >= msfView->rows())
        return;
    bool ok = false;
    const int id = msfView->textMatrix(row, 1).trimmed().toInt(&ok);
    if (!ok)
        return;
    QSqlQuery q = runQuery(QStringLiteral("select userid, username, EADD, EEDIT, EVIEW, EDELETE, RPRINT, Discount, "
                                          "DLOCK, Active from usermaster where Userid = ?"),
                           {id});
    if (!q.next())
        return;
    txtUserid->setText(q.value(0).toString());
    txtUserName->setText(q.value(1).toString());
    txtPassword->clear();
    QCheckBox* boxes[] = {chkAdd, chkEdit, chkView, chkDelete, chkRePrint, chkdis, chkDLock, chkActive};
    for (int i = 0; i < 8; ++i)
        boxes[i]->setChecked(q.value(2 + i).toString() == QLatin1String("Y"));
    txtUserid->setFocus();
}

bool frmUserMaster::cmdSave_Click()
{
    if (txtUserName->text().isEmpty()) {
        msgInfo(QStringLiteral(" Enter User Name"));
        return false;
    }
    bool ok = false;
    const int id = txtUserid->text().trimmed().toInt(&ok);
    if (!ok) {
        msgError(QStringLiteral("Please Enter Valid User ID"));
        return false;
    }
    // The built-in administrator's row is kept by the installer, not by this window.
    if (id == 999) {
        msgInfo(QStringLiteral("Access Denied"));
        return false;
    }
    const bool saved = runSave([&] {
        QString hash;
        if (txtPassword->text().isEmpty()) {
            const QVariant stored = queryValue(gConn(), QStringLiteral("select password from usermaster where userid = ?"), {id});
            hash = stored.isValid() ? stored.toString() : hashPassword(QString());
        } else {
            hash = hashPassword(txtPassword->text());
        }
        callProcedure(QStringLiteral("sp_InsertUserMaster"),
                      {{QStringLiteral("@Userid"), id},
                       {QStringLiteral("@UserName"), txtUserName->text()},
                       {QStringLiteral("@Password"), hash},
                       {QStringLiteral("@EAdd"), yesNo(chkAdd)},
                       {QStringLiteral("@EEdit"), yesNo(chkEdit)},
                       {QStringLiteral("@EView"), yesNo(chkView)},
                       {QStringLiteral("@EDelete"), yesNo(chkDelete)},
                       {QStringLiteral("@RPrint"), yesNo(chkRePrint)},
                       {QStringLiteral("@Active"), yesNo(chkActive)},
                       {QStringLiteral("@Processby"), gUserId.toInt()},
                       {QStringLiteral("@Discount"), yesNo(chkdis)},
                       {QStringLiteral("@DLock"), yesNo(chkDLock)}});
    });
    if (!saved)
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    ClearForm();
    txtUserid->setFocus();
    return true;
}

void frmUserMaster::cmdCancel_Click()
{
    ClearForm();
    txtUserid->setFocus();
}

void frmUserMaster::cmdPrint_Click()
{
    ShowPrintDialog(msfView);
}

void frmUserMaster::cmdExcel_Click() { ExportGridToExcel(msfView); }

void frmUserMaster::cmdExit_Click() { close(); }

} // namespace vx::shell
