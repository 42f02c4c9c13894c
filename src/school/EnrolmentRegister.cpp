/*
 * Gives concrete registers a shared student look-up, neutral answers for optional features, and
 * the relieve sequence. Relieving checks the delete right first, then opens a transaction in which
 * the subclass's deleteEnrolment or markRelieved does the writing.
 */
#include "school/EnrolmentRegister.h"
#include "db/RowFragments.h"

#include "db/QueryRows.h"
#include "db/Rights.h"
#include "db/Sql.h"
#include "db/TextLengths.h"

namespace vx::school {

EnrolmentRegister::EnrolmentRegister(QSqlDatabase db, const SessionContext& context)
    : m_db(std::move(db)), m_context(context)
{
}

EnrolmentRegister::~EnrolmentRegister() = default;

std::optional<QString> EnrolmentRegister::studentName(qint64 studentNo) const
{
    // A null name is read as '', so an empty string still means the student was found. With
    // several placements, the lowest StRefNo wins.
    QSqlQuery q = execQuery(m_db,
                            QStringLiteral("select coalesce(e.StudentName, '') from StudentEduDet as e "
                                           "join StudentDetail as sd on sd.StudentNo = e.StudentNo "
                                           "where e.StudentNo = ? and e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(" "
                                           "order by e.StRefNo limit 1"),
                            {studentNo, m_context.studyYearId});
    if (!nextRow(q))
        return std::nullopt;
    return q.value(0).toString();
}

QStringList EnrolmentRegister::dependentChoices(const QString&) const
{
    return {};
}

std::optional<qint64> EnrolmentRegister::freePlaces(const QString&, const QString&) const
{
    // Nothing differs from 0, which would be a count of no places left.
    return std::nullopt;
}

EnrolmentListLayout EnrolmentRegister::batchLayout(bool) const
{
    return {};
}

int EnrolmentRegister::execute(const QString& sql, const QVariantList& values) const
{
    QSqlQuery q = execQuery(m_db, sql, values);
    if (m_context.logStatements)
        logStatement(m_db, sql, values);
    return q.numRowsAffected();
}

RelieveOutcome EnrolmentRegister::relieve(const EnrolmentKey& key, const QDate& date, const QString& reason)
{
    requireDeleteRight();
    // Joined 5 June and relieved 5 June deletes; 4 or 6 June marks. Two null dates compare equal
    // and so delete.
    const RelieveOutcome outcome = date == key.joined ? RelieveOutcome::Deleted : RelieveOutcome::Marked;
    // Deleting stores no reason, so its length matters only when marking.
    if (outcome == RelieveOutcome::Marked)
        checkTextLengths({{QStringLiteral("Reason"), reason, reasonLength()}});
    runInTransaction(m_db, [&] {
        if (outcome == RelieveOutcome::Deleted)
            deleteEnrolment(key);
        else
            markRelieved(key, date, reason);
    });
    return outcome;
}

void EnrolmentRegister::relieveBatch(const QList<EnrolmentKey>& keys, const QDate& date)
{
    requireDeleteRight();
    runInTransaction(m_db, [&] {
        // The literal is empty but not null, so the reason reaches markRelieved as '' rather than
        // NULL.
        for (const EnrolmentKey& key : keys)
            markRelieved(key, date, QStringLiteral(""));
    });
}

} // namespace vx::school
