/*
 * Loads, saves and clears the weekly timetable of one class and section. A week is handled as
 * cells, each a day and period that may hold several staff and subject pairs, and a cell's content
 * is reduced to one text so that weeks can be compared. saveClassWeek compares the week as listed,
 * as stored now and as wanted, then writes only the cells that differ, provided no teacher is
 * already booked elsewhere. The two delete functions skip that comparison but demand the delete
 * right first.
 */
#include "timetable/ClassWeek.h"

#include "timetable/WeekGrid.h"

#include "db/Connection.h"
#include "db/ListedRows.h"
#include "db/QueryRows.h"
#include "db/Rights.h"
#include "db/Sql.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>

namespace vx::timetable {

// Left joins keep an entry whose staff or subject record is gone; its name then comes back empty.
// Entries of one cell are returned as separate items.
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

// Looks for the same teacher in the same day and period under another class or section; the given
// class's own entry does not count. The answer holds only for the moment of the query, which is
// why saveClassWeek checks again under its lock.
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

// A cell of the week: its day and period.
qint64 cellKey(int dayId, int periodId)
{
    // The day takes the upper 32 bits and the period the lower, so day 2, period 3 gives 2 *
    // 4294967296 + 3 = 8589934595. The unsigned cast keeps a negative period from overwriting the
    // day bits. saveClassWeek splits the key the same way.
    return (qint64(dayId) << 32) | quint32(periodId);
}

// Turns the entries into five parallel arrays for unnest. Entries of unchanged cells are sent too,
// with put false, because the clash check covers the whole week while the insert takes only those
// marked true.
QVariantList entryArrays(const QList<WeekEntry>& entries, const QSet<qint64>& put)
{
    QList<QVariantList> rows;
    for (const WeekEntry& e : entries)
        rows.append({e.dayId, e.periodId, e.staffId, e.subjectId, put.contains(cellKey(e.dayId, e.periodId))});
    return columnArrays(rows, 5);
}

// Each cell of a week (day and period) with its entries as one text: "staff/subject", several
// joined by ";" in the order of staff and subject.
QHash<qint64, QString> cellTexts(const QList<WeekEntry>& entries)
{
    QHash<qint64, QList<std::pair<int, int>>> cells;
    for (const WeekEntry& e : entries)
        cells[cellKey(e.dayId, e.periodId)].append({e.staffId, e.subjectId});
    QHash<qint64, QString> out;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        // Sorting makes the text independent of entry order: (5, 2) and (3, 7) give "3/7;5/2"
        // either way round. The order is numeric, as in storedCells, so staff 2 comes before 10.
        std::sort(it->begin(), it->end());
        QStringList texts;
        for (const auto& [staff, subject] : *it)
            texts << QStringLiteral("%1/%2").arg(staff).arg(subject);
        out.insert(it.key(), texts.join(QLatin1Char(';')));
    }
    return out;
}

// The saved cells of the class and section, as cellTexts gives them.
QHash<qint64, QString> storedCells(QSqlDatabase db, int classId, int sectionId)
{
    // Must produce exactly the text cellTexts builds, or unchanged cells would look changed. Nulls
    // become 0 because classWeek also reads a null id as 0 through toInt.
    QSqlQuery q = execQuery(db,
                            QStringLiteral("select coalesce(Dayid, 0), coalesce(TimeTableId, 0), "
                                           "string_agg(coalesce(Staffid, 0) || '/' || coalesce(subjectid, 0), ';' "
                                           "order by coalesce(Staffid, 0), coalesce(subjectid, 0)) "
                                           "from TimeTableEntry where Classid = ? and Sectionid = ? group by 1, 2"),
                            {classId, sectionId});
    QHash<qint64, QString> out;
    while (nextRow(q))
        out.insert(cellKey(q.value(0).toInt(), q.value(1).toInt()), q.value(2).toString());
    return out;
}

} // namespace

// Here listed is the week as the caller loaded it and entries is the week it should become. A cell
// present in listed but absent from entries is one to be removed.
void saveClassWeek(const school::SessionContext& session, int classId, int sectionId, const QList<WeekEntry>& listed,
                   const QList<WeekEntry>& entries)
{
    ListedRows week;
    week.rows = cellTexts(listed);
    week.keys = week.rows.keys();
    week.wholeScope = true;
    const QHash<qint64, QString> wanted = cellTexts(entries);
    QSqlDatabase db = gConn();
    runInTransaction(db, [&] {
        // Taken before the stored cells are read, so they cannot change until the commit. Other
        // writers wait while plain reads continue, which also keeps the clash check and the new
        // Periodid values valid.
        execQuery(db, QStringLiteral("lock table TimeTableEntry in share row exclusive mode"));
        const RowWrites writes = listedRowWrites(week, storedCells(db, classId, sectionId), wanted, kClassWeekChanged);
        // With nothing to write, the clash check is skipped as well.
        if (writes.isEmpty())
            return;
        // One statement: the first clash of the week with another class and, when there is none,
        // the cells that differ written (the other cells keep their rows).
        QList<QVariantList> cleared;
        // An updated cell is cleared like a deleted one and then inserted again in full, so a cell
        // going from two entries to one leaves no old row behind.
        for (const QList<qint64>* keys : {&writes.deletes, &writes.updates})
            for (const qint64 key : *keys)
                cleared.append({int(key >> 32), int(quint32(key))});
        // Inserted and updated cells together are the ones whose entries get new rows.
        QSet<qint64> put(writes.inserts.cbegin(), writes.inserts.cend());
        put.unite(QSet<qint64>(writes.updates.cbegin(), writes.updates.cend()));
        // In PostgreSQL all parts of this statement see the same snapshot, and the delete and
        // insert run even though the final select does not read them. The highest Periodid
        // therefore still counts rows being deleted. Numbering uses the position among all
        // entries: with a highest value of 40 and only the third entry marked, the new row gets
        // 43, so gaps are normal. A subject with no combined class gets a null ccid.
        const QString sql = QStringLiteral(
                "with r as (select * from unnest(cast(? as int[]), cast(? as int[]), cast(? as int[]), cast(? as int[]), "
                "cast(? as boolean[])) with ordinality as r(dayid, periodid, staffid, subjectid, put, n)), "
                "clash as (select d.DayName, m.Period, m.StartTime, m.EndTime from r "
                "join TimeTableEntry as e on e.Dayid = r.dayid and e.TimeTableId = r.periodid and e.Staffid = r.staffid "
                "and not (e.Classid = ? and e.Sectionid = ?) "
                "left join DayMaster as d on d.Dayid = r.dayid left join TimeTableMaster as m on m.TimeTableID = r.periodid "
                "order by r.dayid, m.StartTime limit 1), "
                "gone as (delete from TimeTableEntry as e where not exists (select 1 from clash) "
                "and e.Classid = ? and e.Sectionid = ? "
                "and (e.Dayid, e.TimeTableId) in (select * from unnest(cast(? as int[]), cast(? as int[])))), "
                "added as (insert into TimeTableEntry (Periodid, Dayid, TimeTableId, Staffid, subjectid, Classid, Sectionid, "
                "ccid, StudyYearid, Userid, LastUpdate) "
                "select (select coalesce(max(Periodid), 0) from TimeTableEntry) + r.n, r.dayid, r.periodid, r.staffid, "
                "r.subjectid, ?, ?, (select max(c.Ccid) from CombineClassDet as c where c.Classid = ? and c.sectionid = ? "
                "and c.Subjectid = r.subjectid), ?, ?, localtimestamp(0) from r where r.put "
                "and not exists (select 1 from clash)) "
                "select DayName, Period, StartTime, EndTime from clash");
        // The values follow the question marks from left to right: five entry arrays, class and
        // section for the clash and again for the delete, two arrays of cleared cells, class and
        // section for the new rows and again for the ccid lookup, then study year and user. Moving
        // a part of the SQL means moving its values too.
        const QVariantList values = entryArrays(entries, put) + QVariantList{classId, sectionId, classId, sectionId}
            + columnArrays(cleared, 2)
            + QVariantList{classId, sectionId, classId, sectionId, session.studyYearId, session.userId};
        QSqlQuery q = execQuery(db, sql, values);
        if (session.logStatements)
            logStatement(db, sql, values);
        // A row comes back only on a clash, and then both the delete and the insert were held off
        // by their own conditions. The message names just the first clash by day and start time.
        if (nextRow(q))
            throw DbError(alreadyAllotedMessage(q.value(0).toString(),
                                                periodHeading(q.value(1).toString(), q.value(2).toDateTime().time(),
                                                              q.value(3).toDateTime().time())));
    });
}

// Removes the whole cell, so several entries sharing the day and period go together. The right is
// checked before the transaction is opened.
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

// Empties the week without comparing it with what the user saw listed, so entries added meanwhile
// by someone else are removed too.
void clearClassWeek(const school::SessionContext& session, int classId, int sectionId)
{
    requireDeleteRight();
    runInTransaction(gConn(), [&] {
        executeLogged(gConn(), QStringLiteral("delete from TimeTableEntry where Classid = ? and Sectionid = ?"),
                      {classId, sectionId}, session.logStatements);
    });
}

} // namespace vx::timetable
