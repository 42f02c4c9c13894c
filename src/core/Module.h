#pragma once
// Modules of the program's own: shared libraries beside the program holding the code that uses
// libraries its first windows do not need (printing, spreadsheets, bar codes, password hashes),
// so the program starts without loading them. Each is loaded on first use and stays loaded.
#include <QString>
#include <stdexcept>

namespace vx {

// A module that cannot be loaded: missing, damaged, or of another version of the program.
class ModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bumped whenever an entry table of a module changes.
inline constexpr int kModuleVersion = 1;

// The folder the modules are loaded from: the running program's own, unless set (tests and
// benchmarks name the build's program folder; empty restores the program's own).
QString moduleFolder();
void setModuleFolder(const QString& folder);

// The file of the module called name ("vxcorelibs": libvxcorelibs.so) in folder.
QString moduleFile(const QString& folder, const QString& name);

// The entry table the module called name returns from its vx_module_entries(), loaded from
// moduleFolder() on the first call. Throws ModuleError, naming the file and what failed, when it
// cannot be loaded or its version is not kModuleVersion. Each table starts with its version.
const void* moduleEntries(const QString& name);

// The same from a folder of the caller's choice, loading the module there (never cached).
const void* loadModuleEntries(const QString& folder, const QString& name);

// True once moduleEntries(name) has loaded the module in this process.
bool moduleLoaded(const QString& name);

} // namespace vx
