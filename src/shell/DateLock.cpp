#include "shell/DateLock.h"
#include "db/Connection.h"

#include "core/Globals.h"
#include "db/Sql.h"

namespace vx::shell {

namespace {
// The working year's id; an empty one reads as 0.
int workingYear() { return gStudyYearId.trimmed().toInt(); }
} // namespace

void lockEntryDate(const QDate& today)
{
    runInTransaction(gConn(), [&] {
        // LockDetail has no key: the table lock keeps two workstations from both inserting the year's row.
        runQuery(QStringLiteral("lock table LockDetail in share row exclusive mode"));
        if (queryValue(gConn(), QStringLiteral("select 1 from LockDetail where Studyyearid = ?"), {workingYear()}).isValid()) {
            ExecuteSql(QStringLiteral("Update LockDetail Set LockDate = ? where LockDate <= ? and StudyYearid = ?"),
                       {today, today, workingYear()});
        } else {
            ExecuteSql(QStringLiteral("insert into LockDetail (LockDate, LockStatus, StudyYearid) values (?, 'Y', ?)"),
                       {today, workingYear()});
        }
    });
}

bool IsDateUnlocked(const QDate& entryDate)
{
    if (!queryValue(gConn(), QStringLiteral("select 1 from LockDetail where LockStatus = 'Y' and StudyYearid = ?"),
                    {workingYear()})
             .isValid())
        return true;
    return queryValue(gConn(),
                      QStringLiteral("select 1 from LockDetail where LockDate < ? and LockStatus = 'Y' and StudyYearid = ?"),
                      {entryDate, workingYear()})
        .isValid();
}

} // namespace vx::shell
