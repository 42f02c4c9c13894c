#pragma once
// The log-in window and the signed-in user of this run.
#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx::shell {

// True once a user signed in through the log-in window in this run (not in the mode without
// log-in, where the program runs as user "1").
bool userAuthenticated();
void setUserAuthenticated(bool on);
// The built-in administrator (999), signed in with its password.
bool isAuthenticatedAdministrator();

// Checks a typed name and password: the user's row is read by the bound name, the password is
// verified against its stored hash, an inactive user (Active 'N') is refused. On success sets
// gUserId, gUserName and the right flags and returns true.
bool signIn(const QString& userName, const QString& password);

// The user names offered at log-in: active users other than the built-in administrator.
QStringList loginUserNames();
// Reads loginUserNames() on db, the start-up's connection on the thread that opened it, for the
// next log-in window shown within two seconds (else it reads them again).
void readLoginUsersAhead(const QSqlDatabase& db);

class frmLogin : public QDialog {
    Q_OBJECT
public:
    // Loads the user list; with no user to offer it shows "No User Available" and ends the program.
    explicit frmLogin(QWidget* parent = nullptr);
    // The window made, laid out and given its native window, without its user list: made while
    // the start-up's connection is still opening, shown by runLoginMadeAhead() once it is open.
    static std::unique_ptr<frmLogin> makeAhead();
    // Fills the name box with the users read ahead (readLoginUsersAhead), else loginUserNames();
    // with none it shows "No User Available" and ends the program.
    void loadUsers();

    QComboBox* cbouserName = nullptr;
    QLineEdit* txtpassword = nullptr;
    QPushButton* cmdok = nullptr;
    QPushButton* cmdExit = nullptr;

    void cmdok_Click();
    void cmdExit_Click();

protected:
    struct WithoutUsers {};
    frmLogin(WithoutUsers, QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override;
};

// Shows the log-in window modally; returns after a successful log-in. Exit (or a window closed
// without a log-in) ends the program.
void runLogin();
// The same with a window made ahead (frmLogin::makeAhead(), or made here when null); it reads
// its user list here.
void runLoginMadeAhead(std::unique_ptr<frmLogin> madeAhead);

} // namespace vx::shell
