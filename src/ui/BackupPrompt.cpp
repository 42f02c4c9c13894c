/*
 * Dumps the database, once confirmed, to a file named from the current date, and wraps the dump's
 * busy signal so that the wait cursor encloses the caller's hook.
 */
#include "ui/BackupPrompt.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDate>

namespace vx {

bool askToBackUp()
{
    return msgAsk(QStringLiteral("Make Back Up?"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void BackupDatabase(int answer)
{
    if (answer != 6 && !askToBackUp())
        return;
    dumpDatabaseTo(backupFileName(QDate::currentDate()));
    msgInfo(QStringLiteral("Backup Completed"));
}

void setBusyPointerHook(std::function<void(bool busy)> hook)
{
    // An empty hook drops the wait cursor too; wrapped, it would throw std::bad_function_call when
    // called.
    if (!hook) {
        setDumpBusyHook({});
        return;
    }
    setDumpBusyHook([hook = std::move(hook)](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        hook(busy);
        if (!busy)
            QApplication::restoreOverrideCursor();
    });
}

} // namespace vx
