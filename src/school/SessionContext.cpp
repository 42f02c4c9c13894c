/*
 * Copies the session globals into a plain value, so a context already taken keeps its contents
 * when they change.
 */
#include "school/SessionContext.h"

#include "core/Globals.h"

namespace vx::school {

SessionContext sessionContext()
{
    SessionContext c;
    // Text that is no number reads as 0.
    c.userId = gUserId.toInt();
    c.studyYearId = gStudyYearId.toInt();
    c.yearFrom = gYearFromDate;
    c.yearTo = gYearToDate;
    c.logStatements = gNetSave;
    return c;
}

int workingYear()
{
    return gStudyYearId.trimmed().toInt();
}

} // namespace vx::school
