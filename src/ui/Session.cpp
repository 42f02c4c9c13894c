#include "ui/Session.h"
#include "core/Program.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "ui/Messages.h"

namespace vx {

void ReadSettingsFile()
{
    if (!readMainSettings()) {
        msgError(QStringLiteral("The Installation is not Proper"));
        endProgram(1);
    }
}

bool OpenConnection()
{
    try {
        openMainConnection();
        return true;
    } catch (const DbError& e) {
        msgError(e.message());
        if (!e.statementError())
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
        msgError(e.message());
    } catch (const std::exception& e) {
        msgError(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace vx
