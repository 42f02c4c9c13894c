#pragma once
// The income accounts that masters name or make (fee heads, buses, rooms, activities): found by
// name, or made under the next number of the Accountid counter. The one finder and the one
// maker of them.
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::school {

// The id of the account of that name (letter case and blanks around it ignored; the lowest id
// of two), or an empty text.
QString accountIdNamed(QSqlDatabase db, const QString& name);
// The id a new account would get: the Accountid counter plus one (shown only, not drawn).
QString nextAccountId(QSqlDatabase db);
// accountIdNamed, else nextAccountId.
QString proposedAccountId(QSqlDatabase db, const QString& name);

// What a new account records besides its name: its group, InTB, and what the fee heads also
// record (the user and the time of the change; left empty those stay NULL). The bus, room and
// activity accounts are kept in the trial balance: their receipts are cash in hand, so the day
// book and the year's carry-forward must see them as the cash ledger does.
struct NewAccount {
    int group = 20;
    bool inTrialBalance = true;
    std::optional<int> userId;
};

// Inside the caller's transaction: a new account under a drawn Accountid; logged with the
// caller's statement log.
QString newAccount(QSqlDatabase db, const QString& name, bool logStatements, const NewAccount& account = {});
// Inside the caller's transaction: the account of that name, else a new one. AccountMaster is
// locked first, so two saves naming one new account make it once.
QString accountForName(QSqlDatabase db, const QString& name, bool logStatements,
                       const NewAccount& account = {});

} // namespace vx::school
