/*
 * Keeps the entries that belong to each level: saving, deleting and listing them. Input is trimmed
 * and checked before a transaction opens, while refusals that depend on stored rows are thrown
 * inside it. Deleting first asks whether a placement uses the entry. The list is returned as SQL
 * with its bound values for the caller to run.
 */
#include "students/LevelService.h"

#include "db/Connection.h"
#include "db/Rights.h"
#include "db/Levels.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/TextLengths.h"

namespace vx::students {

namespace {

// When several levels share a name the highest id wins: of ids 2 and 7, 7 is returned. An invalid
// value means no level has the name.
QVariant levelIdByName(QSqlDatabase db, const QString& levelName)
{
    return queryValue(db, QStringLiteral("select StGroupId from StGroup where StGroupName = ? "
                                              "order by StGroupId desc limit 1"),
                      {levelName});
}

} // namespace

void saveLevelEntry(QSqlDatabase db, const LevelEntryInput& entry, int userId)
{
    const QString level = entry.levelName.trimmed();
    const QString name = entry.name.trimmed();
    if (level.isEmpty())
        throw DbError(QStringLiteral("Enter GroupName"));
    if (name.isEmpty())
        throw DbError(QStringLiteral("Please Enter the Name"));
    // The trimmed text is measured, so a name of 60 characters typed with two trailing blanks
    // still passes.
    checkTextLengths({{QStringLiteral("Detail"), name, kLevelNameLength},
                      {QStringLiteral("In word"), entry.inWord.trimmed(), 60}}); // StGroupDet.Inword
    runInTransaction(db, [&] {
        // A new entry hands the level's name to the procedure; only an edit looks up the id here.
        // The return leaves just the lambda, not saveLevelEntry.
        if (entry.editId == 0) {
            callProcedure(db, QStringLiteral("SP_InsertStGroupDet"),
                          {{QStringLiteral("StGroupName"), level},
                           {QStringLiteral("StGroupDetName"), name},
                           {QStringLiteral("Userid"), userId},
                           {QStringLiteral("Inword"), entry.inWord.trimmed()}});
            return;
        }
        const QVariant levelId = levelIdByName(db, level);
        if (!levelId.isValid())
            throw DbError(QStringLiteral("Invalid Group Name"));
        QSqlQuery q = execQuery(db,
                                QStringLiteral("update StGroupDet set StGroupDetName = ?, Inword = ?, StGroupid = ? "
                                               "where StGroupDetId = ?"),
                                {name, entry.inWord.trimmed(), levelId, entry.editId});
        // PostgreSQL counts matched rows even when their values stay the same, so 0 means the
        // entry is gone, not that nothing was changed.
        if (q.numRowsAffected() == 0)
            throw DbError(kLevelEntryGone);
    });
}

bool levelEntryInUse(QSqlDatabase db, qint64 entryId)
{
    return queryValue(db, QStringLiteral("select 1 from StudentEduDet where ClassID = ? or SectionID = ? limit 1"),
                      {entryId, entryId})
        .isValid();
}

// The right is checked before the transaction starts. An entry that is already gone and that no
// placement uses passes through without a refusal, as the number of deleted rows is not checked.
void deleteLevelEntry(QSqlDatabase db, qint64 entryId)
{
    requireDeleteRight();
    runInTransaction(db, [&] {
        // held to the commit: the entry cannot be renamed or deleted twice meanwhile
        execQuery(db, QStringLiteral("select 1 from StGroupDet where StGroupDetId = ? for update"), {entryId});
        if (levelEntryInUse(db, entryId))
            throw DbError(QStringLiteral("Should not Delete This Record"));
        execQuery(db, QStringLiteral("delete from StGroupDet where StGroupDetId = ?"), {entryId});
    });
}

QStringList activeLevelNames(QSqlDatabase db)
{
    QStringList out;
    QSqlQuery q = execQuery(db, QStringLiteral("select StGroupName from StGroup where Active = 'Y' order by StGroupId"));
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

BoundSql levelEntryListSql(const QString& levelName)
{
    BoundSql b;
    b.sql = QStringLiteral(
        "select s.StGroupDetId as \"#key\", s.StGroupDetId as \"DetID\", s.StGroupDetName as \"DetName\", "
        "(select StGroupName from StGroup where StGroupId = s.StGroupid) as \"GroupName\", "
        "s.Inword as \"InWord\", case when s.Active = 'Y' then 'YES' else 'NO' end as \"Status\" "
        "from StGroupDet as s");
    if (!levelName.isEmpty()) {
        // "in" accepts several levels of the same name and lists the entries of them all, where
        // "=" would fail on more than one id. The value is bound only together with this
        // condition, so placeholders and values stay equal in number.
        b.sql += QStringLiteral(" where s.StGroupid in (select StGroupId from StGroup where StGroupName = ?)");
        b.values << levelName.trimmed();
    }
    b.sql += QStringLiteral(" order by s.StGroupDetId");
    return b;
}

} // namespace vx::students
