#include "installer/Procedures.h"
#include "installer/SchemaTexts.h"

#include "common/Procedure.h"
#include "common/Sql.h"

namespace vx::install {

void InstallProcedures(QSqlDatabase db)
{
    QStringList texts;
    for (const auto& p : procedureTexts())
        texts << p.sql;
    ensureTextTypes(db, texts);
    for (const auto& p : procedureTexts()) {
        execQuery(db, QStringLiteral("drop function if exists ") + quoteIdent(p.name));
        execQuery(db, p.sql);
    }
    clearProcedureCache();
}

} // namespace vx::install
