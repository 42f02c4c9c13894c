#include "timetable/ClassWeek.h"

#include "timetable/WeekGrid.h"

#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QDateTime>

namespace vx::timetable {

QList<WeekEntry> classWeek(int classId, int sectionId)
{
    QSqlQuery q = execQuery(gConn(),
                            QStringLiteral("select e.Dayid, e.TimeTableId, e.Staffid, e.subjectid, st.StaffName, "
                                           "sb.SubjectName from TimeTableEntry as e "
                                           "left join StaffDetail as st on st.Staffid = e.Staffid "
                                           "left join SubjectDetail as sb on sb.Subjectid = e.subjectid "
                                           "where e.Classid = ? and e.Sectionid = ? order by e.Periodid"),
                            {classId, sectionId});
    QList<WeekEntry> out;
    while (nextRow(q))
        out.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                    q.value(4).toString(), q.value(5).toString()});
    return out;
}

bool staffFree(int staffId, int dayId, int periodId, int classId, int sectionId)
{
    return !queryValue(gConn(),
                       QStringLiteral("select 1 from TimeTableEntry where Dayid = ? and TimeTableId = ? and Staffid = ? "
                                      "and not (Classid = ? and Sectionid = ?) limit 1"),
                       {dayId, periodId, staffId, classId, sectionId})
                .isValid();
}

QString alreadyAllotedMessage(const QString& dayName, const QString& periodHeading)
{
    return QStringLiteral("Already Alloted\r\nDay:") + dayName + QStringLiteral("\r\n Hours:") + periodHeading;
}

void saveClassWeek(const school::SessionContext& session, int classId, int sectionId,
                   const QList<WeekEntry>& entries)
{
    QList<QVariantList> rows;
    for (const WeekEntry& e : entries)
        rows.append({e.dayId, e.periodId, e.staffId, e.subjectId});
    QSqlDatabase db = gConn();
    runInTransaction(db, [&] {
        execQuery(db, QStringLiteral("lock table TimeTableEntry in share row exclusive mode"));
        if (!rows.isEmpty()) {
            const QVariantList arrays = columnArrays(rows, 4);
            QSqlQuery clash = execQuery(
                db,
                QStringLiteral("select d.DayName, m.Period, m.StartTime, m.EndTime "
                               "from unnest(cast(? as int[]), cast(? as int[]), cast(? as int[])) as r(dayid, periodid, staffid) "
                               "join TimeTableEntry as e on e.Dayid = r.dayid and e.TimeTableId = r.periodid "
                               "and e.Staffid = r.staffid and not (e.Classid = ? and e.Sectionid = ?) "
                               "left join DayMaster as d on d.Dayid = r.dayid "
                               "left join TimeTableMaster as m on m.TimeTableID = r.periodid "
                               "order by r.dayid, m.StartTime limit 1"),
                {arrays[0], arrays[1], arrays[2], classId, sectionId});
            if (nextRow(clash))
                throw DbError(alreadyAllotedMessage(clash.value(0).toString(),
                                                    periodHeading(clash.value(1).toString(),
                                                                  clash.value(2).toDateTime().time(),
                                                                  clash.value(3).toDateTime().time())));
        }
        executeLogged(db, QStringLiteral("delete from TimeTableEntry where Classid = ? and Sectionid = ?"),
                      {classId, sectionId}, session.logStatements);
        if (rows.isEmpty())
            return;
        const QVariantList arrays = columnArrays(rows, 4);
        executeLogged(db,
                      QStringLiteral("insert into TimeTableEntry (Periodid, Dayid, TimeTableId, Staffid, subjectid, "
                                     "Classid, Sectionid, ccid, StudyYearid, Userid, LastUpdate) "
                                     "select (select coalesce(max(Periodid), 0) from TimeTableEntry) + r.n, r.dayid, "
                                     "r.periodid, r.staffid, r.subjectid, ?, ?, "
                                     "(select max(c.Ccid) from CombineClassDet as c where c.Classid = ? "
                                     "and c.sectionid = ? and c.Subjectid = r.subjectid), ?, ?, localtimestamp(0) "
                                     "from unnest(cast(? as int[]), cast(? as int[]), cast(? as int[]), cast(? as int[])) "
                                     "with ordinality as r(dayid, periodid, staffid, subjectid, n)"),
                      {classId, sectionId, classId, sectionId, session.studyYearId, session.userId, arrays[0],
                       arrays[1], arrays[2], arrays[3]},
                      session.logStatements);
    });
}

void deleteWeekEntry(const school::SessionContext& session, int classId, int sectionId, int dayId, int periodId)
{
    runInTransaction(gConn(), [&] {
        executeLogged(gConn(),
                      QStringLiteral("delete from TimeTableEntry where Classid = ? and Sectionid = ? and Dayid = ? "
                                     "and TimeTableId = ?"),
                      {classId, sectionId, dayId, periodId}, session.logStatements);
    });
}

void clearClassWeek(const school::SessionContext& session, int classId, int sectionId)
{
    runInTransaction(gConn(), [&] {
        executeLogged(gConn(), QStringLiteral("delete from TimeTableEntry where Classid = ? and Sectionid = ?"),
                      {classId, sectionId}, session.logStatements);
    });
}

} // namespace vx::timetable
