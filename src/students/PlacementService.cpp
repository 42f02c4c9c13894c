#include "students/PlacementService.h"

#include "students/TextValues.h"

#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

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

std::optional<qint64> studentNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    for (QChar c : t) {
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    }
    return t.toLongLong();
}

QList<PlacementRow> placementRowsToSend(const QList<PlacementRow>& rows)
{
    QList<PlacementRow> out = rows;
    if (!out.isEmpty() && out.last().studentName.isEmpty())
        out.removeLast();
    return out;
}

namespace {

// The sent rows in grid order: r(s, roll, l1 .. l5, n), each column a bound array cast to the
// type the single-row procedure takes; g(a1 .. a5): whether each level is in use.
const char* const kPlacementRows =
    "unnest(?::bigint[], ?::int[], ?::cvarchar_60[], ?::cvarchar_60[], ?::cvarchar_60[], ?::cvarchar_60[], "
    "?::cvarchar_60[]) with ordinality as r(s, roll, l1, l2, l3, l4, l5, n) "
    "cross join (select bool_or(StGroupId = 1) as a1, bool_or(StGroupId = 2) as a2, bool_or(StGroupId = 3) as a3, "
    " bool_or(StGroupId = 4) as a4, bool_or(StGroupId = 5) as a5 from StGroup where Active = 'Y') as g";

// The entry of a level by name (the highest), looked up when named or when the level is in use.
QString levelEntry(int level)
{
    return QStringLiteral("case when coalesce(rtrim(r.l%1), '') <> '' or coalesce(r.a%1, false) then "
                          "(select d.StGroupDetId from StGroupDet as d where d.StGroupid = %1 and d.StGroupDetName = r.l%1 "
                          "order by d.StGroupDetId desc limit 1) end")
        .arg(level);
}

// The first row, in order, that cannot be placed: 0 no such student in the register, 1 .. 5 no
// such entry of that level; none when every row can be.
QString firstRefusalSql()
{
    QString sql = QStringLiteral(
        "select x.code from (select r.n, case when (select d.StRefNo from StudentDetail as d where d.StudentNo = r.s "
        "order by d.StRefNo desc limit 1) is null then 0");
    for (int level = 1; level <= kLevelCount; ++level)
        sql += QStringLiteral(" when (coalesce(rtrim(r.l%1), '') <> '' or coalesce(g.a%1, false)) and %2 is null then %1")
                   .arg(level)
                   .arg(QStringLiteral("(select d.StGroupDetId from StGroupDet as d where d.StGroupid = %1 "
                                       "and d.StGroupDetName = r.l%1 limit 1)")
                            .arg(level));
    return sql + QStringLiteral(" end as code from ") + QLatin1String(kPlacementRows)
         + QStringLiteral(") as x where x.code is not null order by x.n limit 1");
}

// Each student's placements of the year replaced by his last sent row: register number and name
// from his register row, fee plan and concession kept from his placement of the year (read before
// the delete, as the statement sees the table as it was), 0 without one.
QString placementWriteSql()
{
    QString levels;
    for (int level = 1; level <= kLevelCount; ++level)
        levels += QStringLiteral(", ") + levelEntry(level);
    return QStringLiteral(
               "with gone as (delete from StudentEduDet as e using unnest(?::bigint[]) as x(s) "
               " where e.StudentNo = x.s and e.Studyyearid = ?) "
               "insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, Yearid, SemesterID, DepartmentID, "
               " ClassID, SectionID, FeesPlanID, Concessid, Studyyearid, Userid, LastUpdate) "
               "select d.StRefNo, r.s, d.StudentName, r.roll")
         + levels
         + QStringLiteral(
               ", coalesce(p.FeesPlanID, 0), coalesce(c.Concessid, 0), ?, ?, localtimestamp(0) "
               "from (select distinct on (r.s) r.*, g.a1, g.a2, g.a3, g.a4, g.a5 from ")
         + QLatin1String(kPlacementRows)
         + QStringLiteral(
               " order by r.s, r.n desc) as r "
               "cross join lateral (select StRefNo, StudentName from StudentDetail where StudentNo = r.s "
               " order by StRefNo desc limit 1) as d "
               "left join lateral (select FeesPlanID from StudentEduDet where StudentNo = r.s and Studyyearid = ? "
               " order by StRefNo desc limit 1) as p on true "
               "left join lateral (select Concessid from StudentEduDet where StudentNo = r.s and Studyyearid = ? "
               " order by StRefNo desc limit 1) as c on true");
}

} // namespace

int savePlacements(const QList<PlacementRow>& rows, int studyYearId, int userId)
{
    const QList<PlacementRow> send = placementRowsToSend(rows);
    if (send.isEmpty())
        return 0;
    QList<QVariantList> values;
    for (const PlacementRow& r : send) {
        // a cell that is no number finds no student: refused in its turn
        const std::optional<qint64> student = studentNumber(r.studentNo);
        QVariantList row{student ? QVariant(*student) : QVariant(), leadingNumber(r.rollNo)};
        for (const QString& level : r.levels)
            row << boxText(level);
        values << row;
    }
    const QVariantList arrays = columnArrays(values, 2 + kLevelCount);
    runInTransaction(gConn(), [&] {
        QSqlQuery refusal = execQuery(gConn(), firstRefusalSql(), arrays);
        if (nextRow(refusal)) {
            static const char* const messages[] = {"Please Select Valid Student", "Please Select Valid Year",
                                                   "Please Select Valid Semester", "Please Select Valid Department",
                                                   "Please Select Valid Class", "Please Select Valid Section"};
            throw DbError(QString::fromLatin1(messages[refusal.value(0).toInt()]));
        }
        execQuery(gConn(), placementWriteSql(),
                  QVariantList{arrays[0], studyYearId, studyYearId, userId} + arrays + QVariantList{studyYearId, studyYearId});
    });
    return int(send.size());
}

std::optional<StudentLookup> lookUpStudent(const QString& studentNo, int studyYearId)
{
    const std::optional<qint64> no = studentNumber(studentNo);
    if (!no)
        return std::nullopt;
    QSqlQuery q = runQuery(QStringLiteral("select sd.StudentName, s.RollNo") + levelNameColumns(QStringLiteral("s."))
                               + QStringLiteral(" from StudentEduDet s join StudentDetail sd on s.StudentNo = sd.StudentNo "
                                                "where coalesce(s.Active, '') <> 'N' and s.Studyyearid = ? "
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
                                "and coalesce(Active, '') <> 'N' order by StRefNo desc limit 1"),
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
                         "and coalesce(s.Active, '') <> 'N' where s.Studyyearid = ?");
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
                                "where (s.StudentName like ? and coalesce(e.Active, '') <> 'N') "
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
