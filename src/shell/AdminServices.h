#pragma once
// Saves of the administration windows. No widgets: each runs in one transaction of the main
// connection and throws DbError with the server's message; the window shows the result. A text
// longer than its column is refused before anything is written, naming the window's field
// ("Heading can hold at most 20 characters"; the homework message: "Message ... 500").
#include "shell/UserMenus.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include "school/SessionContext.h"
#include <QSqlDatabase>

namespace vx::shell {

struct StudyYearInput {
    qint64 editId = 0; // the year loaded by Edit; 0 for a new year
    QString name;
    QDate from, to, newJoin;
    int user = 0;
};
// A new year takes the next id under a table lock. False when the edited year is gone.
// A year that ends before it starts is refused ("Please Select Valid Date").
bool saveStudyYear(QSqlDatabase db, const school::SessionContext& session, const StudyYearInput& year);

// A new unit takes the next id under a table lock; an edited one (editId) keeps its id.
// False when the edited unit is gone.
bool saveCompanyUnit(QSqlDatabase db, const school::SessionContext& session, qint64 editId, const QString& name);
// Puts each named account under the unit through sp_InsertCompanyAccGroup.
void assignAccountsToUnit(QSqlDatabase db, const QString& unit, const QStringList& accounts);

// Rewrites the template of that id. False when there is none (no id, or its row is gone).
bool saveSmsTemplate(QSqlDatabase db, const school::SessionContext& session, const QVariant& id, const QString& heading, const QString& body);

enum class SmsSubjectSave { Saved, NoClass, Gone };
// A homework subject of the named class. A new one takes the next id under a table lock; an
// edited one (editId > 0) keeps its id, and is Gone when its row went meanwhile.
SmsSubjectSave saveSmsSubject(QSqlDatabase db, const school::SessionContext& session, qint64 editId, const QString& name, const QString& className);

// Replaces all of the user's menu rows at once.
void saveUserMenus(QSqlDatabase db, const school::SessionContext& session, int userId, const QList<UserMenuRow>& rows);

struct HomeworkSendResult {
    int queued = 0;        // messages in the SMS queue after the send
    QString error;         // the failure's message, empty on success
};
// Queues message for every mobile and logs the send (SmsSendList) with the class and section
// names' ids: the queue rows and the log row commit together, so a failure before the commits
// leaves neither. progress is called with each mobile queued.
HomeworkSendResult sendHomeworkSms(QSqlDatabase db, const school::SessionContext& session, const QStringList& mobiles, const QString& message, const QString& className,
                                   const QString& sectionName, const std::function<void(const QString&)>& progress);

} // namespace vx::shell
