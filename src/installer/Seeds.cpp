#include "installer/Seeds.h"

#include "common/Password.h"
#include "common/Program.h"
#include "common/Sql.h"

#include <QDate>
#include <QDir>
#include <QSettings>

namespace vx::install {

QString builtInPassword(int userId)
{
    QSettings ini(QDir(programFolder()).filePath(QStringLiteral("VexaroEduInstall.ini")), QSettings::IniFormat);
    if (userId == 999)
        return ini.value(QStringLiteral("AdminPassword"), QStringLiteral("kwbeto")).toString();
    return ini.value(QStringLiteral("UserPassword"), QStringLiteral("qorvu")).toString();
}

void SeedDefaultUsers(QSqlDatabase db)
{
    struct BuiltIn {
        int id;
        const char* name;
    };
    for (const BuiltIn& u : {BuiltIn{999, "ADMINISTRATOR"}, BuiltIn{1, "Admin"}}) {
        if (queryValue(db, QStringLiteral("select 1 from Usermaster where userid = ?"), {u.id}).isValid())
            continue;
        execQuery(db,
                  QStringLiteral("insert into usermaster (userid, username, Password, eadd, eedit, edelete, "
                                 "eview, rprint, Active, DLock, Discount, ProcessBy, LastUpdated) "
                                 "values (?, ?, ?, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 999, ?)"),
                  {u.id, QString::fromLatin1(u.name), hashPassword(builtInPassword(u.id)),
                   QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    }
}

void SeedReferenceData(QSqlDatabase db)
{
    SeedDefaultUsers(db);
}

} // namespace vx::install
