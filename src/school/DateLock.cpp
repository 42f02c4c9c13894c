#include "school/DateLock.h"
#include "db/Connection.h"

#include "school/SessionContext.h"
#include "db/Numbering.h"
#include "db/Sql.h"
#include "db/StatementCache.h"

namespace vx::school {

void lockEntryDate(QSqlDatabase db, const school::SessionContext& session, const QDate& today)
{
    runInTransaction(db, [&] {
        // LockDetail has no key: the table lock keeps two workstations from both inserting the year's row.
        lockTable(db, QStringLiteral("LockDetail"));
        if (queryValue(db, QStringLiteral("select 1 from LockDetail where Studyyearid = ?"), {session.studyYearId}).isValid()) {
            executeLogged(db, QStringLiteral("Update LockDetail Set LockDate = ? where LockDate <= ? and StudyYearid = ?"), {today, today, session.studyYearId}, session.logStatements);
        } else {
            executeLogged(db, QStringLiteral("insert into LockDetail (LockDate, LockStatus, StudyYearid) values (?, 'Y', ?)"), {today, session.studyYearId}, session.logStatements);
        }
    });
}

bool IsDateUnlocked(QSqlDatabase db, int studyYearId, const QDate& entryDate)
{
    // locked: a lock of the year in force and none of them dated before the entry
    // asked by every receipt and voucher save: kept prepared
    const QVariant locked = cachedValue(db,
        QStringLiteral("select 1 from LockDetail where LockStatus = 'Y' and StudyYearid = ? having "
                       "count(*) > 0 and count(*) filter (where LockDate < ?) = 0"),
        {studyYearId, entryDate});
    return !locked.isValid();
}

} // namespace vx::school
