/*
 * Writes the administration windows' changes. Text lengths are checked before a transaction opens
 * on the main connection; the reads and writes then run inside one runInTransaction call, and a
 * missing row is reported through a variable the lambda sets. Edits of single rows confirm under a
 * lock that the row still exists, so it cannot vanish between the check and the write.
 * sendHomeworkSms differs: it spans two connections and returns failures in its result instead of
 * throwing them.
 */
#include "shell/AdminServices.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Numbering.h"
#include "db/Procedure.h"
#include "db/SmsQueue.h"
#include "db/Sql.h"
#include "db/TextLengths.h"

#include <QDateTime>
#include "school/SessionContext.h"

namespace vx::shell {

namespace {

// The id of a placement entry of one level by its name (any letter case), or 0.
int placementEntryId(QSqlDatabase db, int level, const QString& name)
{
    if (name.isEmpty())
        return 0;
    // Two entries of one name resolve to the lowest id, so the choice does not vary from call to
    // call.
    const QVariant id = queryValue(db,
                                   QStringLiteral("select StGroupDetId from StGroupDet where StGroupid = ? "
                                                  "and StGroupDetName = ? order by StGroupDetId limit 1"),
                                   {level, name});
    return id.isValid() ? id.toInt() : 0;
}

// Takes no lock itself: the lock comes from "for update" in the caller's sql, or from a table lock
// already held, as in saveCompanyUnit.
bool rowExistsLocked(QSqlDatabase db, const QString& sql, const QVariant& id)
{
    return queryValue(db, sql, {id}).isValid();
}

} // namespace

// Bad dates and a too long name throw before the transaction opens; a year whose first and last
// day are the same passes.
bool saveStudyYear(QSqlDatabase db, const school::SessionContext& session, const StudyYearInput& year)
{
    // Every date of the year is checked against its range: a year that ends before it starts
    // would refuse them all.
    if (!year.from.isValid() || !year.to.isValid() || year.to < year.from)
        throw DbError(QStringLiteral("Please Select Valid Date"));
    checkTextLengths({{QStringLiteral("Academic Year Name"), year.name, 50}}); // StudyYearName
    // The return inside the lambda leaves only the lambda, so this flag carries the outcome out to
    // the caller.
    bool changed = true;
    runInTransaction(db, [&] {
        const QDate today = QDate::currentDate();
        if (year.editId != 0) {
            // The row may have gone behind the window's back: then nothing is written.
            if (!rowExistsLocked(db, QStringLiteral("select 1 from StudyYear where Studyyearid = ? for update"),
                                 year.editId)) {
                changed = false;
                return;
            }
            executeLogged(db, QStringLiteral("update StudyYear set StudyYearName = ?, FromDate = ?, ToDate = ?, NewJoin = ?, "
                                      "Userid = ?, LastUpdate = ? where Studyyearid = ?"), {year.name, year.from, year.to, year.newJoin, year.user, today, year.editId}, session.logStatements);
        } else {
            // Held to the commit: a second workstation waits here and then sees this row.
            const int id = nextNumber(db, QStringLiteral("StudyYear"), QStringLiteral("Studyyearid"));
            executeLogged(db, QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate, NewJoin, "
                                      "Userid, LastUpdate) values (?, ?, ?, ?, ?, ?, ?)"), {id, year.name, year.from, year.to, year.newJoin, year.user, today}, session.logStatements);
        }
    });
    return changed;
}

// An edit deletes the row and inserts it again under the same id, so a column added to
// CompanyMaster must also be added to the insert, or an edit would drop its value. The table lock
// covers the time between the check and the two writes.
bool saveCompanyUnit(QSqlDatabase db, const school::SessionContext& session, qint64 editId, const QString& name)
{
    checkTextLengths({{QStringLiteral("Name"), name, 50}}); // CompanyName
    bool changed = true;
    runInTransaction(db, [&] {
        // Held to the commit: a second workstation waits here and then sees this row.
        lockTable(db, QStringLiteral("CompanyMaster"));
        qint64 id = editId;
        if (editId != 0) {
            // The unit may have gone behind the window's back: then nothing is written.
            if (!rowExistsLocked(db, QStringLiteral("select 1 from CompanyMaster where Companyid = ?"), id)) {
                changed = false;
                return;
            }
            executeLogged(db, QStringLiteral("delete from CompanyMaster where Companyid = ?"), {id}, session.logStatements);
        } else {
            id = nextNumber(db, QStringLiteral("CompanyMaster"), QStringLiteral("Companyid"));
        }
        executeLogged(db, QStringLiteral("insert into CompanyMaster (Companyid, CompanyName) values (?, ?)"), {id, name}, session.logStatements);
    });
    return changed;
}

// One transaction spans the whole list, so an exception from one call undoes the accounts before
// it; an empty list calls nothing.
void assignAccountsToUnit(QSqlDatabase db, const QString& unit, const QStringList& accounts)
{
    runInTransaction(db, [&] {
        for (const QString& account : accounts)
            callProcedure(db, QStringLiteral("sp_InsertCompanyAccGroup"),
                          {{QStringLiteral("@CompanyName"), unit}, {QStringLiteral("@AcctName"), account}});
    });
}

bool saveSmsTemplate(QSqlDatabase db, const school::SessionContext& session, const QVariant& id, const QString& heading, const QString& body)
{
    checkTextLengths({{QStringLiteral("Heading"), heading, 20}, {QStringLiteral("Preset Word"), body, 500}});
    bool changed = true;
    runInTransaction(db, [&] {
        // An invalid id is settled without a query; for a valid one the row lock lasts until the
        // update is committed.
        if (!id.isValid()
            || !rowExistsLocked(db, QStringLiteral("select 1 from SmsDetail where smsDetailid = ? for update"), id)) {
            changed = false;
            return;
        }
        executeLogged(db, QStringLiteral("update SmsDetail set PresetWord = ?, smshead = ? where smsDetailid = ?"), {body, heading, id}, session.logStatements);
    });
    return changed;
}

// The class is resolved before the subject is looked at, so NoClass wins when the subject is gone
// as well, and neither outcome writes anything. An edit replaces the row by a delete and an insert
// that keeps the id.
SmsSubjectSave saveSmsSubject(QSqlDatabase db, const school::SessionContext& session, qint64 editId, const QString& name, const QString& className)
{
    checkTextLengths({{QStringLiteral("SMS Subject Name"), name, 50}}); // SmsSubName
    SmsSubjectSave result = SmsSubjectSave::Saved;
    runInTransaction(db, [&] {
        const QVariant classId = queryValue(db, QStringLiteral("select ") + levelIdByNameSql(LevelClass), {className});
        // Invalid covers a query that gave no row, null a row whose value is empty; either would
        // store a subject without a class.
        if (!classId.isValid() || classId.isNull()) {
            result = SmsSubjectSave::NoClass;
            return;
        }
        qint64 id = editId;
        // Zero and negative ids both mean a new subject.
        if (editId > 0) {
            if (!rowExistsLocked(db, QStringLiteral("select 1 from SmsSubject where Smssubid = ? for update"), editId)) {
                result = SmsSubjectSave::Gone;
                return;
            }
            executeLogged(db, QStringLiteral("delete from SmsSubject where Smssubid = ?"), {editId}, session.logStatements);
        } else {
            // Held to the commit: a second workstation waits here and then sees this row.
            id = nextNumber(db, QStringLiteral("SmsSubject"), QStringLiteral("Smssubid"));
        }
        executeLogged(db, QStringLiteral("insert into SmsSubject (Smssubid, SmsSubName, classid) values (?, ?, ?)"), {id, name, classId}, session.logStatements);
    });
    return result;
}

// The delete and the inserts share one transaction, so a failed insert keeps the old menus. An
// empty list leaves the user with no menu rows.
void saveUserMenus(QSqlDatabase db, const school::SessionContext& session, int userId, const QList<UserMenuRow>& rows)
{
    runInTransaction(db, [&] {
        executeLogged(db, QStringLiteral("Delete From userMenu Where userid = ?"), {userId}, session.logStatements);
        for (const UserMenuRow& row : rows)
            executeLogged(db, QStringLiteral("insert into userMenu(userid, menuid, MenuName, ParentMenuid) values (?, ?, ?, ?)"), {userId, row.menuId, row.menuName, row.parentMenuId}, session.logStatements);
    });
}

// The queue rows belong to the SMS connection, the log row to the main one. The SMS commit is the
// last step inside the main transaction: a failed log insert keeps it from being reached, and a
// failed SMS commit throws and undoes the log row. A message that is too long also comes back in
// result.error, because the check runs inside the try.
HomeworkSendResult sendHomeworkSms(QSqlDatabase db, const school::SessionContext& session, const QStringList& mobiles, const QString& message, const QString& className,
                                   const QString& sectionName, const std::function<void(const QString&)>& progress)
{
    HomeworkSendResult result;
    QSqlDatabase sms = gSmsConn();
    QSqlDatabase school = db;
    bool smsOpen = false;
    bool queueCommitted = false;
    try {
        // the log's MsgDet holds 500: a longer message is refused before anything is queued
        checkTextLengths({{QStringLiteral("Message"), message, 500}});
        if (!sms.transaction())
            throw DbError::from(sms);
        // Tells the catch block that there is an SMS transaction to roll back; cleared once its
        // commit succeeds.
        smsOpen = true;
        for (const QString& mobile : mobiles) {
            // A mobile that QueueSms turns down is neither counted nor reported to progress.
            if (!QueueSms(mobile, {}, {}, {}, {}, {}, message, {}, {}, {}))
                continue;
            ++result.queued;
            if (progress)
                progress(mobile);
        }
        // With nothing queued no log row is written. The result then has queued 0 and an empty
        // error, so a caller must look at both.
        if (result.queued == 0) {
            sms.rollback();
            return result;
        }
        runInTransaction(school, [&] {
            // An empty user id is stored as null, not as 0.
            const QVariant user = gUserId.isEmpty() ? QVariant() : QVariant(gUserId.toInt());
            // A class or section name without a matching entry is logged as id 0.
            executeLogged(db, QStringLiteral("insert into SmsSendList (SendDate, MsgDet, classid, Sectionid, userid) "
                                      "values (?, ?, ?, ?, ?)"), {QDateTime(QDate::currentDate(), QTime(0, 0)), message, placementEntryId(db, 4, className),
                        placementEntryId(db, 5, sectionName), user}, session.logStatements);
            if (!sms.commit())
                throw DbError::from(sms);
            // From here the queue rows stand whatever the main commit does, so the catch block
            // must neither roll them back nor clear the count.
            smsOpen = false;
            queueCommitted = true;
        });
    } catch (const std::exception& e) {
        if (smsOpen)
            sms.rollback();
        // This db hides the connection parameter of the same name within the block.
        const auto* db = dynamic_cast<const DbError*>(&e);
        result.error = db ? db->message() : QString::fromUtf8(e.what());
        // With 30 queued, a failed log insert reports 0; if the main commit fails after the SMS
        // commit, the error comes with 30, since those messages stay in the queue.
        if (!queueCommitted)
            result.queued = 0;
    }
    return result;
}

} // namespace vx::shell
