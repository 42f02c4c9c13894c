/*
 * Stores users of the application and their window colours. saveUser refuses bad input first, then
 * hashes the password, and only then locks usermaster to settle the id and call the stored
 * procedure, so the lock is held briefly. nextFreeUserId serves both as a proposal outside a save
 * and, under that lock, as the final choice.
 */
#include "shell/UserService.h"
#include "core/Globals.h"
#include "core/Password.h"
#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/Procedure.h"
#include "db/Sql.h"
#include "db/TextLengths.h"
#include "school/SessionContext.h"

namespace vx::shell {

namespace {
// The query in nextFreeUserId and the per-user menus write 999 out as a number, so a change here
// must be made there too.
constexpr int kBuiltInAdministrator = 999;

QString flagYN(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

} // namespace

int nextFreeUserId(QSqlDatabase db)
{
    // Leaving 999 out keeps the administrator's row from pushing new ids to 1000. An empty table
    // gives 1, and gaps left by deleted users below the highest id are not filled.
    int next = queryValue(db, QStringLiteral("select coalesce(max(userid), 0) + 1 from usermaster "
                                                  "where userid <> 999"))
                   .toInt();
    // With 998 as the highest id the sum is 999, so 1000 is given; from then on the maximum is
    // already past it.
    if (next == kBuiltInAdministrator)
        next = kBuiltInAdministrator + 1;
    return next;
}

int saveUser(QSqlDatabase db, const school::SessionContext& session, const UserInput& user)
{
    if (user.name.isEmpty())
        throw DbError(QStringLiteral(" Enter User Name"));
    checkTextLengths({{QStringLiteral("User Name"), user.name, 50}}); // usermaster.username
    // The built-in administrator's row is kept by the installer, not by this save.
    if (user.id == kBuiltInAdministrator)
        throw DbError(QStringLiteral("Access Denied"));
    // 0 means "choose an id" and is accepted only for a new user.
    if (user.id < 0 || (user.existing && user.id == 0))
        throw DbError(QStringLiteral("Please Enter Valid User ID"));
    // Hashing is slow on purpose: done before the table is locked.
    const bool keepStored = user.existing && user.password.isEmpty();
    const QString newHash = keepStored ? QString() : hashPassword(user.password);
    int id = user.id;
    runInTransaction(db, [&] {
        // Held to the commit: a second workstation saving a user waits here and then sees this row.
        lockTable(db, QStringLiteral("usermaster"));
        // Read after the lock, so neither the id check nor a kept password rests on an outdated
        // row. An invalid value means that the id has no row.
        const QVariant stored =
            queryValue(db, QStringLiteral("select password from usermaster where userid = ?"), {id});
        if (!user.existing) {
            if (id <= 0)
                id = nextFreeUserId(db);
            else if (stored.isValid())
                throw DbError(QStringLiteral("User ID Already Exists"));
        }
        QString hash = newHash;
        // The stored hash goes back unchanged; hashing it again would make the user's password
        // fail.
        if (keepStored)
            hash = stored.isValid() ? stored.toString() : hashPassword(QString());
        callProcedure(db, QStringLiteral("sp_InsertUserMaster"),
                      {{QStringLiteral("@Userid"), id},
                       {QStringLiteral("@UserName"), user.name},
                       {QStringLiteral("@Password"), hash},
                       {QStringLiteral("@EAdd"), flagYN(user.add)},
                       {QStringLiteral("@EEdit"), flagYN(user.edit)},
                       {QStringLiteral("@EView"), flagYN(user.view)},
                       {QStringLiteral("@EDelete"), flagYN(user.remove)},
                       {QStringLiteral("@RPrint"), flagYN(user.reprint)},
                       {QStringLiteral("@Active"), flagYN(user.active)},
                       {QStringLiteral("@Processby"), gUserId.toInt()},
                       {QStringLiteral("@Discount"), flagYN(user.discount)},
                       {QStringLiteral("@DLock"), flagYN(user.dateLock)}});
    });
    return id;
}

void saveUserColor(QSqlDatabase db, const school::SessionContext& session, int userId, UserColor which, const QString& color)
{
    // A column name cannot be a bound parameter, hence one statement for each colour.
    const QString sql = which == UserColor::Back ? QStringLiteral("update UserMaster set backcolor = ? where userid = ?")
                                                 : QStringLiteral("update UserMaster set Forecolor = ? where userid = ?");
    executeLogged(db, sql, {color, userId}, session.logStatements);
}

} // namespace vx::shell
