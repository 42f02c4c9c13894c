#pragma once
// Reference rows the installer seeds. Each step inserts only what is missing; MenuHead and the
// Version key are rewritten on every run, and so is the permission of the keys that only user 999
// may change.
#include <QSqlDatabase>
#include <QString>

namespace vx::install {

// Every seed step and data fix-up, in order, on the school database, in one transaction: a
// failure leaves the rows as they were. smsHead (the settings file's prefix) heads the SMS
// templates that are inserted.
void SeedReferenceData(QSqlDatabase db, const QString& smsHead);

// The version written to the settings key Version (major.minor.revision).
QString installerVersion();

// Settings catalogue: the counters, then every other key; Version is deleted and inserted anew.
void SeedAccessControl(QSqlDatabase db);
// Inserts the settings row when no row has that key (in any letter case).
void AddAccessControlKey(QSqlDatabase db, const QString& accessId, const QString& accessName,
                         const QString& accessType, const QString& value, const QString& permission);

// MenuHead is emptied and filled with the 26 menu heads.
void SeedMenuHeads(QSqlDatabase db);
void AddMenuHead(QSqlDatabase db, const QString& menuId, const QString& menuName, int dispNo, const QString& headId);
// The SMS templates, also per class; a template that cannot be inserted is skipped. Runs inside
// a transaction (a savepoint undoes a refused template).
void SeedSmsTemplates(QSqlDatabase db, const QString& smsHead);

// The 24 account groups (only into an empty table) and the ten reserved accounts.
void SeedAccountGroups(QSqlDatabase db);
// The five placement levels, seven week days and six salary heads, each only into an empty table.
void SeedPlacementLevels(QSqlDatabase db);
void SeedWeekDays(QSqlDatabase db);
void SeedSalaryHeads(QSqlDatabase db);
// The 373 caste rows, only into an empty Castemaster.
void SeedCommunities(QSqlDatabase db);
// Calendar days from the latest study-year start to the latest end, and one Absent column per
// attendance period.
void FillDateMaster(QSqlDatabase db);
// The primary key of BookStock and the named unique key on StudentDetail.StudentNo.
void EnsureKeyConstraints(QSqlDatabase db);

// The built-in users 999 "ADMINISTRATOR" and 1 "Admin", created only when missing.
void SeedDefaultUsers(QSqlDatabase db);

// Passwords of the built-in users: VexaroEduInstall.ini in the program folder, keys
// AdminPassword (user 999) and UserPassword (user 1); defaults kwbeto and qorvu.
QString builtInPassword(int userId);

} // namespace vx::install
