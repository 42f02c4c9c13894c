/*
 * Tells where the program's files lie, ends the process and names the workstation, with the folder
 * override and the end hook kept in function-local statics that the setters replace.
 */
#include "core/Program.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <cstdlib>

namespace vx {

namespace {
QString& folderOverride()
{
    static QString folder;
    return folder;
}
std::function<void(int)>& endHook()
{
    static std::function<void(int)> hook;
    return hook;
}
} // namespace

QString programFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder) { folderOverride() = folder; }

void endProgram(int code)
{
    // A hook is expected to throw; if it returns, std::exit still ends the process, as
    // [[noreturn]] demands.
    if (endHook())
        endHook()(code);
    std::exit(code);
}

void setEndProgramHook(std::function<void(int)> hook) { endHook() = std::move(hook); }

QString workstationTag()
{
    const QString node = qEnvironmentVariable("node-id");
    return node.right(2);
}

} // namespace vx
