#pragma once
// The entries of the core module (libvxcorelibs.so, built from core/loaded): password hashes with
// libsodium and Code 128 bars with libzint, loaded on first use (core/Module.h).
#include <QList>
#include <QString>

namespace vx {

struct CoreModuleEntries {
    int version; // kModuleVersion
    QString (*hashPassword)(const QString& plain);
    bool (*verifyPassword)(const QString& storedHash, const QString& plain);
    // The widths in modules of the bars and spaces libzint encodes for ASCII text, a bar first;
    // empty when libzint refuses it.
    QList<int> (*code128Widths)(const QByteArray& text);
};

inline constexpr char kCoreModule[] = "vxcorelibs";

// The module's entries, loaded on first use; throws ModuleError when it cannot be.
const CoreModuleEntries& coreModule();

} // namespace vx
