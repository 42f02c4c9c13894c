#pragma once
// Reference rows the installer seeds. Each step inserts only what is missing.
#include <QSqlDatabase>
#include <QString>

namespace vx::install {

// Every seed step, in order, on the school database.
void SeedReferenceData(QSqlDatabase db);

// The built-in users 999 "ADMINISTRATOR" and 1 "Admin", created only when missing.
void SeedDefaultUsers(QSqlDatabase db);

// Passwords of the built-in users: VexaroEduInstall.ini in the program folder, keys
// AdminPassword (user 999) and UserPassword (user 1); defaults kwbeto and qorvu.
QString builtInPassword(int userId);

} // namespace vx::install
