#pragma once
// The settings and counters table AccessControl (keys match without regard to case).
#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QString>

namespace vx {

// The value of a key, or defaultValue when no row has it (a NULL value reads as empty text).
QString GetAccessSetting(const QString& accessId, const QString& defaultValue);
// The values of several keys read in one statement, as GetAccessSetting reads each one: the
// value of every key found, under the key as given (a NULL value as empty text); a key without a
// row is left out, so value(key, default) gives what GetAccessSetting would.
QHash<QString, QString> GetAccessSettings(const QStringList& accessIds);
// The start-up's read ahead: on the thread that opens the main connection ahead (Connection.h),
// reads the keys over that connection, for the first GetAccessSettings of the same keys to take
// instead of reading them again. Nothing is kept when the read fails.
void readAccessSettingsAhead(const QSqlDatabase& db, const QStringList& accessIds);
// Overwrites the value of every row of the key; a missing key changes nothing.
void SetAccessSetting(const QString& accessId, const QString& newValue);
// Overwrites the name and value of the key (the settings editor's save); a name over 60 or a value
// over 100 characters is refused ("Value can hold at most 100 characters").
void UpdateAccessSetting(const QString& accessId, const QString& accessName, const QString& newValue);

// True for the keys whose values are passwords: their saves never reach the statement log.
bool isSecretSetting(const QString& accessId);

// Draws the next number of a counter inside the caller's transaction: the stored value plus
// one is written back in one statement whose row lock holds until commit, so two workstations
// never draw the same number. With logStatements (the caller's NetSave) the update goes to the
// statement log in the same transaction. A missing or non-numeric counter throws DbError.
// count > 1 draws that many numbers at once and returns the first; the others follow it.
qint64 drawCounter(QSqlDatabase db, const QString& accessId, bool logStatements, qint64 count = 1);
// A count where the log flag belongs does not compile.
qint64 drawCounter(QSqlDatabase db, const QString& accessId, int count) = delete;
qint64 drawCounter(QSqlDatabase db, const QString& accessId, qint64 count) = delete;

// The update drawCounter runs and logs; values: the count, then the key.
QString counterDrawSql();
// The same update adding what the SQL expression count gives (a statement's own count of the
// rows it numbers); value: the key.
QString counterDrawSql(QStringView count);
// Throws drawCounter's refusal when the counter is missing or holds no number.
void checkCounter(QSqlDatabase db, const QString& accessId);

// The transaction reference for a drawn TranRefno number: with the caller's NetSave on, the
// workstation tag goes in front of it (transactionReferencePrefix).
QString transactionReference(qint64 number, bool netSave);
QString transactionReferencePrefix(bool netSave);

} // namespace vx
