// The Present Detail View's build (the students of one class, their marks of a term, the
// pivot and its counts) against one hand-written query giving the same per-student counts, and
// a class's day of attendance saved again through the entry's save (some rows kept, some
// changed, removed and added) against the same check and writes by hand. On top of the school
// with history: seven periods, the calendar of every year (Sundays off) and absences over a
// term of every year.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "attendance/AttendanceCounts.h"
#include "attendance/AttendanceEntry.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/PeriodColumns.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/SessionContext.h"
#include "ui/Messages.h"

#include <QHash>
#include <algorithm>
#include <cstdio>
#include <iterator>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 7;
constexpr int kSaveRounds = 21;
constexpr double kTarget = 1.5;
constexpr int kPeriods = 7;
const QString kClass = QStringLiteral("CLASS 3");
const QDate kTermFrom(2024, 6, 1);
const QDate kTermTo(2024, 10, 31);
const QDate kSaveDay(2024, 11, 4); // a Monday after the term: no marks yet

QString periodName(int p)
{
    return QStringLiteral("P%1").arg(p);
}

// One row in 13 of a student's working days from June to October of each year, periods absent
// (A), on leave (L), off (O) or present by the student, day and period.
void addAttendanceLayer()
{
    QSqlDatabase db = gConn();
    runInTransaction(db, [&] {
        QStringList columns, codes;
        for (int p = 1; p <= kPeriods; ++p) {
            execQuery(db, QStringLiteral("insert into AttendanceSplit (AttendanceSplitName) values (?)"), {periodName(p)});
            addAbsentColumn(db, periodName(p));
            columns << periodColumn(periodName(p));
            codes << QStringLiteral("case (e.StudentNo + d.DateMasterid + %1) % 5 when 0 then 'A' when 1 then 'L' "
                                    "when 2 then 'O' else 'P' end")
                         .arg(p);
        }
        execQuery(db, QStringLiteral("insert into DateMaster (DayDate, DayActive) "
                                     "select d, 1 from generate_series(timestamp '2020-04-01', timestamp '2025-03-31', "
                                     "interval '1 day') d where not exists (select 1 from DateMaster m where m.DayDate = d) "
                                     "order by d"));
        execQuery(db, QStringLiteral("update DateMaster set DayActive = case when extract(isodow from DayDate) = 7 "
                                     "then 0 else 1 end"));
        execQuery(db, QStringLiteral("insert into Absent (StudentNo, DayMasterid, StudyYearid, %1) "
                                     "select e.StudentNo, d.DateMasterid, e.Studyyearid, %2 from StudentEduDet e "
                                     "join DateMaster d on d.DayActive = 1 and d.DayDate >= make_date(2019 + e.Studyyearid, 6, 1) "
                                     "and d.DayDate < make_date(2019 + e.Studyyearid, 11, 1) "
                                     "where (e.StudentNo + d.DateMasterid) % 13 = 0")
                          .arg(columns.join(QStringLiteral(", ")), codes.join(QStringLiteral(", "))));
    });
}

// Per active student of the class in the working year: name|admission number|present|absent|
// leave|total periods of the term's working days (no row or no value is present). The view shows each student's name
// and admission number and every day's codes, so the floor reads them as it must: the students
// with their Absent rows of the term's days (found through the day index, the days bound as one
// array), one text of codes a row, counted by the client. The students are read first, each
// admission number once (offset 0 keeps the server from looking it up per Absent row).
QHash<qint64, QString> rawCounts()
{
    QStringList cells;
    for (int p = 1; p <= kPeriods; ++p)
        cells << QStringLiteral("coalesce(a.%1, 'P')").arg(periodColumn(periodName(p)));
    QSqlQuery q = execQuery(
        gConn(),
        QStringLiteral("with d as materialized (select DateMasterid from DateMaster where DayDate between ? and ? and DayActive = 1) "
                       "select s.StudentNo, %1, (select count(*) from d), s.StudentName, s.ApplicationNo "
                       "from (select s.StudentNo, s.StudentName, sd.ApplicationNo from StudentEduDet s "
                       "join StGroupDet g on g.StGroupDetid = s.ClassID and g.StGroupDetName = ? "
                       "left join StudentDetail sd on sd.StudentNo = s.StudentNo "
                       "where s.Studyyearid = ? and coalesce(s.Active, '') <> 'N' offset 0) s "
                       "left join Absent a on a.StudentNo = s.StudentNo and a.DayMasterid = any(array(select DateMasterid from d))")
            .arg(cells.join(QStringLiteral(" || "))),
        {kTermFrom.startOfDay(), kTermTo.startOfDay(), kClass, kWorkingYear}, RowFetch::AllAtOnce);
    struct Counts {
        int notPresent = 0, absent = 0, leave = 0, total = 0;
        QString name, regNo;
    };
    QHash<qint64, Counts> counts;
    while (nextRow(q)) {
        Counts& c = counts[q.value(0).toLongLong()];
        c.total = q.value(2).toInt() * kPeriods;
        c.name = q.value(3).toString();
        c.regNo = q.value(4).toString();
        for (const QChar code : q.value(1).toString()) {
            c.notPresent += code != QLatin1Char('P') && code != QLatin1Char('O');
            c.absent += code == QLatin1Char('A');
            c.leave += code == QLatin1Char('L');
        }
    }
    QHash<qint64, QString> out;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out.insert(it.key(), QStringLiteral("%1|%2|%3|%4|%5|%6").arg(it->name, it->regNo)
                                 .arg(it->total - it->notPresent).arg(it->absent).arg(it->leave).arg(it->total));
    return out;
}

QHash<qint64, QString> pivotCounts(const attendance::PresenceTable& t)
{
    QHash<qint64, QString> out;
    for (const attendance::PresenceRow& r : t.rows)
        out.insert(r.studentNo, QStringLiteral("%1|%2|%3|%4|%5|%6")
                                    .arg(r.name, r.regNo)
                                    .arg(r.counts.present.value_or(0))
                                    .arg(r.counts.absent.value_or(0))
                                    .arg(r.counts.leave.value_or(0))
                                    .arg(r.counts.total.value_or(0)));
    return out;
}

// Every column of the day's rows, one text a row, by student.
QStringList dayRows(int dayId)
{
    QStringList rows;
    QSqlQuery q = execQuery(gConn(), QStringLiteral("select a::text from Absent as a where DayMasterid = ? order by StudentNo"),
                            {dayId});
    while (nextRow(q))
        rows << q.value(0).toString();
    return rows;
}

// The day as the office left it in the morning: every fourth student of the class absent in two
// periods, every ninth on leave. Students go by their place in the class's list: their numbers
// share residues (a class's are one in twelve), which would leave some kinds of row out.
QString morningCodes(int place)
{
    if (place % 4 == 0)
        return QStringLiteral("AAPPPPP");
    if (place % 9 == 0)
        return QStringLiteral("LLLLLLL");
    return QString();
}

// The afternoon's marks: a third of the absent ones absent a period more, the even ones on leave
// back (all present), every seventh other student absent in the last period.
QString afternoonCodes(int place)
{
    const QString morning = morningCodes(place);
    if (place % 4 == 0 && place % 3 == 0)
        return QStringLiteral("AAAPPPP");
    if (place % 4 != 0 && place % 9 == 0 && place % 2 == 0)
        return QStringLiteral("PPPPPPP");
    if (morning.isEmpty() && place % 7 == 0)
        return QStringLiteral("PPPPPPA");
    return morning.isEmpty() ? QStringLiteral("PPPPPPP") : morning;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchoolWithLayer(QStringLiteral("attendance"), 1, addAttendanceLayer,
                             QStringLiteral("Absent, DateMaster, AttendanceSplit")))
        return 1;
    try {
        gStudyYearId = QString::number(kWorkingYear);
        gUserId = QStringLiteral("1");
        const school::SessionContext session = school::sessionContext();
        const LevelChoices levels{{4, kClass}};

        const QHash<qint64, QString> raw = rawCounts();
        std::printf("%d students a year; %lld students in %s; %s rows in Absent\n", studentsPerYear(),
                    qint64(raw.size()), qPrintable(kClass),
                    qPrintable(queryValue(gConn(), QStringLiteral("select count(*) from Absent")).toString()));
        attendance::PresenceTable table;
        const auto [viewMs, viewFloor] = pairedRounds(
            kRounds,
            [&] {
                table = attendance::buildPresence(gConn(), session, kTermFrom, kTermTo, levels, attendance::PresenceKind::Detail);
            },
            [&] { rawCounts(); });
        if (!sameTotals("Present Detail View", pivotCounts(table), raw))
            fail(QStringLiteral("Present Detail View: the counts differ from the raw SQL"));
        printTarget(QStringLiteral("Present Detail View of a class over a term"), viewMs, viewFloor, kTarget);

        // a day of the class saved again: the morning's rows laid down (untimed), listed, then
        // the afternoon's marks saved
        attendance::AttendanceDay day = attendance::loadAttendanceDay(gConn(), session, kSaveDay, levels, false);
        QList<qint64> students;
        for (const attendance::AttendanceRow& row : day.rows)
            students << row.studentNo;
        QStringList columns, picks, types, names{QStringLiteral("c0")}, sets, stored;
        for (int p = 1; p <= kPeriods; ++p) {
            columns << periodColumn(periodName(p));
            picks << QStringLiteral("r.c%1").arg(p);
            types << QStringLiteral("cast(? as text[])");
            names << QStringLiteral("c%1").arg(p);
            sets << QStringLiteral("%1 = r.c%2").arg(columns.last()).arg(p);
            stored << QStringLiteral("coalesce(%1, 'P')").arg(columns.last());
        }
        const QString rows = QStringLiteral("unnest(cast(? as bigint[]), %1) as r(%2)")
                                 .arg(types.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
        QHash<qint64, int> place;
        for (const qint64 s : students)
            place.insert(s, int(place.size()));
        QList<QVariantList> morning;
        for (const qint64 s : students)
            if (const QString codes = morningCodes(place.value(s)); !codes.isEmpty()) {
                QVariantList v{s};
                for (QChar c : codes)
                    v << QString(c);
                morning << v;
            }
        const QVariantList morningArrays = columnArrays(morning, kPeriods + 1);
        const auto prepare = [&] {
            runInTransaction(gConn(), [&] {
                execQuery(gConn(), QStringLiteral("delete from Absent where DayMasterid = ? and StudentNo = any(cast(? as bigint[]))"),
                          {day.dayId, idArray(students)});
                execQuery(gConn(), QStringLiteral("insert into Absent (StudentNo, DayMasterid, StudyYearid, %1) "
                                                  "select r.c0, ?, ?, %2 from %3")
                                       .arg(columns.join(QStringLiteral(", ")), picks.join(QStringLiteral(", ")), rows),
                          QVariantList{day.dayId, kWorkingYear} + morningArrays);
            });
            day = attendance::loadAttendanceDay(gConn(), session, kSaveDay, levels, false);
            for (attendance::AttendanceRow& row : day.rows)
                row.codes = afternoonCodes(place.value(row.studentNo));
        };
        // By hand: the day's calendar row locked (every save of the day waits there, so the rows
        // read next are the latest), the listed students' rows read and compared with the listing,
        // then one statement deleting, updating and inserting only the rows that differ.
        const auto byHand = [&] {
            runInTransaction(gConn(), [&] {
                if (!queryValue(gConn(), QStringLiteral("select 1 from DateMaster where DateMasterid = ? and DayDate = ? for update"),
                                {day.dayId, kSaveDay}).isValid())
                    fail(QStringLiteral("by hand: the day is not in the calendar"));
                QSqlQuery q = execQuery(gConn(), QStringLiteral("select StudentNo, %1 from Absent where DayMasterid = ? "
                                                                "and StudentNo = any(cast(? as bigint[]))")
                                                     .arg(stored.join(QStringLiteral(" || "))),
                                        {day.dayId, idArray(students)});
                QHash<qint64, QString> now;
                while (nextRow(q))
                    now.insert(q.value(0).toLongLong(), q.value(1).toString());
                if (now != day.listed.rows)
                    fail(QStringLiteral("by hand: the rows changed since the listing"));
                QList<qint64> deletes;
                QList<QVariantList> updates, inserts;
                for (const attendance::AttendanceRow& row : day.rows) {
                    const bool want = row.codes != QStringLiteral("PPPPPPP");
                    const auto had = now.constFind(row.studentNo);
                    if (!want) {
                        if (had != now.cend())
                            deletes << row.studentNo;
                        continue;
                    }
                    if (had != now.cend() && *had == row.codes)
                        continue;
                    QVariantList v{row.studentNo};
                    for (QChar c : row.codes)
                        v << QString(c);
                    (had == now.cend() ? inserts : updates) << v;
                }
                execQuery(gConn(),
                          QStringLiteral("with d as (delete from Absent where DayMasterid = ? and StudentNo = any(cast(? as bigint[]))), "
                                         "u as (update Absent as a set StudyYearid = ?, %1 from %2 where a.DayMasterid = ? "
                                         "and a.StudentNo = r.c0) "
                                         "insert into Absent (StudentNo, DayMasterid, StudyYearid, %3) select r.c0, ?, ?, %4 from %2")
                              .arg(sets.join(QStringLiteral(", ")), rows, columns.join(QStringLiteral(", ")),
                                   picks.join(QStringLiteral(", "))),
                          QVariantList{day.dayId, idArray(deletes), kWorkingYear} + columnArrays(updates, kPeriods + 1)
                              + QVariantList{day.dayId, day.dayId, kWorkingYear} + columnArrays(inserts, kPeriods + 1));
            });
        };
        // one commit a side: its time follows the disk's flush, so the median of many rounds
        const auto [saveMs, saveFloor] = medianOfBoth(
            kSaveRounds, [&] { attendance::saveAttendanceDay(gConn(), session, day, kSaveDay); }, byHand, prepare);
        prepare();
        byHand();
        const QStringList handRows = dayRows(day.dayId);
        prepare();
        attendance::saveAttendanceDay(gConn(), session, day, kSaveDay);
        const QStringList savedRows = dayRows(day.dayId);
        // the afternoon keeps, changes, removes and adds rows
        int kinds[4] = {};
        for (const attendance::AttendanceRow& row : day.rows) {
            const auto had = day.listed.rows.constFind(row.studentNo);
            const bool want = row.codes != QStringLiteral("PPPPPPP");
            if (had == day.listed.rows.cend())
                kinds[3] += want;
            else
                ++kinds[!want ? 2 : *had == row.codes ? 0 : 1];
        }
        if (std::count(std::begin(kinds), std::end(kinds), 0) > 0)
            fail(QStringLiteral("Attendance save: %1 rows kept, %2 changed, %3 removed, %4 added")
                     .arg(kinds[0]).arg(kinds[1]).arg(kinds[2]).arg(kinds[3]));
        if (savedRows != handRows)
            fail(QStringLiteral("Attendance save: the day holds %1 rows, by hand %2 (or their columns differ)")
                     .arg(savedRows.size())
                     .arg(handRows.size()));
        printTarget(QStringLiteral("Attendance save of a class's day"), saveMs, saveFloor, kTarget);
        if (!MessageService::instance().shown().isEmpty())
            fail(QStringLiteral("the window said: %1").arg(MessageService::instance().lastShown()));
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
