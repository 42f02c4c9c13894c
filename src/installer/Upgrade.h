#pragma once
// Upgrade of an existing school database to the current schema, by comparison with a freshly
// created one.
#include <QString>

namespace vx::install {

class Installation;

// Brings the school database (mainDb) up to the schema of the comparison database (newDb).
// On entry the installer connection is open on the comparison database; it is left open on the
// school database. A statement the server refuses throws DbError; the changes before it stay.
void UpgradeDatabaseSchema(Installation& inst, const QString& mainDb, const QString& newDb);

// Drops old key constraints of the school database before a second or later upgrade.
// On entry the installer connection is open on the school database.
void CleanUpOldConstraints(Installation& inst);

} // namespace vx::install
