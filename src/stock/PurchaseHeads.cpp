/*
 * Creates an add/less head through a stored procedure and reads its number back inside the same
 * transaction, after refusing an empty name, a missing type and a name that is too long.
 */
#include "stock/PurchaseHeads.h"

#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/Sql.h"
#include "db/TextLengths.h"
#include "school/SessionContext.h"

namespace vx::stock {

qint64 saveOtherHead(QSqlDatabase db, const school::SessionContext& session, const QString& name, HeadType type)
{
    if (name.isEmpty())
        throw DbError(QStringLiteral("Ente Other Name"));
    if (type == HeadType::None)
        throw DbError(QStringLiteral("Select Other Type"));
    checkTextLengths({{QStringLiteral("Other Name"), name, 30}});
    qint64 id = 0;
    runInTransaction(db, [&] {
        // HeadType::None was refused above, so whatever is not Addition here is a Deduction and
        // takes "D"; a further head type would need its own letter.
        callProcedureLogged(db, QStringLiteral("sp_InsertOtherMaster"),
                            {{QStringLiteral("OtherName"), name},
                             {QStringLiteral("OtherType"), type == HeadType::Addition ? QStringLiteral("A") : QStringLiteral("D")},
                             {QStringLiteral("Userid"), session.userId}},
                            session.logStatements);
        // the procedure holds the table's lock until the commit
        id = queryValue(db, QStringLiteral("select max(Otherid) from OtherMaster")).toLongLong();
    });
    return id;
}

} // namespace vx::stock
