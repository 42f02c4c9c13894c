/*
 * Turns the session's global right flags into refusals, thrown as DbErrors before a caller's
 * write.
 */
#include "db/Rights.h"

#include "core/Globals.h"
#include "db/Sql.h"

namespace vx {

void requireDeleteRight()
{
    if (!gCanDelete)
        throw DbError(QStringLiteral("Access Denied"));
}

void requireEditRight()
{
    if (!gCanEdit)
        throw DbError(QStringLiteral("Access Denied"));
}

} // namespace vx
