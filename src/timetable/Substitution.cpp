/*
 * Reads who teaches what on a week day, ranks possible substitutes by their free periods and
 * stores the substitutions chosen for a date. Both teaching reads share one column list and one
 * reader, so weekly and dated entries arrive as the same TaughtPeriod, and the save takes that
 * type back inside each placed substitution. The save first checks its arguments, then locks
 * DateTimeTableEntry and checks the ids, replaces rows and looks for doubled hours in one
 * transaction, so a late refusal also undoes the rows just written.
 */
#include "timetable/Substitution.h"

#include "timetable/TimetableViews.h"
#include "timetable/WeekGrid.h"

#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QDateTime>

namespace vx::timetable {

namespace {

// readTaught picks these seven columns by position, so their order must match its initializer. The
// period id is TimeTableId, the key of TimeTableMaster; Periodid is a different column and serves
// for sorting.
const QString kTaughtColumns = QStringLiteral(
    "select s.Staffid, s.TimeTableId, s.Classid, s.Sectionid, s.subjectid, cm.ClassName || '-' || sm.SectionName, "
    "sb.SubjectName ");
// The inner joins drop an entry whose class or section row is gone, while the left join keeps one
// whose subject is gone and leaves its subject text empty.
const QString kTaughtJoins = QStringLiteral(
    "join ClassMaster as cm on cm.Classid = s.Classid join SectionMaster as sm on sm.Sectionid = s.Sectionid "
    "left join SubjectDetail as sb on sb.Subjectid = s.subjectid ");

QList<TaughtPeriod> readTaught(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = execQuery(db, sql, values);
    QList<TaughtPeriod> out;
    while (nextRow(q))
        out << TaughtPeriod{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),    q.value(3).toInt(),
                            q.value(4).toInt(), q.value(5).toString(), q.value(6).toString()};
    return out;
}

} // namespace

QList<TaughtPeriod> staffDay(QSqlDatabase db, int staffId, int dayId)
{
    return readTaught(db, kTaughtColumns + QStringLiteral("from TimeTableEntry as s ") + kTaughtJoins
                          + QStringLiteral("where s.Staffid = ? and s.Dayid = ? order by s.Periodid"),
                      {staffId, dayId});
}

QList<TaughtPeriod> staffDayEntries(QSqlDatabase db, int dayId, const QDate& date, const QList<qint64>& classIds)
{
    // An empty list gives an array of cardinality 0, which switches the class filter off. The
    // filter tests the array twice, so classes is bound twice in each half of the union.
    const QVariant classes = idArray(classIds);
    // The shared columns take places 1 to 7, so 8 is the later flag and 9 is Periodid: weekly
    // entries (0) come before dated ones (1), each group in Periodid order. Values are bound by
    // position, three for the weekly half and five for the dated half, whose date condition takes
    // the date twice.
    return readTaught(db, kTaughtColumns + QStringLiteral(", 0 as later, s.Periodid from TimeTableEntry as s ") + kTaughtJoins
                          + QStringLiteral("where s.Dayid = ? and (cardinality(cast(? as int[])) = 0 "
                                           "or s.Classid = any(cast(? as int[]))) union all ")
                          + kTaughtColumns + QStringLiteral(", 1, s.Periodid from DateTimeTableEntry as s ") + kTaughtJoins
                          + QStringLiteral("where s.Dayid = ? and ") + onSubstitutionDate(QStringLiteral("s"))
                          + QStringLiteral(" and (cardinality(cast(? as int[])) = 0 or s.Classid = any(cast(? as int[]))) "
                                           "order by 8, 9"),
                      {dayId, classes, classes, dayId, date, date, classes, classes});
}

// The cross join pairs each period with each staff member, the not exists removes the booked
// pairs, and the count is what remains: eight periods with three booked give 5. Someone booked in
// all of them has no pair left and so forms no group. An empty leftOut excludes nobody, since no
// id equals any element of an empty array; an empty kept needs the cardinality test, or it would
// exclude everyone.
QList<SubstituteRow> substituteRows(QSqlDatabase db, int dayId, const QList<qint64>& classIds, const QList<qint64>& leftOut,
                                    const QList<qint64>& kept)
{
    const QVariant classes = idArray(classIds);
    QSqlQuery q = execQuery(db, 
        QStringLiteral("select s.Staffid, s.StaffName, count(t.TimeTableID) as FreeHours "
                       "from TimeTableMaster as t cross join StaffDetail as s "
                       "where not exists (select 1 from TimeTableEntry as e where e.Staffid = s.Staffid "
                       "and e.TimeTableId = t.TimeTableID and e.Dayid = ? "
                       "and (cardinality(cast(? as int[])) = 0 or e.Classid = any(cast(? as int[])))) "
                       "and not (s.Staffid = any(cast(? as int[]))) "
                       "and (cardinality(cast(? as int[])) = 0 or s.Staffid = any(cast(? as int[]))) "
                       "group by s.Staffid, s.StaffName order by FreeHours desc, s.Staffid"),
        {dayId, classes, classes, idArray(leftOut), idArray(kept), idArray(kept)});
    QList<SubstituteRow> out;
    while (nextRow(q))
        out << SubstituteRow{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()};
    return out;
}

QString alreadySubstitutedMessage(const QString& substituteName, const QString& periodHeading)
{
    return QStringLiteral("Already Substituted\r\nStaff:") + substituteName + QStringLiteral("\r\n Hours:") + periodHeading;
}

// The day check compares names: FMDAY gives the upper-case day name without padding, and citext
// ignores case, so a DayMaster row Monday matches MONDAY. Without FM the name would be
// blank-padded to nine characters and shorter day names would not match.
void saveSubstitutions(QSqlDatabase db, const school::SessionContext& session, int dayId, const QDate& date, int awayStaffId,
                       const QList<PlacedSubstitution>& placed)
{
    if (awayStaffId <= 0)
        throw DbError(QStringLiteral("Please Enter StaffName"));
    if (placed.isEmpty())
        throw DbError(QStringLiteral("Nothing to save"));
    // the chosen day's periods are the ones placed: the date must fall on it
    if (!date.isValid()
        || !queryValue(db,
                       QStringLiteral("select 1 from DayMaster where Dayid = ? "
                                      "and DayName = cast(to_char(cast(? as date), 'FMDAY') as citext)"),
                       {dayId, date})
                .isValid())
        throw DbError(QStringLiteral("Please Select Valid Date"));
    QList<QVariantList> rows;
    for (const PlacedSubstitution& p : placed)
        rows.append({p.substituteId, p.period.periodId, p.period.classId, p.period.sectionId, p.period.subjectId});
    // Turns the rows into one array per column, in the order they were appended. Substitute 7 in
    // period 3 and substitute 9 in period 4 give arrays[0] as 7, 9 and arrays[1] as 3, 4; the
    // delete and the final check rely on these two positions.
    const QVariantList arrays = columnArrays(rows, 5);
    // The ordinality n counts the placed rows from 1; it picks which refusal is reported first and
    // numbers the inserted rows.
    const QString placedRows = QStringLiteral(
        "unnest(cast(? as int[]), cast(? as int[]), cast(? as int[]), cast(? as int[]), cast(? as int[])) "
        "with ordinality as r(staffid, periodid, classid, sectionid, subjectid, n)");
    // The same start-of-day value is stored in TTDate and compared in the delete and the final
    // check, so the three must stay alike.
    const QDateTime day = date.startOfDay();
    runInTransaction(db, [&] {
        // one substitute per away member, date and hour, whichever workstation saves
        lockTable(db, QStringLiteral("DateTimeTableEntry"));
        // Runs before any row is changed and yields the message of the first placed row with a
        // missing id; within a row the class is tested first, then section, staff and subject. No
        // row at all means that every id exists.
        const QVariant missing = queryValue(
            db,
            QStringLiteral("select m from (select r.n, case when not exists (select 1 from ClassMaster where Classid = r.classid) "
                           "then 'Please Select Valid Class' "
                           "when not exists (select 1 from SectionMaster where Sectionid = r.sectionid) "
                           "then 'Please Select Valid Section' "
                           "when not exists (select 1 from StaffDetail where Staffid = r.staffid) "
                           "or not exists (select 1 from StaffDetail where Staffid = ?) then 'Please Select Valid Staff' "
                           "when not exists (select 1 from SubjectDetail where Subjectid = r.subjectid) "
                           "then 'Please Enter Valid Subject' end as m from ")
                + placedRows + QStringLiteral(") as x where m is not null order by n limit 1"),
            QVariantList{awayStaffId} + arrays);
        if (!missing.toString().isEmpty())
            throw DbError(missing.toString());
        // a substitute's earlier row of the date and hour is replaced
        executeLogged(db,
                      QStringLiteral("delete from DateTimeTableEntry as e using unnest(cast(? as int[]), cast(? as int[])) "
                                     "as r(staffid, periodid) where e.TTDate = ? and e.TimeTableId = r.periodid "
                                     "and e.Staffid = r.staffid"),
                      {arrays[0], arrays[1], day}, session.logStatements);
        // Staffid receives the substitute and CurStaffid the away member. The new Periodid is the
        // highest one so far plus n, so a maximum of 40 and three rows give 41 to 43, and an empty
        // table starts at 1; the table lock keeps two saves from computing the same numbers. The
        // ccid stays null when no combined class holds the class, section and subject.
        executeLogged(db,
                      QStringLiteral("insert into DateTimeTableEntry (Periodid, Dayid, TTDate, TimeTableId, Classid, "
                                     "Sectionid, subjectid, Staffid, CurStaffid, ccid, StudyYearid, Userid, LastUpdate) "
                                     "select (select coalesce(max(Periodid), 0) from DateTimeTableEntry) + r.n, ?, ?, "
                                     "r.periodid, r.classid, r.sectionid, r.subjectid, r.staffid, ?, "
                                     "(select max(c.Ccid) from CombineClassDet as c where c.Classid = r.classid "
                                     "and c.sectionid = r.sectionid and c.Subjectid = r.subjectid), ?, ?, "
                                     "localtimestamp(0) from ")
                          + placedRows,
                      QVariantList{dayId, day, awayStaffId, session.studyYearId, session.userId} + arrays,
                      session.logStatements);
        // a second substitute of the same hour: the first one stays
        QSqlQuery twice = execQuery(
            db,
            QStringLiteral("select st.StaffName, m.Period, m.StartTime, m.EndTime from (select e.TimeTableId, e.Staffid, "
                           "row_number() over (partition by e.TimeTableId order by e.Periodid) as nth, "
                           "count(*) over (partition by e.TimeTableId) as given from DateTimeTableEntry as e "
                           "where e.CurStaffid = ? and e.TTDate = ? and e.TimeTableId = any(cast(? as int[]))) as x "
                           "left join StaffDetail as st on st.Staffid = x.Staffid "
                           "left join TimeTableMaster as m on m.TimeTableID = x.TimeTableId "
                           "where x.nth = 1 and x.given > 1 order by cast(m.StartTime as time) limit 1"),
            {awayStaffId, day, arrays[1]});
        // The query looks at the away member's rows after the insert, so it catches a clash with
        // an earlier save as well as two substitutes placed together for one period. If a period
        // holds rows 12 and 41, row 12 ranks first and its substitute is named. The throw has to
        // happen inside the transaction to take the insert back.
        if (nextRow(twice))
            throw DbError(alreadySubstitutedMessage(
                twice.value(0).toString(), periodHeading(twice.value(1).toString(), twice.value(2).toDateTime().time(),
                                                         twice.value(3).toDateTime().time())));
    });
}

} // namespace vx::timetable
