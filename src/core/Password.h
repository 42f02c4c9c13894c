#pragma once
// User passwords are stored as salted slow hashes (Argon2id string form), never reversibly.
#include <QString>

namespace vx {

QString hashPassword(const QString& plain);
bool verifyPassword(const QString& storedHash, const QString& plain);

} // namespace vx
