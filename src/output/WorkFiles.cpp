/*
 * Decides where the programs keep a user's files, writes them in one step and hands them to the
 * desktop. Both folder functions try to create their folder on each call, so callers can join a
 * file name straight away. The opener hook is shared by the whole process; while it is empty,
 * openWrittenFile goes to QDesktopServices.
 */
#include "output/WorkFiles.h"

#include "ui/Messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace vx {

namespace {

const QString kSuiteFolder = QStringLiteral("VexaroEdu");

std::function<bool(const QString&)>& openerHook()
{
    // A static inside the function is ready at first use, even from another file's static
    // initialiser.
    static std::function<bool(const QString&)> hook;
    return hook;
}

} // namespace

QString userWorkFolder()
{
    // not the application's own cache folder: VexaroPrint must find what VexaroEdu wrote
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // The temporary folder is common to all users, so the user name in the fallback keeps them
    // apart.
    folder = folder.isEmpty() ? QDir::tempPath() + QStringLiteral("/VexaroEdu-") + qEnvironmentVariable("USER")
                              : folder + QLatin1Char('/') + kSuiteFolder;
    QDir().mkpath(folder);
    return folder;
}

QString userDocumentFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    const QString folder = base + QLatin1Char('/') + kSuiteFolder;
    QDir().mkpath(folder);
    return folder;
}

bool replaceFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile out(path);
    // The first step that fails ends the chain, so commit runs only after every byte was taken.
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    if (error)
        *error = out.errorString();
    out.cancelWriting();
    return false;
}

bool openWrittenFile(const QString& path, const QString& what)
{
    const bool opened = openerHook() ? openerHook()(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!opened)
        msgInfo(QStringLiteral("%1 could not be opened. It was written to %2").arg(what, QDir::toNativeSeparators(path)));
    return opened;
}

void setFileOpener(std::function<bool(const QString&)> opener) { openerHook() = std::move(opener); }

} // namespace vx
