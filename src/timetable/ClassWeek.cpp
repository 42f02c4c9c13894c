#include "timetable/ClassWeek.h"

#include "timetable/WeekGrid.h"

#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Rights.h"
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

namespace {

QVariantList entryArrays(const QList<WeekEntry>& entries)
{
    QList<QVariantList> rows;
    for (const WeekEntry& e : entries)
        rows.append({e.dayId, e.periodId, e.staffId, e.subjectId});
    return columnArrays(rows, 4);
}

} // namespace

void saveClassWeek(const school::SessionContext& session, int classId, int sectionId, const QList<WeekEntry>& listed,
                   const QList<WeekEntry>& entries)
{
    QSqlDatabase db = gConn();
    runInTransaction(db, [&] {
        execQuery(db, QStringLiteral("lock table TimeTableEntry in share row exclusive mode"));
        // One statement: whether the saved week is still the listed one, the first clash with
        // another class and, when neither stops the save, the entries that differ written (kept
        // entries keep their rows).
        const QString sql = QStringLiteral(
                "with l as (select * from unnest(cast(? as int[]), cast(? as int[]), cast(? as int[]), cast(? as int[])) "
                "as l(dayid, periodid, staffid, subjectid)), "
                "r as (select * from unnest(cast(? as int[]), cast(? as int[]), cast(? as int[]), cast(? as int[])) "
                "with ordinality as r(dayid, periodid, staffid, subjectid, n)), "
                "cur as (select Dayid, TimeTableId, Staffid, subjectid from TimeTableEntry where Classid = ? and Sectionid = ?), "
                "changed as (select exists (select * from cur except all select * from l) "
                "or exists (select * from l except all select * from cur) as changed), "
                "clash as (select d.DayName, m.Period, m.StartTime, m.EndTime from r "
                "join TimeTableEntry as e on e.Dayid = r.dayid and e.TimeTableId = r.periodid and e.Staffid = r.staffid "
                "and not (e.Classid = ? and e.Sectionid = ?) "
                "left join DayMaster as d on d.Dayid = r.dayid left join TimeTableMaster as m on m.TimeTableID = r.periodid "
                "order by r.dayid, m.StartTime limit 1), "
                "ok as (select not changed and not exists (select 1 from clash) as ok from changed), "
                "gone as (delete from TimeTableEntry as e where (select ok from ok) and e.Classid = ? and e.Sectionid = ? "
                "and not exists (select 1 from r where r.dayid = e.Dayid and r.periodid = e.TimeTableId "
                "and r.staffid = e.Staffid and r.subjectid = e.subjectid)), "
                "added as (insert into TimeTableEntry (Periodid, Dayid, TimeTableId, Staffid, subjectid, Classid, Sectionid, "
                "ccid, StudyYearid, Userid, LastUpdate) "
                "select (select coalesce(max(Periodid), 0) from TimeTableEntry) + r.n, r.dayid, r.periodid, r.staffid, "
                "r.subjectid, ?, ?, (select max(c.Ccid) from CombineClassDet as c where c.Classid = ? and c.sectionid = ? "
                "and c.Subjectid = r.subjectid), ?, ?, localtimestamp(0) from r where (select ok from ok) "
                "and not exists (select 1 from cur where cur.Dayid = r.dayid and cur.TimeTableId = r.periodid "
                "and cur.Staffid = r.staffid and cur.subjectid = r.subjectid)) "
                "select c.changed, x.DayName, x.Period, x.StartTime, x.EndTime, x.clashes "
                "from changed as c left join (select *, true as clashes from clash) as x on true");
        const QVariantList values = entryArrays(listed) + entryArrays(entries)
            + QVariantList{classId, sectionId, classId, sectionId, classId, sectionId, classId, sectionId, classId,
                           sectionId, session.studyYearId, session.userId};
        QSqlQuery q = execQuery(db, sql, values);
        if (session.logStatements)
            logStatement(db, sql, values);
        nextRow(q);
        if (q.value(0).toBool())
            throw DbError(kClassWeekChanged);
        if (q.value(5).toBool())
            throw DbError(alreadyAllotedMessage(q.value(1).toString(),
                                                periodHeading(q.value(2).toString(), q.value(3).toDateTime().time(),
                                                              q.value(4).toDateTime().time())));
    });
}

void deleteWeekEntry(const school::SessionContext& session, int classId, int sectionId, int dayId, int periodId)
{
    requireDeleteRight();
    runInTransaction(gConn(), [&] {
        executeLogged(gConn(),
                      QStringLiteral("delete from TimeTableEntry where Classid = ? and Sectionid = ? and Dayid = ? "
                                     "and TimeTableId = ?"),
                      {classId, sectionId, dayId, periodId}, session.logStatements);
    });
}

void clearClassWeek(const school::SessionContext& session, int classId, int sectionId)
{
    requireDeleteRight();
    runInTransaction(gConn(), [&] {
        executeLogged(gConn(), QStringLiteral("delete from TimeTableEntry where Classid = ? and Sectionid = ?"),
                      {classId, sectionId}, session.logStatements);
    });
}

} // namespace vx::timetable
