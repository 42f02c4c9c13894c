#include "students/PlacementService.h"
#include "db/RowFragments.h"

#include "students/TextValues.h"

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

QList<PlacementRow> placementRowsToSend(const QList<PlacementRow>& rows)
{
    QList<PlacementRow> out = rows;
    if (!out.isEmpty() && out.last().studentName.isEmpty())
        out.removeLast();
    return out;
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

// Each student's placements of the year replaced by the row sent for him: register number and
// name from his register row, fee plan and concession by name, or without a name kept from his
// placement of the year (the rows the delete returns), 0 without one. The rows r(s, roll, g, plan,
// concess) name their group of entries; the groups g(k1 .. k5), those of every row sent, are
// looked up once each. When an entry of any group is missing nothing is written, and a row whose
// student is missing is left out: the save counts what was written.
QString placementWriteSql()
{
    QString entries, groups;
    for (int level = 1; level <= kLevelCount; ++level) {
        entries += QStringLiteral(", (select v.id from v where v.k = g.k%1) as e%1").arg(level);
        groups += QStringLiteral("%1?::int[]").arg(level == 1 ? "" : ", ");
    }
    return QStringLiteral("with r as (select * from unnest(?::bigint[], ?::int[], ?::int[], ?::cvarchar_50[], "
                          "?::cvarchar_50[]) as r(s, roll, g, plan, concess)), ")
         + placementEntriesSql(QStringLiteral("unnest(?::int[], ?::cvarchar_60[]) with ordinality as x(level, name, k)"))
         + QStringLiteral(", e as materialized (select g.g") + entries
         + QStringLiteral(", not exists (select 1 from v where v.k in (g.k1, g.k2, g.k3, g.k4, g.k5) and v.wanted "
                          "and v.id is null) as found from unnest(")
         + groups
         + QStringLiteral(
               ") with ordinality as g(k1, k2, k3, k4, k5, g)), "
               "gone as (delete from StudentEduDet as t using r where t.StudentNo = r.s and t.Studyyearid = ? "
               " returning t.StudentNo, t.StRefNo, t.FeesPlanID, t.Concessid), "
               "p as (select distinct on (StudentNo) * from gone order by StudentNo, StRefNo desc) "
               "insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, Yearid, SemesterID, DepartmentID, "
               " ClassID, SectionID, FeesPlanID, Concessid, Studyyearid, Userid, LastUpdate) "
               "select d.StRefNo, r.s, d.StudentName, r.roll, e.e1, e.e2, e.e3, e.e4, e.e5, "
               " coalesce(case when coalesce(rtrim(r.plan), '') = '' then p.FeesPlanID else (select FeesPlanId "
               "  from FeesPlan where FeesPlanName = r.plan order by FeesPlanId desc limit 1) end, 0), "
               " coalesce(case when coalesce(rtrim(r.concess), '') = '' then p.Concessid else (select concessid "
               "  from concessMaster where concessName = r.concess order by concessid desc limit 1) end, 0), "
               " ?, ?, localtimestamp(0) "
               // a student number is held by one register row
               "from r join e on e.g = r.g left join p on p.StudentNo = r.s "
               "join StudentDetail as d on d.StudentNo = r.s where (select bool_and(found) from e)");
}

} // namespace

void writePlacements(const QList<PlacementWrite>& rows, int studyYearId, int userId, bool log)
{
    if (rows.isEmpty())
        return;
    // each level name is sent once and looked up once; the rows carry its place in the list, and
    // each row's five places form a group looked up once
    QList<QVariantList> values, entries, groups;
    QHash<QPair<int, QString>, int> entryAt;
    QHash<QList<int>, int> groupAt;
    // the row each student is placed by: his last
    QHash<qint64, qsizetype> lastRow;
    QList<int> rowGroup;
    bool notANumber = false;
    for (const PlacementWrite& r : rows) {
        if (r.studentNo)
            lastRow.insert(*r.studentNo, values.size());
        else
            notANumber = true;
        QVariantList row{r.studentNo ? QVariant(*r.studentNo) : QVariant(), r.rollNo ? QVariant(*r.rollNo) : QVariant()};
        QList<int> group;
        for (int level = 1; level <= kLevelCount; ++level) {
            const QPair<int, QString> key{level, boxText(r.levels[level - 1])};
            int at = entryAt.value(key);
            if (at == 0) {
                entries.append({level, key.second});
                at = int(entries.size());
                entryAt.insert(key, at);
            }
            row << at;
            group << at;
        }
        int g = groupAt.value(group);
        if (g == 0) {
            groups.append(QVariantList(group.cbegin(), group.cend()));
            g = int(groups.size());
            groupAt.insert(group, g);
        }
        rowGroup << g;
        row << r.feesPlan << r.concession;
        values << row;
    }
    const QVariantList entryArrays = columnArrays(entries, 2);
    // a row that cannot be placed: the first refused row, in order, names why
    const auto refuse = [&] {
        QSqlQuery refusal = execQuery(gConn(), firstRefusalSql(), columnArrays(values, 4 + kLevelCount) + entryArrays);
        throw DbError(placementRefusal(nextRow(refusal) ? refusal.value(0).toInt() : 0));
    };
    if (notANumber)
        refuse();
    QList<QVariantList> placed;
    placed.reserve(lastRow.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariantList& v = values[i];
        if (lastRow.value(v[0].toLongLong()) == i)
            placed.append({v[0], v[1], rowGroup[i], v[2 + kLevelCount], v[3 + kLevelCount]});
    }
    const QString sql = placementWriteSql();
    const QVariantList writeValues =
        columnArrays(placed, 5) + entryArrays + columnArrays(groups, kLevelCount) + QVariantList{studyYearId, studyYearId, userId};
    QSqlQuery written = execQuery(gConn(), sql, writeValues);
    if (written.numRowsAffected() != placed.size())
        refuse();
    if (log)
        logStatement(gConn(), sql, writeValues);
}

int savePlacements(const QList<PlacementRow>& rows, int studyYearId, int userId)
{
    const QList<PlacementRow> send = placementRowsToSend(rows);
    if (send.isEmpty())
        return 0;
    QList<PlacementWrite> writes;
    for (const PlacementRow& r : send) {
        // a cell that is no number finds no student: refused in its turn
        PlacementWrite w;
        w.studentNo = studentNumber(r.studentNo);
        const qint64 rollNo = leadingNumber(r.rollNo);
        if (rollNo > kLargestStoredQuantity || rollNo < -kLargestStoredQuantity - 1)
            throw DbError(QStringLiteral("Invalid Roll No"));
        w.rollNo = int(rollNo);
        for (int i = 0; i < kLevelCount; ++i)
            w.levels[i] = r.levels[i];
        writes << w;
    }
    runInTransaction(gConn(), [&] { writePlacements(writes, studyYearId, userId, false); });
    return int(send.size());
}

std::optional<StudentLookup> lookUpStudent(const QString& studentNo, int studyYearId)
{
    const std::optional<qint64> no = studentNumber(studentNo);
    if (!no)
        return std::nullopt;
    QSqlQuery q = runQuery(QStringLiteral("select sd.StudentName, s.RollNo") + levelNameColumns(QStringLiteral("s."))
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
        return found;
    }
    q = runQuery(QStringLiteral("select StudentName from StudentDetail where StudentNo = ? "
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
        + levelNameColumns(QStringLiteral("s."))
        + QStringLiteral(" from StudentEduDet as s join StudentDetail as sd on s.StudentNo = sd.StudentNo "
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
