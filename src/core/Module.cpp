/*
 * Loads the program's shared libraries on demand and hands out the entry table each one exports.
 * moduleEntries keeps one table per name behind a mutex, loadModuleEntries does the actual loading
 * and checks, and coreModule gives the core table its type.
 */
#include "core/Module.h"
#include "core/CoreModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>

namespace vx {

namespace {

QString& moduleFolderOverride()
{
    static QString folder;
    return folder;
}

struct Loaded {
    QMutex mutex;
    QHash<QString, const void*> entries;
};

Loaded& loaded()
{
    static Loaded state;
    return state;
}

using EntriesFunction = const void* (*)();

} // namespace

QString moduleFolder()
{
    return moduleFolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : moduleFolderOverride();
}

void setModuleFolder(const QString& folder) { moduleFolderOverride() = folder; }

QString moduleFile(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(QStringLiteral("lib%1.so").arg(name));
}

const void* loadModuleEntries(const QString& folder, const QString& name)
{
    const QString file = moduleFile(folder, name);
    // Builds the exception without throwing it, so each check below reads as a throw with its own
    // reason.
    const auto fail = [&](const QString& why) {
        return ModuleError(QStringLiteral("The program file %1 cannot be used (%2). Install the program again.")
                               .arg(QDir::toNativeSeparators(file), why)
                               .toStdString());
    };
    if (!QFileInfo::exists(file))
        throw fail(QStringLiteral("it is missing"));
    // never unloaded: the process keeps the module to its end
    QLibrary library(file);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        throw fail(library.errorString());
    const auto entries = reinterpret_cast<EntriesFunction>(library.resolve("vx_module_entries"));
    if (!entries)
        throw fail(QStringLiteral("it has no entries"));
    const void* table = entries();
    // Only the leading int is read before the version is known to match, so the version must stay
    // the first field of every table.
    if (!table || *static_cast<const int*>(table) != kModuleVersion)
        throw fail(QStringLiteral("it belongs to another version of the program"));
    return table;
}

const void* moduleEntries(const QString& name)
{
    Loaded& state = loaded();
    // Held during the load as well, so two threads asking for the same module cannot both load it.
    const QMutexLocker lock(&state.mutex);
    if (const auto it = state.entries.constFind(name); it != state.entries.constEnd())
        return *it;
    // A throw here leaves nothing stored, so the next call tries again. Once stored, the table is
    // found by name alone, and a later setModuleFolder does not affect it.
    const void* table = loadModuleEntries(moduleFolder(), name);
    state.entries.insert(name, table);
    return table;
}

bool moduleLoaded(const QString& name)
{
    Loaded& state = loaded();
    const QMutexLocker lock(&state.mutex);
    return state.entries.contains(name);
}

} // namespace vx

namespace vx {

const CoreModuleEntries& coreModule()
{
    // The compiler cannot check this cast. It relies on the module having been built with the same
    // CoreModuleEntries layout, which the version number vouches for.
    return *static_cast<const CoreModuleEntries*>(moduleEntries(QString::fromLatin1(kCoreModule)));
}

} // namespace vx
