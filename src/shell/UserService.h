#pragma once
// Saving a user of the application: a new user, or a change to an existing one. No widgets:
// refusals are DbErrors with the message to show.
#include <QString>
#include "school/SessionContext.h"
#include <QSqlDatabase>

namespace vx::shell {

struct UserInput {
    // An existing user keeps this id. A new user takes the id asked for here, or with 0 the
    // next free one; either is settled under a lock of the users table at save time.
    int id = 0;
    bool existing = false;
    QString name;
    // Clear text; empty keeps an existing user's stored password (a new user gets an empty one).
    QString password;
    bool add = false;
    bool edit = false;
    bool view = false;
    bool remove = false;
    bool reprint = false;
    bool discount = false;
    bool dateLock = false;
    bool active = false;
};

// The highest id + 1, never the built-in administrator's; outside a save only a proposal.
int nextFreeUserId(QSqlDatabase db);

// Saves the user in one transaction of the main connection, processed by the signed-in user,
// and gives the id it was saved under. Refusals: " Enter User Name", "User Name can hold at most
// 50 characters", "Access Denied" (the
// built-in administrator 999), "User ID Already Exists" (a new user over an existing id),
// "UserName Already Exists" (another user has the name).
int saveUser(QSqlDatabase db, const school::SessionContext& session, const UserInput& user);

// The two colours a user keeps for the windows.
enum class UserColor { Back, Font };

// Stores one of the user's window colours (the text LoadUserColors reads back); logged when the
// statement log is on.
void saveUserColor(QSqlDatabase db, const school::SessionContext& session, int userId, UserColor which, const QString& color);

} // namespace vx::shell
