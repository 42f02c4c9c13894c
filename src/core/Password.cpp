#include "core/Password.h"

#include "core/CoreModule.h"

namespace vx {

// libsodium is reached through the core module, loaded on first use
QString hashPassword(const QString& plain) { return coreModule().hashPassword(plain); }

bool verifyPassword(const QString& storedHash, const QString& plain)
{
    return coreModule().verifyPassword(storedHash, plain);
}

} // namespace vx
