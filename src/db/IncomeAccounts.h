#pragma once
// The income accounts that masters name or make (fee heads, buses, rooms, activities): found by
// name, or made in group 20 under the next number of the Accountid counter.
#include <QSqlDatabase>
#include <QString>

namespace vx {

// The id of the account of that name (letter case and trailing blanks ignored; the lowest id of
// two), or an empty text.
QString accountIdNamed(QSqlDatabase db, const QString& name);
// The id a new account would get: the Accountid counter plus one (shown only, not drawn).
QString nextAccountId(QSqlDatabase db);
// accountIdNamed, else nextAccountId.
QString proposedAccountId(QSqlDatabase db, const QString& name);

// Inside the caller's transaction: a new account of that name in group 20 under a drawn
// Accountid; logged with the caller's statement log.
QString newAccount(QSqlDatabase db, const QString& name, bool logStatements);
// Inside the caller's transaction: the account of that name, else a new one. AccountMaster is
// locked first, so two saves naming one new account make it once.
QString accountForName(QSqlDatabase db, const QString& name, bool logStatements);

} // namespace vx
