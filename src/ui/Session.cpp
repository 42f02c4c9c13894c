/*
 * Runs the database work of the windows and turns its exceptions into a message and a bool.
 * runSave opens the connection, then runs the body as a transaction inside runShowingErrors;
 * runDelete goes through runShowingErrors twice, for the right and for the body. After a lost
 * connection the failure is shown before a reconnect is tried, and the body is not repeated, so
 * the user has to start the action again.
 */
#include "ui/Session.h"
#include "core/Program.h"
#include "db/Connection.h"
#include "db/Rights.h"
#include "db/Sql.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QWindow>
#include <algorithm>

namespace vx {

namespace {
// The wait cursor while a lost server is tried again, over the program's windows: with none on
// screen (the start-up) there is nothing to show it over.
class WaitCursor {
public:
    // The answer is kept in m_set so that the destructor pops exactly what was pushed, even when
    // windows appear or close in between: Qt stacks override cursors.
    WaitCursor()
        : m_set(std::ranges::any_of(QGuiApplication::topLevelWindows(), [](QWindow* w) { return w->isVisible(); }))
    {
        if (m_set)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_set)
            QApplication::restoreOverrideCursor();
    }
    // A copy would pop the cursor a second time.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_set;
};
} // namespace

void ReadSettingsFile()
{
    if (!readMainSettings()) {
        msgError(QStringLiteral("The Installation is not Proper"));
        endProgram(1);
    }
}

QString failureMessage(const DbError& e)
{
    if (!e.connectionLost())
        return e.message();
    QString head;
    switch (e.saved()) {
    case DbError::Saved::Nothing:
        head = QStringLiteral("The database server is not reachable: nothing was saved.\r\n"
                              "Try again when the server is back.");
        break;
    case DbError::Saved::Maybe:
        head = QStringLiteral("The connection was lost while saving: check whether it was saved.");
        break;
    case DbError::Saved::Unknown:
        head = QStringLiteral("The connection to the database server was lost.\r\nTry again when the server is back.");
        break;
    }
    return head + QStringLiteral("\r\n") + e.message();
}

bool OpenConnection()
{
    try {
        // Declared inside the try block, so it is destroyed before the handler shows its message
        // and the message box gets the normal cursor.
        WaitCursor wait;
        openMainConnection();
        return true;
    } catch (const DbError& e) {
        msgError(failureMessage(e));
        // only a first connection ends the program; a lost one leaves the window as it is
        if (!e.statementError() && !e.connectionLost())
            endProgram(1);
    }
    return false;
}

bool runSave(const std::function<void()>& body)
{
    if (!OpenConnection())
        return false;
    return runShowingErrors([&] { runInTransaction(gConn(), body); });
}

bool runShowingErrors(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const DbError& e) {
        msgError(failureMessage(e));
        if (e.connectionLost()) {
            WaitCursor wait;
            reopenLostConnections();
        }
    } catch (const std::exception& e) {
        msgError(QString::fromUtf8(e.what()));
    }
    return false;
}

bool runDelete(const std::function<void()>& body)
{
    // The order of the two tests matters: a failed right check is shown and ends here, before the
    // question is asked.
    if (!runShowingErrors(requireDeleteRight) || !askToDelete())
        return false;
    return runShowingErrors(body);
}

} // namespace vx
