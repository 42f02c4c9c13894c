/*
 * Gives the administrator a box for typing SQL, with one button that shows a result in a grid and
 * another that executes the text and reports the affected rows. create tests who is signed in
 * before it builds the window, and the two statement handlers repeat that test at each click,
 * doing nothing when it fails or the box is empty. Errors reach a message box on both paths but
 * arrive differently: as a DbError from the grid filler, and as a false return from QSqlQuery.
 */
#include "shell/frmhelp.h"
#include "db/Connection.h"

#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "core/Globals.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "db/Sql.h"
#include "ui/Styling.h"
#include "shell/frmLogin.h"
#include "ui/Session.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace vx::shell {

frmhelp::frmhelp(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmhelp"));
    setWindowTitle(QStringLiteral("Help"));

    fraQueryExecute = new QFrame(this);
    fraQueryExecute->setObjectName(QStringLiteral("fraQueryExecute"));
    fraQueryExecute->setVisible(false);
    txtQuery = new QPlainTextEdit(fraQueryExecute);
    txtQuery->setObjectName(QStringLiteral("txtQuery"));
    msfQuery = new Grid(fraQueryExecute);
    msfQuery->setObjectName(QStringLiteral("msfQuery"));
    cmdView = makeButton(fraQueryExecute, "cmdView", "View");
    cmdExecute = makeButton(fraQueryExecute, "cmdExecute", "Execute");
    cmdExit = makeButton(fraQueryExecute, "cmdExit", "E&xit");

    auto* inner = new QVBoxLayout(fraQueryExecute);
    inner->addWidget(txtQuery);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdView, cmdExecute, cmdExit})
        buttons->addWidget(b);
    buttons->addStretch();
    inner->addLayout(buttons);
    inner->addWidget(msfQuery, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(fraQueryExecute);

    connect(cmdView, &QPushButton::clicked, this, &frmhelp::cmdView_Click);
    connect(cmdExecute, &QPushButton::clicked, this, &frmhelp::cmdExecute_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmhelp::cmdExit_Click);

    ApplyFormStyle(this);
    fraQueryExecute->setVisible(true);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, txtQuery);
    // The box holds several lines, so Enter has to stay with it to start a new one.
    handler->keepEnterKey(txtQuery);
    resize(760, 520);
}

// Callers must be ready for nullptr, which comes back after the message; otherwise the new window
// belongs to parent.
QWidget* frmhelp::create(QWidget* parent)
{
    // Checked again here: the menu entry alone is not a guard.
    if (!isAuthenticatedAdministrator()) {
        msgInfo(QStringLiteral("Access Denied"));
        return nullptr;
    }
    return new frmhelp(parent);
}

void frmhelp::cmdView_Click()
{
    const QString text = txtQuery->toPlainText();
    if (text.isEmpty() || !isAuthenticatedAdministrator())
        return;
    try {
        FillGridFromSql(msfQuery, text, {}, 350, -1, 0, false);
    } catch (const DbError& e) {
        msgError(failureMessage(e));
    }
}

void frmhelp::cmdExecute_Click()
{
    const QString text = txtQuery->toPlainText();
    if (text.isEmpty() || !isAuthenticatedAdministrator())
        return;
    // Sent as typed, unprepared, outside the statement log.
    QSqlQuery q(gConn());
    // exec reports a failure by returning false and does not throw, so the error is built from the
    // query here.
    if (!q.exec(text)) {
        msgError(DbError::from(q).message());
        return;
    }
    // Three changed rows give "Query Updated Row Affected- 3"; the count is -1 when the driver
    // cannot tell.
    msgInfo(QStringLiteral("Query Updated") + QStringLiteral(" Row Affected- ") + QString::number(q.numRowsAffected()));
}

void frmhelp::cmdExit_Click() { close(); }

} // namespace vx::shell
