/*
 * Asks for a user name and password in a modal window and checks them against the usermaster
 * table. signIn fills the global user id, name and rights and sets gAuthenticated;
 * runLoginMadeAhead lets the program go on only if the dialog was accepted and that flag is set.
 * Window and user names can both be prepared early: makeAhead builds the window without touching
 * the database, and readLoginUsersAhead leaves the names in a store guarded by a mutex, from which
 * loadUsers takes them once.
 */
#include "shell/frmLogin.h"
#include "db/RowFragments.h"

#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "core/Globals.h"
#include "ui/Messages.h"
#include "core/Module.h"
#include "core/Password.h"
#include "core/Program.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "ui/Styling.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <mutex>
#include <optional>

namespace vx::shell {

namespace {
// A failed signIn does not touch this flag, so an earlier sign-in stays in force until
// setUserAuthenticated(false).
bool gAuthenticated = false;

// A right column: granted unless it holds exactly "N".
bool notN(const QVariant& v) { return v.toString() != QLatin1String("N"); }
} // namespace

bool userAuthenticated() { return gAuthenticated; }
void setUserAuthenticated(bool on) { gAuthenticated = on; }

bool isAuthenticatedAdministrator()
{
    // The id alone is not enough, since gUserId can be set without any log-in; the flag shows that
    // a password was checked.
    return gAuthenticated && gUserId == QLatin1String("999");
}

bool signIn(const QString& userName, const QString& password)
{
    QSqlQuery q = runQuery(QStringLiteral("select userid, username, password, Active, EADD, EEDIT, EVIEW, EDELETE, "
                                          "RPRINT, Discount, DLOCK from usermaster where username = ? order by userid"),
                           {userName});
    // Several rows may share a name. They are tried in the order of userid, and the first one that
    // is not inactive and whose password fits wins; an inactive row or a wrong password only moves
    // on to the next.
    while (nextRow(q)) {
        // Both "N" and "n" refuse the row, while a null or empty mark lets it through.
        if (q.value(3).toString().compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
            continue;
        if (!verifyPassword(q.value(2).toString(), password))
            continue;
        // The globals are written only after the password has fitted, so a refused attempt leaves
        // the user and rights of the run unchanged.
        gUserId = q.value(0).toString();
        gUserName = q.value(1).toString();
        gCanAdd = notN(q.value(4));
        gCanEdit = notN(q.value(5));
        gCanView = notN(q.value(6));
        gCanDelete = notN(q.value(7));
        gCanPrint = notN(q.value(8));
        gCanDiscount = notN(q.value(9));
        // This right works the other way round from those above: it must hold exactly "Y". A null
        // here denies, whereas a null in EADD grants.
        gCanLockDates = q.value(10).toString() == QLatin1String("Y");
        gAuthenticated = true;
        return true;
    }
    return false;
}

namespace {
// read at start-up on the new session: the active mark compared on text
QString loginUsersSql()
{
    // User 999 is only left out of the list. signIn makes no such exception and the name box is
    // editable, so that user can still sign in by typing the name.
    return QStringLiteral("select userName from UserMaster where Userid <> 999 and ") + activeRowOnText()
         + QStringLiteral(" order by userid");
}

// The lock covers both other fields, as the names may be stored on one thread and taken on
// another. The clock counts only while names holds a list.
struct UsersReadAhead {
    std::mutex lock;
    std::optional<QStringList> names;
    QElapsedTimer since;
};

UsersReadAhead& usersReadAhead()
{
    // Made on the first call; C++ guarantees that two threads calling at once still get one
    // object.
    static UsersReadAhead kept;
    return kept;
}

// The names read ahead, once, when read within two seconds and not empty.
std::optional<QStringList> takeUsersReadAhead()
{
    UsersReadAhead& kept = usersReadAhead();
    const std::lock_guard<std::mutex> hold(kept.lock);
    // Taking and emptying happen in one step under the lock, so a second log-in window finds
    // nothing here and asks the database.
    std::optional<QStringList> names = std::exchange(kept.names, std::nullopt);
    // A list 1500 ms old is used, one of 2500 ms is dropped. An empty list is dropped as well, so
    // loadUsers asks the database once more before it reports that there is no user.
    if (names && (names->isEmpty() || kept.since.hasExpired(2000)))
        names.reset();
    return names;
}

QStringList userNamesOf(QSqlQuery& q)
{
    QStringList names;
    while (nextRow(q))
        names << q.value(0).toString();
    return names;
}
} // namespace

QStringList loginUserNames()
{
    QSqlQuery q = runQuery(loginUsersSql());
    return userNamesOf(q);
}

void readLoginUsersAhead(const QSqlDatabase& db)
{
    // Qt allows a connection to be used only on the thread that opened it, so the query is bound
    // to db and not to the shared connection.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A failure is silent because nothing is lost by it: the store gets no new list, and loadUsers
    // falls back to its own query.
    if (!q.exec(loginUsersSql()))
        return;
    QStringList names;
    try {
        names = userNamesOf(q);
    } catch (const DbError&) {
        return;
    }
    // The lock is taken only after the rows are read, so a log-in window looking into the store
    // does not wait for the database.
    UsersReadAhead& kept = usersReadAhead();
    const std::lock_guard<std::mutex> hold(kept.lock);
    kept.names = std::move(names);
    kept.since.start();
}

frmLogin::frmLogin(QWidget* parent)
    : frmLogin(WithoutUsers{}, parent)
{
    loadUsers();
}

frmLogin::frmLogin(WithoutUsers, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("User Login Entry"));

    auto* title = new QLabel(QStringLiteral("User Login"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    auto* lblName = new QLabel(QStringLiteral("User Name"), this);
    lblName->setObjectName(QStringLiteral("lblUserName"));
    auto* lblPassword = new QLabel(QStringLiteral("Password"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));

    cbouserName = new QComboBox(this);
    cbouserName->setObjectName(QStringLiteral("cbouserName"));
    cbouserName->setEditable(true);
    cbouserName->setInsertPolicy(QComboBox::NoInsert);
    txtpassword = new QLineEdit(this);
    txtpassword->setObjectName(QStringLiteral("txtpassword"));
    txtpassword->setEchoMode(QLineEdit::Password);
    cmdok = new QPushButton(QStringLiteral("&Login"), this);
    cmdok->setObjectName(QStringLiteral("cmdok"));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // In a dialog Qt makes push buttons auto-default, and Enter in a text box would then press
    // one. Here Enter must only move on, as keyPressEvent does it.
    for (QPushButton* b : {cmdok, cmdExit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(title, 0, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(lblName, 1, 0);
    grid->addWidget(cbouserName, 1, 1);
    grid->addWidget(lblPassword, 2, 0);
    grid->addWidget(txtpassword, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdok);
    buttons->addWidget(cmdExit);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // This order is also the path of the Enter key, since focusNextChild follows it.
    setTabOrder(cbouserName, txtpassword);
    setTabOrder(txtpassword, cmdok);
    setTabOrder(cmdok, cmdExit);

    connect(cmdok, &QPushButton::clicked, this, &frmLogin::cmdok_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmLogin::cmdExit_Click);

    ApplyFormStyle(this, StyleButtons | StyleCheckBoxes | StyleCombos | StyleGrids | StyleOptionButtons);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, cbouserName);
}

std::unique_ptr<frmLogin> frmLogin::makeAhead()
{
    // Built with new because the constructor is protected, and std::make_unique could not reach
    // it.
    std::unique_ptr<frmLogin> login(new frmLogin(WithoutUsers{}, nullptr));
    // its style, layout and X window made now leave only the showing for later
    login->ensurePolished();
    login->layout()->activate();
    login->create();
    return login;
}

void frmLogin::loadUsers()
{
    const std::optional<QStringList> ahead = takeUsersReadAhead();
    const QStringList names = ahead ? *ahead : loginUserNames();
    // Neither source gave a name, so there is nobody to offer and the program ends with code 1.
    if (names.isEmpty()) {
        msgInfo(QStringLiteral("No User Available"));
        endProgram(1);
    }
    FillComboItems(cbouserName, names);
    txtpassword->clear();
}

void frmLogin::cmdok_Click()
{
    bool ok = false;
    try {
        ok = signIn(cbouserName->currentText(), txtpassword->text());
    } catch (const DbError& e) {
        // The window stays open after an error, so the user can try again.
        msgError(failureMessage(e));
        return;
    } catch (const ModuleError& e) {
        // the password check's module could not be loaded
        msgError(QString::fromStdString(e.what()));
        return;
    }
    if (!ok) {
        // Unknown name, inactive user and wrong password all end here with the same message.
        msgInfo(QStringLiteral("Invalid UserName or Password"));
        cbouserName->setFocus();
        return;
    }
    accept();
}

void frmLogin::cmdExit_Click() { endProgram(0); }

// A white window behind its controls, painted here: a style sheet would cost the first window of
// the start-up its parsing and a style of its own, and a palette would pass on to the controls.
void frmLogin::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::white);
}

void frmLogin::keyPressEvent(QKeyEvent* event)
{
    // Enter moves to the next control; the window has no close key.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    // QDialog would answer Escape with reject(); the key is swallowed before it gets there.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// QDialog also sends a close request from the window system through reject(), so the empty body
// keeps the window open in that case too.
void frmLogin::reject()
{
    // Only a log-in or Exit leaves the window.
}

void runLogin() { runLoginMadeAhead(nullptr); }

void runLoginMadeAhead(std::unique_ptr<frmLogin> madeAhead)
{
    std::unique_ptr<frmLogin> login = std::move(madeAhead);
    // The names are loaded now and not in makeAhead, because only now is the connection needed for
    // them open. A window made here loads them in its constructor.
    if (login)
        login->loadUsers();
    else
        login = std::make_unique<frmLogin>();
    const int result = execModal(login.get());
    // Being accepted is not enough by itself; the flag set by signIn must be there too.
    if (result != QDialog::Accepted || !gAuthenticated)
        endProgram(0);
}

} // namespace vx::shell
