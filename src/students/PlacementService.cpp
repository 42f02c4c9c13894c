#include "students/PlacementService.h"
#include "db/RowFragments.h"

#include "students/TextValues.h"

#include "receipts/StudentLock.h"

#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QHash>
#include <QPair>
#include <algorithm>

namespace vx::students {

namespace {

const char* const kFixedCaptions[] = {"Year", "Semester", "Department", "Class", "Section"};

QString levelNameColumns(const QString& idPrefix)
{
    static const char* const aliases[] = {"StYear", "StSemester", "StDepartment", "StClass", "StSection"};
    QString out;
    for (int level = 1; level <= kLevelCount; ++level)
        out += QStringLiteral(", %1 as \"%2\"").arg(levelNameByIdSql(idPrefix + levelColumn(level)),
                                                    QLatin1String(aliases[level - 1]));
    return out;
}

} // namespace

std::optional<qint64> studentNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    qint64 n = 0; // at most 18 digits: no overflow
    for (QChar c : t) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

QString placementEntryWantedSql(const QString& level, const QString& name)
{
    return QStringLiteral("(coalesce(rtrim(%2), '') <> '' or exists (select 1 from StGroup where StGroupId = %1 "
                          "and Active = 'Y'))")
        .arg(level, name);
}

QString placementEntryIdSql(const QString& level, const QString& name)
{
    return QStringLiteral("(select d.StGroupDetId from StGroupDet as d where d.StGroupid = %1 and d.StGroupDetName = %2 "
                          "order by d.StGroupDetId desc limit 1)")
        .arg(level, name);
}

QString placementRefusal(int code)
{
    static const char* const messages[] = {"Please Select Valid Student", "Please Select Valid Year",
                                           "Please Select Valid Semester", "Please Select Valid Department",
                                           "Please Select Valid Class", "Please Select Valid Section"};
    return QString::fromLatin1(messages[std::clamp(code, 0, kLevelCount)]);
}

namespace {

// How many of the rows a save sends: all but the last when the last has no student name.
qsizetype placementRowsToSendCount(const QList<PlacementRow>& rows)
{
    return rows.size() - (!rows.isEmpty() && rows.last().studentName.isEmpty() ? 1 : 0);
}

} // namespace

QList<PlacementRow> placementRowsToSend(const QList<PlacementRow>& rows)
{
    return rows.first(placementRowsToSendCount(rows));
}

namespace {

// The level entries of the names, a from-item x(level, name, k), looked up once each:
// v(k, wanted, id).
QString placementEntriesSql(const QString& names)
{
    return QStringLiteral("v as materialized (select x.k, x.wanted, case when x.wanted then ")
         + placementEntryIdSql(QStringLiteral("x.level"), QStringLiteral("x.name"))
         + QStringLiteral(" end as id from (select x.*, ")
         + placementEntryWantedSql(QStringLiteral("x.level"), QStringLiteral("x.name"))
         + QStringLiteral(" as wanted from ") + names + QStringLiteral(") as x)");
}

// Each row r's five entries v1 .. v5, by its keys r.k1 .. r.k5.
QString placementLevelJoins()
{
    QString sql;
    for (int level = 1; level <= kLevelCount; ++level)
        sql += QStringLiteral(" join v as v%1 on v%1.k = r.k%1").arg(level);
    return sql;
}

// " and ..." : every entry wanted is found.
QString placementLevelsFound()
{
    QString sql;
    for (int level = 1; level <= kLevelCount; ++level)
        sql += QStringLiteral(" and not (v%1.wanted and v%1.id is null)").arg(level);
    return sql;
}

// The sent rows in order, r(s, roll, k1 .. k5, plan, concess, n), each column a bound array; k1 .. k5
// number the row's level names in the list of names given once each. Names are cast to the
// procedure's type.
QString sentRowsSql()
{
    return QStringLiteral("with r as (select * from unnest(?::bigint[], ?::int[], ?::int[], ?::int[], ?::int[], ?::int[], ?::int[], "
                   " ?::cvarchar_50[], ?::cvarchar_50[]) with ordinality as r(s, roll, k1, k2, k3, k4, k5, plan, concess, n)), ")
         + placementEntriesSql(QStringLiteral("unnest(?::int[], ?::cvarchar_60[]) with ordinality as x(level, name, k)"));
}

// The first row, in order, that cannot be placed: 0 no such student in the register (his latest
// register row without a number), 1 .. 5 no such entry of that level; none when every row can be.
QString firstRefusalSql()
{
    QString code;
    for (int level = 1; level <= kLevelCount; ++level)
        code += QStringLiteral(" when v%1.wanted and v%1.id is null then %1").arg(level);
    return sentRowsSql() + QStringLiteral(" select case when p.StRefNo is null then 0") + code + QStringLiteral(" end")
         + QStringLiteral(" from r left join lateral (select d.StRefNo from StudentDetail as d where d.StudentNo = r.s "
                          "order by d.StRefNo desc limit 1) as p on true")
         + placementLevelJoins() + QStringLiteral(" where not (p.StRefNo is not null") + placementLevelsFound()
         + QStringLiteral(") order by r.n limit 1");
}

// Each student's placement of the year as the sent row leaves it: register number and name from
// his register row, fee plan and concession by name, or without a name (NULL) kept from his
// latest row of the year, 0 without one. Only a student whose rows differ from that is written:
// his single row updated in place, or his rows (none, or several) replaced by one. The rows r(s,
// roll, g, plan, concess, seen) name their group of entries; the groups g(k1 .. k5), those of
// every row sent, are looked up once each. Each student is met with his rows through the index;
// only when the rows met outnumber the students sent (the number sent is bound) are those with
// several looked for, by hashing. Nothing is written when an entry of any
// group is missing, a student is missing from the register or a row's seen placement
// (placementListedSql, null: not checked) is not the one that stands. A row changed by another
// workstation while the statement runs no longer has the version read (its ctid): it is skipped,
// and named with the students not written as they should be. Returns ok, the first stale student
// and the first skipped one, in the order sent.
QString placementWriteSql()
{
    // ", <a>.e1 .. <a>.e5" (the entries sent) and ", <a>.Yearid .. <a>.SectionID" (those stored)
    const auto sent = [](const char* a) {
        QString out;
        for (int level = 1; level <= kLevelCount; ++level)
            out += QStringLiteral(", %1.e%2").arg(QLatin1String(a)).arg(level);
        return out;
    };
    const auto stored = [](const char* a) {
        QString out;
        for (int level = 1; level <= kLevelCount; ++level)
            out += QStringLiteral(", %1.%2").arg(QLatin1String(a), levelColumn(level));
        return out;
    };
    QString entries, groups;
    QStringList set;
    for (int level = 1; level <= kLevelCount; ++level) {
        entries += QStringLiteral(", (select v.id from v where v.k = g.k%1) as e%1").arg(level);
        groups += QStringLiteral("%1?::int[]").arg(level == 1 ? "" : ", ");
        set << QStringLiteral("%1 = w.e%2").arg(levelColumn(level)).arg(level);
    }
    // the plan and concession written: named, or kept
    const QString plan = QStringLiteral(
        "coalesce(case when c.plan is null then c.FeesPlanID else (select FeesPlanId from FeesPlan "
        "where FeesPlanName = c.plan order by FeesPlanId desc limit 1) end, 0)");
    const QString concession = QStringLiteral(
        "coalesce(case when c.concess is null then c.Concessid else (select concessid from concessMaster "
        "where concessName = c.concess order by concessid desc limit 1) end, 0)");
    return QStringLiteral("with r as (select * from unnest(?::bigint[], ?::int[], ?::int[], ?::cvarchar_50[], "
                          "?::cvarchar_50[], ?::text[]) with ordinality as r(s, roll, g, plan, concess, seen, n)), ")
         + placementEntriesSql(QStringLiteral("unnest(?::int[], ?::cvarchar_60[]) with ordinality as x(level, name, k)"))
         + QStringLiteral(", e as materialized (select g.g") + entries
         + QStringLiteral(", not exists (select 1 from v where v.k in (g.k1, g.k2, g.k3, g.k4, g.k5) and v.wanted "
                          "and v.id is null) as found from unnest(")
         + groups
         + QStringLiteral(") with ordinality as g(k1, k2, k3, k4, k5, g)), "
                          // each student sent with his rows of the year, through the index
                          "j as materialized (select r.*, t.ctid as rid, t.* from r left join StudentEduDet as t "
                          " on t.StudentNo = r.s and t.Studyyearid = ?), "
                          // one row each when there are as many as students sent; else those with
                          // more than one, and per student his latest row and how many he has
                          "one as (select count(*) = ? as one from j), "
                          "m as (select n, count(*) as rows from j where not (select one from one) group by n "
                          " having count(*) > 1), "
                          "c as (select j.*, case when j.rid is null then 0 else 1 end as rows from j "
                          " where not exists (select 1 from m where m.n = j.n) "
                          " union all select * from (select distinct on (j.n) j.*, m.rows from j join m on m.n = j.n "
                          "  order by j.n, j.StRefNo desc) as x), "
                          "w as (select c.s, c.n as sent, c.seen, "
                          // the placement as the window lists it: his latest active row
                          " case when c.rows = 0 then '' when c.rows = 1 then case when ") + activeRow("c") + QStringLiteral(" "
                          "  then ")
         + placementListedSql(QStringLiteral("c"))
         + QStringLiteral(" else '' end else coalesce((select ") + placementListedSql(QStringLiteral("a"))
         + QStringLiteral(" from StudentEduDet as a where a.StudentNo = c.s and a.Studyyearid = c.Studyyearid "
                          " and ") + activeRow("a") + QStringLiteral(" order by a.StRefNo desc limit 1), '') end as listed, "
                          " d.StRefNo, d.StudentName, c.roll")
         + sent("e") + QStringLiteral(", ") + plan + QStringLiteral(" as plan, ") + concession
         + QStringLiteral(" as concess, c.rows as n, c.rid, "
                          " c.rows = 1 and cast(c.Active as text) = 'Y' and (c.StRefNo, cast(c.StudentName as text), c.RollNo")
         + stored("c")
         + QStringLiteral(", c.FeesPlanID, c.Concessid) is not distinct from (d.StRefNo, cast(d.StudentName as text), c.roll")
         + sent("e") + QStringLiteral(", ") + plan + QStringLiteral(", ") + concession
         + QStringLiteral(") as same "
                          // a student number is held by one register row
                          " from c join e on e.g = c.g join StudentDetail as d on d.StudentNo = c.s), "
                          "ok as (select coalesce((select bool_and(found) from e), false) "
                          " and (select count(*) from w) = ? "
                          " and not exists (select 1 from w where w.seen <> w.listed) as ok), "
                          "u as (update StudentEduDet as t set StRefNo = w.StRefNo, StudentName = w.StudentName, "
                          " RollNo = w.roll, ")
         + set.join(QStringLiteral(", "))
         + QStringLiteral(", FeesPlanID = w.plan, Concessid = w.concess, Active = 'Y', Result = null, AttPer = null, "
                          " totalAtt = null, Userid = ?, LastUpdate = localtimestamp(0) "
                          " from w where (select ok from ok) and w.n = 1 and not w.same and t.StudentNo = w.s "
                          " and t.Studyyearid = ? and t.ctid = w.rid returning t.StudentNo), "
                          // the rows of students placed more than once, each by its version
                          "o as (select t.ctid as rid, t.StudentNo from w join StudentEduDet as t on t.StudentNo = w.s "
                          " and t.Studyyearid = ? where w.n > 1), "
                          "dl as (delete from StudentEduDet as t using o where (select ok from ok) and t.StudentNo = o.StudentNo "
                          " and t.Studyyearid = ? and t.ctid = o.rid returning t.StudentNo), "
                          "i as (insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, Yearid, SemesterID, "
                          " DepartmentID, ClassID, SectionID, FeesPlanID, Concessid, Studyyearid, Userid, LastUpdate) "
                          " select w.StRefNo, w.s, w.StudentName, w.roll")
         + sent("w")
         + QStringLiteral(", w.plan, w.concess, ?, ?, localtimestamp(0) from w where (select ok from ok) and w.n <> 1 "
                          " returning StudentNo) "
                          "select (select ok from ok), (select w.s from w where w.seen <> w.listed order by w.sent limit 1), "
                          " (select w.s from w where (select ok from ok) and ((w.n = 1 and not w.same "
                          "  and w.s not in (select StudentNo from u)) "
                          "  or (w.n > 1 and w.n <> (select count(*) from dl where dl.StudentNo = w.s))) "
                          "  order by w.sent limit 1), "
                          " (select count(*) from i)");
}

} // namespace

QString placementListedSql(const QString& t)
{
    return QStringLiteral("cast(row(%1.StudentNo, %1.RollNo, %1.Yearid, %1.SemesterID, %1.DepartmentID, %1.ClassID, "
                          "%1.SectionID) as text)")
        .arg(t);
}

namespace {

// writePlacements over count rows, row i read as rowAt(i) (a PlacementWrite or a reference to
// one): a listing of thousands of rows is read where it is, never copied.
template <typename RowAt>
void writePlacementRows(QSqlDatabase db, qsizetype count, const RowAt& rowAt, int studyYearId, int userId, bool log)
{
    if (count == 0)
        return;
    // Each level name is sent once and looked up once; each row's five places in that list form
    // a group, looked up once. A row naming the levels of the row before it (a listing in level
    // order) takes its group without a look-up.
    QList<QVariantList> entries, groups;
    QHash<QPair<int, QString>, int> entryAt;
    QHash<QList<int>, int> groupAt;
    QList<int> rowGroup;
    rowGroup.reserve(count);
    // the row each student is placed by: his last
    QHash<qint64, qsizetype> lastRow;
    lastRow.reserve(count);
    bool notANumber = false;
    LevelNames before;
    for (qsizetype i = 0; i < count; ++i) {
        const PlacementWrite& r = rowAt(i);
        if (r.studentNo)
            lastRow.insert(*r.studentNo, i);
        else
            notANumber = true;
        if (i > 0 && before == r.levels) {
            rowGroup << rowGroup.last();
            continue;
        }
        before = r.levels;
        QList<int> group;
        for (int level = 1; level <= kLevelCount; ++level) {
            const QPair<int, QString> key{level, boxText(r.levels[level - 1])};
            int at = entryAt.value(key);
            if (at == 0) {
                entries.append({level, key.second});
                at = int(entries.size());
                entryAt.insert(key, at);
            }
            group << at;
        }
        int g = groupAt.value(group);
        if (g == 0) {
            groups.append(QVariantList(group.cbegin(), group.cend()));
            g = int(groups.size());
            groupAt.insert(group, g);
        }
        rowGroup << g;
    }
    const QVariantList entryArrays = columnArrays(entries, 2);
    // a name of blanks keeps the student's own, as the procedure's rtrim does
    const auto named = [](const QString& name) {
        return std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c == u' '; }) ? QString() : name;
    };
    // a row that cannot be placed: the first refused row, in order, names why
    const auto refuse = [&] {
        QList<QVariantList> values;
        for (qsizetype i = 0; i < count; ++i) {
            const PlacementWrite& r = rowAt(i);
            QVariantList row{r.studentNo ? QVariant(*r.studentNo) : QVariant(), r.rollNo ? QVariant(*r.rollNo) : QVariant()};
            row += groups[rowGroup[i] - 1];
            values << (row << named(r.feesPlan) << named(r.concession));
        }
        QSqlQuery refusal = execQuery(db, firstRefusalSql(), columnArrays(values, 4 + kLevelCount) + entryArrays);
        throw DbError(placementRefusal(nextRow(refusal) ? refusal.value(0).toInt() : 0));
    };
    if (notANumber)
        refuse();
    // the students' rows, each column an array, its room taken once
    const qsizetype students = lastRow.size();
    ArrayTextBuilder numbers(students * 12), rolls(students * 6), rowGroups(students * 4), plans, concessions,
        listed(students * 40);
    bool anyPlan = false, anyConcession = false;
    QList<qint64> readUnplaced;
    for (qsizetype i = 0; i < count; ++i) {
        const PlacementWrite& r = rowAt(i);
        if (lastRow.value(*r.studentNo) != i)
            continue;
        numbers.add(*r.studentNo);
        if (r.rollNo)
            rolls.add(qint64(*r.rollNo));
        else
            rolls.addNull();
        rowGroups.add(qint64(rowGroup[i]));
        const QString plan = named(r.feesPlan), concession = named(r.concession);
        anyPlan = anyPlan || !plan.isNull();
        anyConcession = anyConcession || !concession.isNull();
        plans.add(plan);
        concessions.add(concession);
        // read: its text, '' for none placed; not read: NULL
        if (r.listed)
            listed.add(QStringView(*r.listed));
        else
            listed.addNull();
        if (r.listed && r.listed->isEmpty())
            readUnplaced << *r.studentNo;
    }
    // placed anew, or again after a withdrawal: held until the commit, so that a second
    // workstation placing him waits and then finds him placed
    if (!readUnplaced.isEmpty())
        receipts::lockStudents(db, readUnplaced);
    const QString sql = placementWriteSql();
    // no plan or concession named: those arrays go empty (every row keeps its own)
    const QVariant none(QMetaType::fromType<QString>());
    const QVariantList writeValues =
        QVariantList{numbers.take(), rolls.take(), rowGroups.take(), anyPlan ? QVariant(plans.take()) : none,
                     anyConcession ? QVariant(concessions.take()) : none, listed.take()}
        + entryArrays + columnArrays(groups, kLevelCount)
        + QVariantList{studyYearId, qint64(students), qint64(students), userId, studyYearId, studyYearId, studyYearId,
                       studyYearId, userId};
    QSqlQuery written = execQuery(db, sql, writeValues);
    if (!nextRow(written))
        throw DbError(placementRefusal(0));
    if (!written.value(1).isNull())
        throw DbError(kPlacementChanged.arg(written.value(1).toLongLong()));
    if (!written.value(0).toBool())
        refuse();
    if (!written.value(2).isNull())
        throw DbError(kPlacementChanged.arg(written.value(2).toLongLong()));
    if (log)
        logStatement(db, sql, writeValues);
}

// A roll number as the procedure takes it: its leading number, refused beyond the int column.
int placementRollNo(const QString& text)
{
    const qint64 rollNo = leadingNumber(text);
    if (rollNo > kLargestStoredQuantity || rollNo < -kLargestStoredQuantity - 1)
        throw DbError(QStringLiteral("Invalid Roll No"));
    return int(rollNo);
}

} // namespace

void writePlacements(QSqlDatabase db, const QList<PlacementWrite>& rows, int studyYearId, int userId, bool log)
{
    writePlacementRows(db, rows.size(), [&](qsizetype i) -> const PlacementWrite& { return rows[i]; }, studyYearId,
                       userId, log);
}

int savePlacements(QSqlDatabase db, const QList<PlacementRow>& rows, int studyYearId, int userId)
{
    // the rows to send, read in place
    const qsizetype count = placementRowsToSendCount(rows);
    if (count == 0)
        return 0;
    // every roll number is checked before the transaction begins
    for (qsizetype i = 0; i < count; ++i)
        placementRollNo(rows[i].rollNo);
    // a cell that is no number finds no student: refused in its turn
    const auto write = [&](qsizetype i) {
        const PlacementRow& r = rows[i];
        PlacementWrite w;
        w.studentNo = studentNumber(r.studentNo);
        w.rollNo = placementRollNo(r.rollNo);
        w.levels = r.levels;
        w.listed = r.listed;
        return w;
    };
    runInTransaction(db, [&] { writePlacementRows(db, count, write, studyYearId, userId, false); });
    return int(count);
}

std::optional<StudentLookup> lookUpStudent(QSqlDatabase db, const QString& studentNo, int studyYearId)
{
    const std::optional<qint64> no = studentNumber(studentNo);
    if (!no)
        return std::nullopt;
    QSqlQuery q = execQuery(db, QStringLiteral("select sd.StudentName, s.RollNo") + levelNameColumns(QStringLiteral("s."))
                               + QStringLiteral(", ") + placementListedSql(QStringLiteral("s"))
                               + QStringLiteral(" from StudentEduDet s join StudentDetail sd on s.StudentNo = sd.StudentNo "
                                                "where ") + activeRow("s") + QStringLiteral(" and s.Studyyearid = ? "
                                                "and s.StudentNo = ? order by s.StRefNo desc limit 1"),
                           {studyYearId, *no});
    StudentLookup found;
    if (nextRow(q)) {
        found.placed = true;
        found.name = q.value(0).toString();
        found.rollNo = q.value(1).isNull() ? QString() : q.value(1).toString();
        for (int i = 0; i < kLevelCount; ++i)
            found.levels[i] = q.value(2 + i).toString();
        found.listed = q.value(2 + kLevelCount).toString();
        return found;
    }
    q = execQuery(db, QStringLiteral("select StudentName from StudentDetail where StudentNo = ? "
                                "and ") + activeRow() + QStringLiteral(" order by StRefNo desc limit 1"),
                 {*no});
    if (!nextRow(q))
        return std::nullopt;
    found.name = q.value(0).toString();
    return found;
}

BoundSql placementSearchSql(const LevelNames& filters, int studyYearId)
{
    BoundSql b;
    b.sql = QStringLiteral("select 0 as \"SNo\", s.StudentNo as \"StudentNo\", sd.StudentName as \"StudentName\", "
                           "s.RollNo as \"RollNo\"")
        + levelNameColumns(QStringLiteral("s.")) + QStringLiteral(", ") + placementListedSql(QStringLiteral("s"))
        + QStringLiteral(" as \"#Listed\" from StudentEduDet as s join StudentDetail as sd on s.StudentNo = sd.StudentNo "
                         "and ") + activeRow("s") + QStringLiteral(" where s.Studyyearid = ?");
    b.values << studyYearId;
    for (int level = 1; level <= kLevelCount; ++level) {
        if (filters[level - 1].trimmed().isEmpty())
            continue;
        b.sql += QStringLiteral(" and s.%1 = %2").arg(levelColumn(level), levelIdByNameSql(level));
        b.values << filters[level - 1];
    }
    b.sql += QStringLiteral(" order by s.Yearid nulls first, s.SemesterID nulls first, s.DepartmentID nulls first, "
                            "s.ClassID nulls first, s.SectionID nulls first, sd.StudentName, s.StudentNo");
    return b;
}

std::optional<BoundSql> placementPickSql(int col, const QString& text)
{
    const QString pattern = escapeLike(text) + QLatin1Char('%');
    if (col == 1) {
        BoundSql b;
        b.sql = QStringLiteral("select s.StudentNo as \"StudentNo\", s.StudentName as \"StudentName\", e.RollNo as \"RollNo\"");
        for (int level = 1; level <= kLevelCount; ++level) {
            if (levelShown(level))
                b.sql += QStringLiteral(", %1 as \"%2\"").arg(levelNameByIdSql(QStringLiteral("e.") + levelColumn(level)),
                                                             QLatin1String(kFixedCaptions[level - 1]));
        }
        b.sql += QStringLiteral(" from StudentDetail s left join StudentEduDet e on s.StudentNo = e.StudentNo "
                                "where (s.StudentName like ? and ") + activeRow("e") + QStringLiteral(") "
                                "or s.StudentNo::text like ? order by s.StudentName, s.StudentNo");
        b.values << pattern << pattern;
        return b;
    }
    if (col >= 4 && col <= 8) {
        return BoundSql{QStringLiteral("select StGroupDetName as \"StgroupDetName\" from StGroupDet "
                                       "where StGroupid = ? and StGroupDetName like ? order by StGroupDetId"),
                        {col - 3, pattern}};
    }
    return std::nullopt;
}

} // namespace vx::students
