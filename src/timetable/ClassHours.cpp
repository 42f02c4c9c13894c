/*
 * Reads the periods of the school day and saves one after checking it. The reading functions share
 * one select and one row converter, so the column order in kHourColumns and the positions in
 * hourOf must change together. saveClassHour checks the typed values first, then takes a table
 * lock, looks for an overlap and calls the stored procedure, all in one transaction. Refusals are
 * thrown as DbError with the text for the user.
 */
#include "timetable/ClassHours.h"

#include "timetable/WeekGrid.h"

#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QDateTime>

namespace vx::timetable {

namespace {

// Times of day are stored on this date, so they order by time.
const QDate kHourDate(1900, 1, 1);

// Callers append their own clause, hence the trailing space. Any letter other than C or B, and a
// null, reads as LUNCH.
const QString kHourColumns = QStringLiteral(
    "select TimeTableID, Period, StartTime, EndTime, case Type when 'C' then 'CLASS' when 'B' then 'BREAK' "
    "else 'LUNCH' end from TimeTableMaster ");

ClassHour hourOf(const QSqlQuery& q)
{
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toDateTime().time(), q.value(3).toDateTime().time(),
            q.value(4).toString()};
}

} // namespace

// Sorts by the time part alone, so a row stored under another date still falls in its place; equal
// starts are ordered by id.
QList<ClassHour> classHours()
{
    QSqlQuery q = execQuery(gConn(), kHourColumns + QStringLiteral("order by cast(StartTime as time), TimeTableID"));
    QList<ClassHour> out;
    while (nextRow(q))
        out << hourOf(q);
    return out;
}

std::optional<ClassHour> classHour(int id)
{
    QSqlQuery q = execQuery(gConn(), kHourColumns + QStringLiteral("where TimeTableID = ? limit 1"), {id});
    if (!nextRow(q))
        return std::nullopt;
    return hourOf(q);
}

int proposeClassHourId()
{
    return GetMaxId(gConn(), QStringLiteral("TimeTableMaster"), QStringLiteral("TimeTableID"));
}

// An id of 0 stands for a new period. With 7 proposed, "7" keeps id 0, while "9" gives 9 and
// replaces that row. An empty box differs from the proposal, fails to convert and is refused.
void saveClassHour(const school::SessionContext& session, const ClassHourInput& input)
{
    int id = 0;
    const QString typed = input.idText.trimmed();
    if (typed != QString::number(input.proposedId)) {
        bool ok = false;
        id = typed.toInt(&ok);
        // toInt accepts a leading plus sign, so "+5" has to be refused separately.
        if (!ok || id <= 0 || typed.startsWith(QLatin1Char('+')))
            throw DbError(QStringLiteral("Please Enter Valid Time Table ID"));
    }
    const QString period = input.period.trimmed();
    if (period.isEmpty())
        throw DbError(QStringLiteral("Please Enter Period"));
    const QString typeName = input.type.trimmed().toUpper();
    if (typeName != QLatin1String("CLASS") && typeName != QLatin1String("BREAK") && typeName != QLatin1String("LUNCH"))
        throw DbError(QStringLiteral("Please Select Valid Type"));
    // The end must be later on the same day, so a period can neither have zero length nor run past
    // midnight.
    if (!input.start.isValid() || !input.end.isValid() || input.end <= input.start)
        throw DbError(QStringLiteral("End Time must be after Start Time"));
    QSqlDatabase db = gConn();
    runInTransaction(db, [&] {
        // held to the commit: no other workstation adds a period into the same hours meanwhile
        execQuery(db, QStringLiteral("lock table TimeTableMaster in share row exclusive mode"));
        // Two periods overlap when each starts before the other ends. Against a saved 09:00 to
        // 09:45, a new 09:40 to 10:20 is refused, but 09:45 to 10:30 passes because 09:45 is not
        // after 09:45. The row being replaced is left out; id 0 leaves out no real period.
        QSqlQuery other = execQuery(db, kHourColumns
                                            + QStringLiteral("where TimeTableID is distinct from ? "
                                                             "and cast(StartTime as time) < ? and cast(EndTime as time) > ? "
                                                             "order by cast(StartTime as time), TimeTableID limit 1"),
                                    {id, input.end, input.start});
        if (nextRow(other)) {
            const ClassHour h = hourOf(other);
            throw DbError(QStringLiteral("The period overlaps ") + periodHeading(h.period, h.start, h.end));
        }
        // Only the first letter is stored: "BREAK" becomes "B", which kHourColumns turns back into
        // the word.
        callProcedureLogged(db, QStringLiteral("sp_InsertTimeTableMaster"),
                            {{QStringLiteral("@TimeTableID"), id},
                             {QStringLiteral("@StartTime"), QDateTime(kHourDate, input.start)},
                             {QStringLiteral("@EndTime"), QDateTime(kHourDate, input.end)},
                             {QStringLiteral("@Period"), period},
                             {QStringLiteral("@Type"), typeName.left(1)},
                             {QStringLiteral("@Userid"), session.userId}},
                            session.logStatements);
    });
}

} // namespace vx::timetable
