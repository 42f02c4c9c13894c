/*
 * Adds a name to one of two tables of the same shape, the kind choosing table, columns and
 * messages. Empty and overlong names are refused before the transaction opens; the duplicate
 * check, the insert and its log row then run inside it, so a throw there leaves nothing behind.
 */
#include "exams/ExamNames.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/SqlValues.h"
#include "db/Sql.h"
#include "db/TextLengths.h"

#include <QDate>
#include "school/SessionContext.h"

namespace vx::exams {

int saveExamName(QSqlDatabase db, const school::SessionContext& session, ExamNameKind kind, const QString& name)
{
    const bool exam = kind == ExamNameKind::Exam;
    if (name.isEmpty())
        throw DbError(exam ? QStringLiteral("Enter Exam Name") : QStringLiteral(" Enter Sub Exam Name"));
    checkTextLengths({{exam ? QStringLiteral("Exam Name") : QStringLiteral("Name"), name, 50}});
    const QString table = exam ? QStringLiteral("ExamMaster") : QStringLiteral("subExamMaster");
    const QString nameCol = exam ? QStringLiteral("ExamName") : QStringLiteral("subExamName");
    const QString idCol = exam ? QStringLiteral("Examid") : QStringLiteral("subExamid");
    int id = 0;
    runInTransaction(db, [&] {
        // Locked before the lookup: otherwise two sessions could both find the name free and both
        // insert it.
        lockTable(db, table);
        if (queryValue(db, QStringLiteral("select 1 from %1 where %2 limit 1").arg(table, sameName(nameCol)), {name})
                .isValid())
            throw DbError(exam ? QStringLiteral("Exam Name Already Exists") : QStringLiteral("Sub Exam Name Already Exists"));
        // The returning clause makes the new id the first column of the first row, which is what
        // queryValue hands back.
        const QString insert =
            QStringLiteral("insert into %1 (%2, Userid, LastUpdate) values (?, ?, ?) returning %3").arg(table, nameCol, idCol);
        const QVariantList values{name, session.userId, QDate::currentDate()};
        id = queryValue(db, insert, values).toInt();
        if (session.logStatements)
            logStatement(db, insert, values);
    });
    return id;
}

} // namespace vx::exams
