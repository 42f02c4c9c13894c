// The timetable: a class's week as the views window shows it (the week grid with the date's
// substitutions laid over it) and the free-hours list of a week day, each against one query
// reading what the window shows, and a class's week saved with two cells changed through the
// product's save against the same checks and writes by hand. On a layer of its own over the
// school with history: ten periods of the day (eight class periods, a break and lunch), 15 x scale
// classes of four sections with every day and class period taken, 80 x scale teachers (no one
// twice at a day and period) and five years of substitutions (six x scale a school day).
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/SessionContext.h"
#include "timetable/ClassWeek.h"
#include "timetable/WeekGrid.h"
#include "timetable/WeekGridLayout.h"
#include "timetable/frmTimeTableReportView.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QRadioButton>
#include <QSet>
#include <algorithm>
#include <cstdio>

using namespace vx;
using namespace vx::bench;
using namespace vx::timetable;

namespace {

// Rounds handed to pairedRounds for each of the three comparisons; the checks after them run the
// work once more, outside the timing.
constexpr int kRounds = 9;
constexpr double kTarget = 1.5;
constexpr int kFirstTeacher = 90001; // above the staff other layers number from 1
// Shared by the layer's subject formula and by nextWeek in main, which steps a subject on within 1
// to kSubjects; with one subject the step would change nothing.
constexpr int kSubjects = 12;
// main throws when the layer holds no substitution on this date, so it must be a Monday to Friday
// between 2020-04-01 and 2025-03-31.
const QDate kViewDate(2024, 11, 6); // a Wednesday of the working year
// Serves both as the item looked up in cboDays and as the DayName in rawFreeHours, so it must
// match the text of both. The free hours come from the weekly entries, not from kViewDate.
const QString kViewDay = QStringLiteral("WEDNESDAY");

// The three counts grow together: at scale 1 there are 15 classes, 60 class-sections and 80
// teachers. addTimetableLayer needs more teachers than class-sections, both to keep teachers
// distinct within a period and because it takes a remainder by the difference.
int classCount() { return 15 * benchScale(); }
int classSections() { return 4 * classCount(); }
int teacherCount() { return 80 * benchScale(); }

// Fills the tables in one transaction, masters before entries: the weekly entries read the class
// periods back from TimeTableMaster, and the substitutions are derived from the weekly entries, so
// the order of the inserts matters.
void addTimetableLayer()
{
    QSqlDatabase db = gConn();
    const int cs = classSections(), teachers = teacherCount();
    runInTransaction(db, [&] {
        // The date part is a filler, since the readers here take the time of day from StartTime
        // and EndTime. Type 'C' marks the periods that get entries. Break and lunch have none, so
        // they count as free for everyone in the free-hours list.
        execQuery(db, QStringLiteral(
                          "insert into TimeTableMaster (TimeTableID, StartTime, EndTime, Period, Type, Userid, LastUpdate) "
                          "values (1, '1900-01-01 09:00', '1900-01-01 09:40', 'P1', 'C', 1, localtimestamp(0)), "
                          "(2, '1900-01-01 09:40', '1900-01-01 10:20', 'P2', 'C', 1, localtimestamp(0)), "
                          "(3, '1900-01-01 10:20', '1900-01-01 10:30', 'Break', 'B', 1, localtimestamp(0)), "
                          "(4, '1900-01-01 10:30', '1900-01-01 11:10', 'P3', 'C', 1, localtimestamp(0)), "
                          "(5, '1900-01-01 11:10', '1900-01-01 11:50', 'P4', 'C', 1, localtimestamp(0)), "
                          "(6, '1900-01-01 11:50', '1900-01-01 12:30', 'P5', 'C', 1, localtimestamp(0)), "
                          "(7, '1900-01-01 12:30', '1900-01-01 13:10', 'Lunch', 'L', 1, localtimestamp(0)), "
                          "(8, '1900-01-01 13:10', '1900-01-01 13:50', 'P6', 'C', 1, localtimestamp(0)), "
                          "(9, '1900-01-01 13:50', '1900-01-01 14:30', 'P7', 'C', 1, localtimestamp(0)), "
                          "(10, '1900-01-01 14:30', '1900-01-01 15:10', 'P8', 'C', 1, localtimestamp(0))"));
        execQuery(db, QStringLiteral("insert into ClassMaster (Classid, ClassName, Status) "
                                     "select c, 'STD ' || c, 1 from generate_series(1, ?) c"),
                  {classCount()});
        execQuery(db, QStringLiteral("insert into SectionMaster (Sectionid, SectionName, Status) "
                                     "values (1, 'A', 1), (2, 'B', 1), (3, 'C', 1), (4, 'D', 1)"));
        execQuery(db, QStringLiteral("insert into SubjectDetail (Subjectid, SubjectName, Status) "
                                     "select s, 'SUBJECT ' || s, 1 from generate_series(1, ?) s"),
                  {kSubjects});
        execQuery(db, QStringLiteral("insert into StaffDetail (Staffid, StaffName, Active) "
                                     "select cast(? as int) + t, 'TEACHER ' || t, 'Y' from generate_series(0, cast(? as int) - 1) t"),
                  {kFirstTeacher, teachers});
        // class-section k takes teacher (k + 7 day + 13 period) mod T at a day and class period:
        // one class-section per teacher there, since there are fewer class-sections than teachers
        const QString classPeriods = QStringLiteral(
            "(select TimeTableID as id, row_number() over (order by StartTime) - 1 as idx from TimeTableMaster "
            "where Type = 'C') as p");
        // Periodid runs by class-section, day and period, so a class-section owns 40 consecutive
        // numbers. For k = 0, day 3 and the first class period the row gets teacher 90001 + 21 =
        // 90022, subject (0 + 3 + 0) % 12 + 1 = 4, class 1 and section 1. At scale 1 the last k,
        // 59, becomes class 15, section 4.
        execQuery(db,
                  QStringLiteral("insert into TimeTableEntry (Periodid, Dayid, TimeTableId, Staffid, subjectid, Classid, "
                                 "Sectionid, StudyYearid, Userid, LastUpdate) "
                                 "select row_number() over (order by k, d, p.idx), d, p.id, "
                                 "cast(? as int) + (k + 7 * d + 13 * p.idx) % cast(? as int), "
                                 "(k + d + p.idx) % cast(? as int) + 1, k / 4 + 1, k % 4 + 1, ?, 1, localtimestamp(0) "
                                 "from generate_series(0, cast(? as int) - 1) k cross join generate_series(1, 5) d cross join ")
                      + classPeriods,
                  {kFirstTeacher, teachers, kSubjects, kWorkingYear, cs});
        // a substitute is a teacher free then: offsets cs .. T - 1 past the day and period's shift
        execQuery(db,
                  QStringLiteral("insert into DateTimeTableEntry (Periodid, Dayid, TTDate, TimeTableId, Staffid, subjectid, "
                                 "Classid, Sectionid, CurStaffid, StudyYearid, Userid, LastUpdate) "
                                 "select row_number() over (order by dt, e.Periodid), e.Dayid, dt, e.TimeTableId, "
                                 "cast(? as int) + (cast(? as int) + ((e.Classid - 1) * 4 + e.Sectionid - 1) % cast(? as int) "
                                 "+ 7 * e.Dayid + 13 * p.idx) % cast(? as int), "
                                 "e.subjectid, e.Classid, e.Sectionid, e.Staffid, extract(year from dt - interval '3 months')::int - 2019, "
                                 "1, localtimestamp(0) "
                                 "from generate_series(timestamp '2020-04-01', timestamp '2025-03-31', interval '1 day') dt "
                                 "join TimeTableEntry e on e.Dayid = extract(isodow from dt) join ")
                      + classPeriods
                      + QStringLiteral(" on p.id = e.TimeTableId "
                                       "where ((((e.Classid - 1) * 4 + e.Sectionid - 1) * 8 + p.idx) * 7 "
                                       "+ (dt::date - date '2020-04-01')) % 80 = 0"),
                  {kFirstTeacher, cs, teachers - cs, teachers});
    });
}

// The class view's cells: "day|period" -> "upper|lower" (the last row of a cell wins), with the
// period headings and the day names in their order first.
struct WeekShown {
    QStringList headings;
    QStringList days;
    QMap<QString, QString> cells;
    // Compares headings and days as ordered lists and the cells by key and text, so a shifted
    // column or a missing day counts as a difference too.
    bool operator==(const WeekShown&) const = default;
};

// Reads the grid back in the form rawWeek builds. Row 0 and column 0 hold the period and day ids
// that make the cell key, row 1 and column 1 the texts shown.
WeekShown gridWeek(const Grid* g)
{
    WeekShown w;
    for (int c = kWeekFirstCol; c < g->cols(); ++c)
        w.headings << g->textMatrix(1, c);
    // A day takes two rows, teacher above subject, hence the step of two and the test that the
    // second row exists. The ids and the day's name are read from the upper row.
    for (int r = kWeekFirstRow; r + 1 < g->rows(); r += 2) {
        w.days << g->textMatrix(r, 1);
        for (int c = kWeekFirstCol; c < g->cols(); ++c)
            if (!g->textMatrix(r, c).isEmpty() || !g->textMatrix(r + 1, c).isEmpty())
                w.cells.insert(g->textMatrix(r, 0) + QLatin1Char('|') + g->textMatrix(0, c),
                               g->textMatrix(r, c) + QLatin1Char('|') + g->textMatrix(r + 1, c));
    }
    return w;
}

// One query: the class periods, the working days, the class's weekly entries and the date's
// substitutions, which come after them.
WeekShown rawWeek(int classId, int sectionId, const QDate& date)
{
    // The first column tells the three kinds of row apart and sorts them, so periods and days are
    // known before the first entry arrives. Column 8 puts weekly entries (0) ahead of
    // substitutions (1), column 9 keeps each of those in Periodid order, and columns 6 and 2 order
    // the periods by start time and the days by id. The date is tested as a half-open range from
    // midnight to midnight, which also takes in a TTDate with a time of day.
    QSqlQuery q = execQuery(
        gConn(),
        QStringLiteral("select 0, TimeTableID, 0, Period::text, null::text, StartTime, EndTime, 0, 0 from TimeTableMaster "
                       "where Type = 'C' "
                       "union all select 1, Dayid, 0, DayName::text, null, null, null, 0, 0 from DayMaster where TotalPeriod > 0 "
                       "union all select 2, s.Dayid, s.TimeTableId, st.StaffName::text, sb.SubjectName::text, null, null, 0, "
                       "s.Periodid from TimeTableEntry s left join StaffDetail st on st.Staffid = s.Staffid "
                       "left join SubjectDetail sb on sb.Subjectid = s.subjectid where s.Classid = ? and s.Sectionid = ? "
                       "union all select 2, s.Dayid, s.TimeTableId, st.StaffName::text, sb.SubjectName::text, null, null, 1, "
                       "s.Periodid from DateTimeTableEntry s left join StaffDetail st on st.Staffid = s.Staffid "
                       "left join SubjectDetail sb on sb.Subjectid = s.subjectid where s.Classid = ? and s.Sectionid = ? "
                       "and s.TTDate >= ? and s.TTDate < ? "
                       "order by 1, 8, 9, 6, 2"),
        {classId, sectionId, classId, sectionId, date.startOfDay(), date.addDays(1).startOfDay()});
    WeekShown w;
    QList<int> periods, days;
    while (nextRow(q)) {
        switch (q.value(0).toInt()) {
        case 0:
            periods << q.value(1).toInt();
            w.headings << periodHeading(q.value(3).toString(), q.value(5).toDateTime().time(),
                                        q.value(6).toDateTime().time());
            break;
        case 1:
            days << q.value(1).toInt();
            w.days << q.value(3).toString();
            break;
        default:
            // Entries on a day without periods or in a period that is not of type 'C' have no
            // place in the window's grid and are dropped. The insert replaces an earlier value
            // under the same key, which is how a substitution covers the weekly entry: at scale 1,
            // class 1 section 1 first gets TEACHER 21 at "3|1", then TEACHER 1.
            if (days.contains(q.value(1).toInt()) && periods.contains(q.value(2).toInt()))
                w.cells.insert(q.value(1).toString() + QLatin1Char('|') + q.value(2).toString(),
                               q.value(3).toString() + QLatin1Char('|') + q.value(4).toString());
        }
    }
    return w;
}

// The free-hours list: the column captions, then per staff member listed "name|flags|free hours"
// in the list's order.
QStringList gridFreeHours(const Grid* g)
{
    // The captions go in first, so a wrong or reordered period column shows up as a difference
    // even when the flags agree. A line starts with column 0, the staff id in rawFreeHours' lines,
    // ahead of the name; the last column is the free count and is kept out of the flags.
    QStringList out;
    for (int c = 2; c + 1 < g->cols(); ++c)
        out << g->textMatrix(0, c);
    for (int r = 1; r < g->rows(); ++r) {
        QString flags;
        for (int c = 2; c + 1 < g->cols(); ++c)
            flags += g->textMatrix(r, c);
        out << g->textMatrix(r, 0) + QLatin1Char('|') + g->textMatrix(r, 1) + QLatin1Char('|') + flags + QLatin1Char('|')
                   + g->textMatrix(r, g->cols() - 1);
    }
    return out;
}

// One query reading what the list is made of: every period of the day, the staff members' busy
// periods of the day and the staff; the client lays out the flags, counts them and orders the
// staff with a free period, most free first.
QStringList rawFreeHours(const QString& dayName)
{
    // The union has no order, so rows of the three kinds may come mixed; they are collected first
    // and laid out afterwards. Periods are read without a test on Type, unlike in rawWeek, so
    // break and lunch get a flag as well.
    QSqlQuery q = execQuery(
        gConn(),
        QStringLiteral("select 0, TimeTableID, 0, Period::text, StartTime, EndTime from TimeTableMaster "
                       "union all select 1, Staffid, TimeTableId, null, null, null from (select distinct Staffid, "
                       "TimeTableId from TimeTableEntry where Dayid in (select Dayid from DayMaster where DayName = ?)) b "
                       "union all select 2, Staffid, 0, StaffName::text, null, null from StaffDetail"),
        {dayName}, RowFetch::AllAtOnce);
    struct Period {
        QTime start;
        int id;
        QString caption;
    };
    QList<Period> periods;
    // Pairs of staff id and period id, so that the flag loop below needs one lookup per staff
    // member and period instead of a search through the entries.
    QSet<QPair<int, int>> busy;
    QList<QPair<int, QString>> staff;
    while (nextRow(q)) {
        const int kind = q.value(0).toInt();
        if (kind == 0)
            periods.append({q.value(4).toDateTime().time(), q.value(1).toInt(),
                            q.value(3).toString() + QStringLiteral(" - ") + hourText(q.value(4).toDateTime().time())
                                + QLatin1Char('-') + hourText(q.value(5).toDateTime().time())});
        else if (kind == 1)
            busy.insert({q.value(1).toInt(), q.value(2).toInt()});
        else
            staff.append({q.value(1).toInt(), q.value(3).toString()});
    }
    // The flags are positions in this order, so the sort must come before the lines are built. The
    // id settles equal start times and keeps the result the same from run to run.
    std::sort(periods.begin(), periods.end(),
              [](const Period& a, const Period& b) { return a.start != b.start ? a.start < b.start : a.id < b.id; });
    struct Line {
        int id, free;
        QString text;
    };
    QList<Line> lines;
    // At scale 1, with Wednesday as day 3, teacher 90001 is taken in P1 to P5 and P8. With break
    // and lunch in their places the flags read 0010001110, the count is 4 and the line is
    // "90001|TEACHER 0|0010001110|4".
    for (const auto& [id, name] : staff) {
        QString flags;
        int free = 0;
        for (const Period& p : periods) {
            const bool isFree = !busy.contains({id, p.id});
            flags += isFree ? QLatin1Char('1') : QLatin1Char('0');
            free += isFree;
        }
        // A staff member with no free period is left out of the list altogether rather than shown
        // with a zero.
        if (free > 0)
            lines.append({id, free, QStringLiteral("%1|%2|%3|%4").arg(id).arg(name, flags).arg(free)});
    }
    // The staff id decides between equal counts; without it the line order could vary and the
    // comparison with the grid would fail at random.
    std::sort(lines.begin(), lines.end(),
              [](const Line& a, const Line& b) { return a.free != b.free ? a.free > b.free : a.id < b.id; });
    QStringList out;
    for (const Period& p : periods)
        out << p.caption;
    for (const Line& l : lines)
        out << l.text;
    return out;
}

// Gives the four array parameters of one unnest in saveByHand. The order day, period, staff,
// subject must stay that of the column lists of l and w there: all four are int arrays, so a swap
// would raise no error.
QVariantList weekArrays(const QList<WeekEntry>& entries)
{
    QList<QVariantList> rows;
    for (const WeekEntry& e : entries)
        rows.append({e.dayId, e.periodId, e.staffId, e.subjectId});
    return columnArrays(rows, 4);
}

// The class's rows but their numbers and stamps' times, and how many kept their number.
QString savedWeek(int classId, int sectionId, int highestBefore)
{
    return queryValue(gConn(),
                      QStringLiteral("select count(*) filter (where Periodid <= ?) || ':' || string_agg(Dayid || '|' || "
                                     "TimeTableId || '|' || Staffid || '|' || subjectid || '|' || coalesce(ccid, -1) || '|' "
                                     "|| StudyYearid || '|' || Userid, ',' order by Dayid, TimeTableId, Staffid) "
                                     "from TimeTableEntry where Classid = ? and Sectionid = ?"),
                      {highestBefore, classId, sectionId})
        .toString();
}

// The save by hand: under the table's lock, one statement that compares the saved week with the
// listed one, looks for a staff member held in another class and, when neither stops it, deletes
// the rows no longer wanted and adds the new ones.
void saveByHand(int classId, int sectionId, const QList<WeekEntry>& listed, const QList<WeekEntry>& entries)
{
    runInTransaction(gConn(), [&] {
        // This mode keeps other writers of the table out until the transaction ends while plain
        // reads go on. Without it another save could change the week or take the same Periodid
        // between the check and the writes.
        execQuery(gConn(), QStringLiteral("lock table TimeTableEntry in share row exclusive mode"));
        // The parts of the statement see the table as it was before it ran, so ins and
        // max(Periodid) still count the rows del removes, and new numbers stay above the old.
        // except all in both directions compares the weeks with their duplicates. A changed
        // subject makes a different row: the old one is deleted and a new one added, numbered max
        // + its position in w, for example max + 4 for index 3. del and ins run though the final
        // select reads only chk.
        QSqlQuery q = execQuery(
            gConn(),
            QStringLiteral(
                "with l(dayid, periodid, staffid, subjectid) as (select * from unnest(cast(? as int[]), cast(? as int[]), "
                "cast(? as int[]), cast(? as int[]))), "
                "w(dayid, periodid, staffid, subjectid, n) as (select * from unnest(cast(? as int[]), cast(? as int[]), "
                "cast(? as int[]), cast(? as int[])) with ordinality), "
                "s as (select Dayid, TimeTableId, Staffid, subjectid from TimeTableEntry where Classid = ? and Sectionid = ?), "
                "chk as (select exists (select * from s except all select * from l) "
                "or exists (select * from l except all select * from s) as changed, "
                "exists (select 1 from w join TimeTableEntry e on e.Dayid = w.dayid and e.TimeTableId = w.periodid "
                "and e.Staffid = w.staffid and (e.Classid <> ? or e.Sectionid <> ?)) as clash), "
                "del as (delete from TimeTableEntry e using chk where not chk.changed and not chk.clash "
                "and e.Classid = ? and e.Sectionid = ? and (e.Dayid, e.TimeTableId, e.Staffid, e.subjectid) "
                "not in (select dayid, periodid, staffid, subjectid from w)), "
                "ins as (insert into TimeTableEntry (Periodid, Dayid, TimeTableId, Staffid, subjectid, Classid, Sectionid, "
                "ccid, StudyYearid, Userid, LastUpdate) select (select max(Periodid) from TimeTableEntry) + w.n, w.dayid, "
                "w.periodid, w.staffid, w.subjectid, ?, ?, (select max(Ccid) from CombineClassDet c where c.Classid = ? "
                "and c.sectionid = ? and c.Subjectid = w.subjectid), ?, ?, localtimestamp(0) from w, chk "
                "where not chk.changed and not chk.clash and (w.dayid, w.periodid, w.staffid, w.subjectid) "
                "not in (select * from s)) "
                "select changed, clash from chk"),
            weekArrays(listed) + weekArrays(entries)
                + QVariantList{classId, sectionId, classId, sectionId, classId, sectionId, classId, sectionId, classId,
                               sectionId, kWorkingYear, 1});
        // On a changed week or a clash both writes matched nothing, so the flags are the sole sign
        // of it; ignoring them would time a save that did no work.
        if (!nextRow(q) || q.value(0).toBool() || q.value(1).toBool())
            throw DbError(QStringLiteral("the save by hand was refused"));
    });
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchoolWithLayer(QStringLiteral("timetable"), 1, addTimetableLayer,
                             QStringLiteral("TimeTableMaster, ClassMaster, SectionMaster, SubjectDetail, "
                                           "StaffDetail, TimeTableEntry, DateTimeTableEntry")))
        return 1;
    try {
        // saveByHand writes kWorkingYear and user 1, and savedWeek compares both columns, so the
        // product's save has to run under the same year and user.
        gStudyYearId = QString::number(kWorkingYear);
        gUserId = QStringLiteral("1");
        std::printf("%d class-sections, %d teachers; %s weekly entries, %s substitutions\n", classSections(),
                    teacherCount(),
                    qPrintable(queryValue(gConn(), QStringLiteral("select count(*) from TimeTableEntry")).toString()),
                    qPrintable(queryValue(gConn(), QStringLiteral("select count(*) from DateTimeTableEntry")).toString()));

        // the class view of a class-section with substitutions on the date
        QSqlQuery pick = execQuery(gConn(), QStringLiteral("select Classid, Sectionid from DateTimeTableEntry "
                                                           "where TTDate = ? order by Periodid limit 1"),
                                   {kViewDate.startOfDay()});
        if (!nextRow(pick))
            throw DbError(QStringLiteral("no substitution on the view's date"));
        const int classId = pick.value(0).toInt(), sectionId = pick.value(1).toInt();
        frmTimeTableReportView view;
        view.cboClass->setCurrentIndex(view.cboClass->findData(classId));
        view.cboSection->setCurrentIndex(view.cboSection->findData(sectionId));
        view.DtpDate->setDate(kViewDate);
        view.optTimeTableView->setChecked(true);
        const auto [classMs, classFloor] = pairedRounds(
            kRounds, [&] { view.cmdView_Click(); }, [&] { rawWeek(classId, sectionId, kViewDate); });
        // The grid is read as the last timed click left it, while the raw side is queried once
        // more because the timed runs discard their result.
        const WeekShown shown = gridWeek(view.msfView), raw = rawWeek(classId, sectionId, kViewDate);
        std::printf("Class view: %lld cells (raw SQL %lld)%s\n", qint64(shown.cells.size()), qint64(raw.cells.size()),
                    shown == raw ? "" : "  DIFFERENT");
        // The count of five days by eight class periods catches the case where both sides are
        // equal because both came back empty or cut short.
        if (shown != raw || shown.cells.size() != 5 * 8)
            fail(QStringLiteral("Class view: the grid differs from the raw SQL"));
        printTarget(QStringLiteral("Class view of a week with the date's substitutions"), classMs, classFloor, kTarget);

        // the free hours of a week day
        view.OptFreeHours->setChecked(true);
        view.cboDays->setCurrentIndex(view.cboDays->findText(kViewDay));
        const auto [freeMs, freeFloor] = pairedRounds(kRounds, [&] { view.cmdView_Click(); }, [&] { rawFreeHours(kViewDay); });
        const QStringList freeShown = gridFreeHours(view.msfFreeView), freeRaw = rawFreeHours(kViewDay);
        std::printf("Free hours: %lld lines (raw SQL %lld)%s\n", qint64(freeShown.size()), qint64(freeRaw.size()),
                    freeShown == freeRaw ? "" : "  DIFFERENT");
        if (freeShown != freeRaw)
            fail(QStringLiteral("Free hours: the grid differs from the raw SQL"));
        printTarget(QStringLiteral("Free hours of a week day"), freeMs, freeFloor, kTarget);

        // a class's week saved with the subjects of two cells changed, each run from the week the
        // one before left
        const school::SessionContext session = school::sessionContext();
        // The last class-section of the layer, which has all 40 cells taken; nextWeek indexes
        // entries up to 17 and needs at least 18.
        const int saveClass = classCount(), saveSection = 4;
        QList<WeekEntry> listed, entries;
        // Reads the week afresh, since saveByHand refuses a listed week that differs from the
        // saved one. The subject moves to the next, with 12 going back to 1, so it is never the
        // one it had and the save always has two rows to replace. Starting from what is stored, it
        // needs no reset between rounds.
        auto nextWeek = [&] {
            listed = classWeek(gConn(), saveClass, saveSection);
            entries = listed;
            for (int i : {3, 17})
                entries[i].subjectId = entries[i].subjectId % kSubjects + 1;
        };
        const auto [saveMs, saveFloor] = pairedRounds(
            kRounds, [&] { saveClassWeek(gConn(), session, saveClass, saveSection, listed, entries); },
            [&] { saveByHand(saveClass, saveSection, listed, entries); }, nextWeek);
        auto highest = [] { return queryValue(gConn(), QStringLiteral("select max(Periodid) from TimeTableEntry")).toInt(); };
        nextWeek();
        // Copies, because listed and entries are what the timed saves worked on and the three
        // saves below must all use one fixed pair of weeks.
        const QList<WeekEntry> start = listed, changed = entries;
        int before = highest();
        saveClassWeek(gConn(), session, saveClass, saveSection, start, changed);
        const QString product = savedWeek(saveClass, saveSection, before);
        // Puts the starting week back, so the save by hand begins from the same content as the
        // product's. The listed week is changed here, as that is what the table holds now.
        saveByHand(saveClass, saveSection, changed, start);
        before = highest();
        saveByHand(saveClass, saveSection, start, changed);
        const QString byHand = savedWeek(saveClass, saveSection, before);
        // Two replaced cells leave 40 - 2 = 38 rows with their number, so the text must begin
        // "38:". This also fails a save that deletes the whole week and writes it again, even when
        // its content is right.
        const QString kept = QString::number(start.size() - 2) + QLatin1Char(':');
        if (product != byHand || !product.startsWith(kept))
            fail(QStringLiteral("Class week save: the rows differ from the save by hand (%1 / %2 kept)")
                     .arg(product.section(QLatin1Char(':'), 0, 0), byHand.section(QLatin1Char(':'), 0, 0)));
        printTarget(QStringLiteral("Class week save with two cells changed"), saveMs, saveFloor, kTarget);
        // A message from the window or the save would mean the timed path did not run as intended,
        // so it counts as a failure though the figures agree.
        if (!MessageService::instance().shown().isEmpty())
            fail(QStringLiteral("the window said: %1").arg(MessageService::instance().lastShown()));
    } catch (const DbError& e) {
        // A refused save by hand or a date without substitutions arrives here as well; the parts
        // after it are skipped.
        fail(e.message());
    }
    return exitCode();
}
