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

namespace vx::shell {

namespace {

// The id of a placement entry of one level by its name (any letter case), or 0.
int placementEntryId(int level, const QString& name)
{
    if (name.isEmpty())
        return 0;
    const QVariant id = queryValue(gConn(),
                                   QStringLiteral("select StGroupDetId from StGroupDet where StGroupid = ? "
                                                  "and StGroupDetName = ? order by StGroupDetId limit 1"),
                                   {level, name});
    return id.isValid() ? id.toInt() : 0;
}

bool rowExistsLocked(const QString& sql, const QVariant& id)
{
    return queryValue(gConn(), sql, {id}).isValid();
}

} // namespace

bool saveStudyYear(const StudyYearInput& year)
{
    // Every date of the year is checked against its range: a year that ends before it starts
    // would refuse them all.
    if (!year.from.isValid() || !year.to.isValid() || year.to < year.from)
        throw DbError(QStringLiteral("Please Select Valid Date"));
    checkTextLengths({{QStringLiteral("Academic Year Name"), year.name, 50}}); // StudyYearName
    bool changed = true;
    runInTransaction(gConn(), [&] {
        const QDate today = QDate::currentDate();
        if (year.editId != 0) {
            // The row may have gone behind the window's back: then nothing is written.
            if (!rowExistsLocked(QStringLiteral("select 1 from StudyYear where Studyyearid = ? for update"),
                                 year.editId)) {
                changed = false;
                return;
            }
            ExecuteSql(QStringLiteral("update StudyYear set StudyYearName = ?, FromDate = ?, ToDate = ?, NewJoin = ?, "
                                      "Userid = ?, LastUpdate = ? where Studyyearid = ?"),
                       {year.name, year.from, year.to, year.newJoin, year.user, today, year.editId});
        } else {
            // Held to the commit: a second workstation waits here and then sees this row.
            const int id = nextNumber(gConn(), QStringLiteral("StudyYear"), QStringLiteral("Studyyearid"));
            ExecuteSql(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate, NewJoin, "
                                      "Userid, LastUpdate) values (?, ?, ?, ?, ?, ?, ?)"),
                       {id, year.name, year.from, year.to, year.newJoin, year.user, today});
        }
    });
    return changed;
}

bool saveCompanyUnit(qint64 editId, const QString& name)
{
    checkTextLengths({{QStringLiteral("Name"), name, 50}}); // CompanyName
    bool changed = true;
    runInTransaction(gConn(), [&] {
        // Held to the commit: a second workstation waits here and then sees this row.
        lockTable(gConn(), QStringLiteral("CompanyMaster"));
        qint64 id = editId;
        if (editId != 0) {
            // The unit may have gone behind the window's back: then nothing is written.
            if (!rowExistsLocked(QStringLiteral("select 1 from CompanyMaster where Companyid = ?"), id)) {
                changed = false;
                return;
            }
            ExecuteSql(QStringLiteral("delete from CompanyMaster where Companyid = ?"), {id});
        } else {
            id = nextNumber(gConn(), QStringLiteral("CompanyMaster"), QStringLiteral("Companyid"));
        }
        ExecuteSql(QStringLiteral("insert into CompanyMaster (Companyid, CompanyName) values (?, ?)"), {id, name});
    });
    return changed;
}

void assignAccountsToUnit(const QString& unit, const QStringList& accounts)
{
    runInTransaction(gConn(), [&] {
        for (const QString& account : accounts)
            callProcedure(QStringLiteral("sp_InsertCompanyAccGroup"),
                          {{QStringLiteral("@CompanyName"), unit}, {QStringLiteral("@AcctName"), account}});
    });
}

bool saveSmsTemplate(const QVariant& id, const QString& heading, const QString& body)
{
    checkTextLengths({{QStringLiteral("Heading"), heading, 20}, {QStringLiteral("Preset Word"), body, 500}});
    bool changed = true;
    runInTransaction(gConn(), [&] {
        if (!id.isValid()
            || !rowExistsLocked(QStringLiteral("select 1 from SmsDetail where smsDetailid = ? for update"), id)) {
            changed = false;
            return;
        }
        ExecuteSql(QStringLiteral("update SmsDetail set PresetWord = ?, smshead = ? where smsDetailid = ?"),
                   {body, heading, id});
    });
    return changed;
}

SmsSubjectSave saveSmsSubject(qint64 editId, const QString& name, const QString& className)
{
    checkTextLengths({{QStringLiteral("SMS Subject Name"), name, 50}}); // SmsSubName
    SmsSubjectSave result = SmsSubjectSave::Saved;
    runInTransaction(gConn(), [&] {
        const QVariant classId = queryValue(gConn(), QStringLiteral("select ") + levelIdByNameSql(LevelClass), {className});
        if (!classId.isValid() || classId.isNull()) {
            result = SmsSubjectSave::NoClass;
            return;
        }
        qint64 id = editId;
        if (editId > 0) {
            if (!rowExistsLocked(QStringLiteral("select 1 from SmsSubject where Smssubid = ? for update"), editId)) {
                result = SmsSubjectSave::Gone;
                return;
            }
            ExecuteSql(QStringLiteral("delete from SmsSubject where Smssubid = ?"), {editId});
        } else {
            // Held to the commit: a second workstation waits here and then sees this row.
            id = nextNumber(gConn(), QStringLiteral("SmsSubject"), QStringLiteral("Smssubid"));
        }
        ExecuteSql(QStringLiteral("insert into SmsSubject (Smssubid, SmsSubName, classid) values (?, ?, ?)"),
                   {id, name, classId});
    });
    return result;
}

void saveUserMenus(int userId, const QList<UserMenuRow>& rows)
{
    runInTransaction(gConn(), [&] {
        ExecuteSql(QStringLiteral("Delete From userMenu Where userid = ?"), {userId});
        for (const UserMenuRow& row : rows)
            ExecuteSql(QStringLiteral("insert into userMenu(userid, menuid, MenuName, ParentMenuid) values (?, ?, ?, ?)"),
                       {userId, row.menuId, row.menuName, row.parentMenuId});
    });
}

HomeworkSendResult sendHomeworkSms(const QStringList& mobiles, const QString& message, const QString& className,
                                   const QString& sectionName, const std::function<void(const QString&)>& progress)
{
    HomeworkSendResult result;
    QSqlDatabase sms = gSmsConn();
    QSqlDatabase school = gConn();
    bool smsOpen = false;
    bool queueCommitted = false;
    try {
        // the log's MsgDet holds 500: a longer message is refused before anything is queued
        checkTextLengths({{QStringLiteral("Message"), message, 500}});
        if (!sms.transaction())
            throw DbError::from(sms);
        smsOpen = true;
        for (const QString& mobile : mobiles) {
            if (!QueueSms(mobile, {}, {}, {}, {}, {}, message, {}, {}, {}))
                continue;
            ++result.queued;
            if (progress)
                progress(mobile);
        }
        if (result.queued == 0) {
            sms.rollback();
            return result;
        }
        runInTransaction(school, [&] {
            const QVariant user = gUserId.isEmpty() ? QVariant() : QVariant(gUserId.toInt());
            ExecuteSql(QStringLiteral("insert into SmsSendList (SendDate, MsgDet, classid, Sectionid, userid) "
                                      "values (?, ?, ?, ?, ?)"),
                       {QDateTime(QDate::currentDate(), QTime(0, 0)), message, placementEntryId(4, className),
                        placementEntryId(5, sectionName), user});
            if (!sms.commit())
                throw DbError::from(sms);
            smsOpen = false;
            queueCommitted = true;
        });
    } catch (const std::exception& e) {
        if (smsOpen)
            sms.rollback();
        const auto* db = dynamic_cast<const DbError*>(&e);
        result.error = db ? db->message() : QString::fromUtf8(e.what());
        if (!queueCommitted)
            result.queued = 0;
    }
    return result;
}

} // namespace vx::shell
