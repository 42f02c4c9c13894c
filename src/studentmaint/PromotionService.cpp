#include "studentmaint/PromotionService.h"

#include "db/Connection.h"
#include "db/LevelFilter.h"
#include "db/Levels.h"
#include "db/Numbering.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"
#include "students/PlacementService.h"

namespace vx::studentmaint {

namespace {

const QString kNoYear = QStringLiteral("Please Select Valid Year");

// The placements moves leaves in the target year, in one statement, as SP_InsertStudentEduDet
// would write them given each student's names: moves selects m(s, y, sem, dep, cls, sec, plan,
// concess, toclass, tosection, n), the source placements by id, a class or section name
// that replaces the student's own (null: his own) and the order n. A student listed twice moves
// by his last row; one inactive in the target year, or without a register row, is left out (the
// inactive one named). The rows sharing entries, plan and concession form a group whose ids are
// turned into names and looked up by name once: an entry the highest of its name within its level, a plan or concession the highest
// of its name, or without a name kept from the student's placement of the target year (the rows
// the delete returns), 0 without one. Returns the rows written, the rows to write, the first
// refusing row's code when they differ, and each student left out with his name.
QString promotionSql(const QString& moves)
{
    static const char* const columns[] = {"y", "sem", "dep", "cls", "sec"};
    QString names, wanted, entries, found, refusal;
    for (int level = LevelYear; level <= LevelSection; ++level) {
        const QString own = QStringLiteral("btrim(coalesce((select StGroupDetName from StGroupDet where StGroupDetId = c.%1), "
                                           "''), E' \\t\\n\\r\\f\\v')")
                                .arg(QLatin1String(columns[level - 1]));
        const QString name = level == LevelClass     ? QStringLiteral("coalesce(c.toclass, %1)").arg(own)
                           : level == LevelSection ? QStringLiteral("coalesce(c.tosection, %1)").arg(own)
                                                   : own;
        const QString n = QStringLiteral("x.n%1").arg(level);
        names += QStringLiteral(", (%1)::cvarchar_60 as n%2").arg(name).arg(level);
        wanted += QStringLiteral(", %1 as w%2").arg(students::placementEntryWantedSql(QString::number(level), n)).arg(level);
        entries += QStringLiteral(", case when x.w%1 then %2 end as e%1")
                       .arg(level)
                       .arg(students::placementEntryIdSql(QString::number(level), n));
        found += QStringLiteral("%1not (x.w%2 and x.e%2 is null)").arg(level == LevelYear ? "" : " and ").arg(level);
        refusal += QStringLiteral(" when e.w%1 and e.e%1 is null then %1").arg(level);
    }
    const QString inactive = QStringLiteral("exists (select 1 from StudentEduDet as x where x.StudentNo = m.s "
                                            "and x.Studyyearid = ? and ") + inactiveRow("x") + QStringLiteral(")");
    return QStringLiteral("with m (s, y, sem, dep, cls, sec, plan, concess, toclass, tosection, n) as (") + moves
         // a student number is held by one register row
         + QStringLiteral("), k as (select distinct on (m.s) m.*, d.StRefNo as ref, d.StudentName as name from m "
                          "join StudentDetail as d on d.StudentNo = m.s where not ") + inactive
         + QStringLiteral(" order by m.s, m.n desc), "
               "r as materialized (select k.*, row(k.y, k.sem, k.dep, k.cls, k.sec, k.toclass, k.tosection, k.plan, "
               " k.concess)::text as g from k), "
               "e as materialized (select x.*, ")
         + found
         + QStringLiteral(" as found from (select x.*, coalesce(rtrim(x.pn), '') = '' as pblank, (select FeesPlanId from FeesPlan "
                          " where FeesPlanName = x.pn order by FeesPlanId desc limit 1) as pid, "
                          " coalesce(rtrim(x.cn), '') = '' as cblank, (select concessid from concessMaster "
                          " where concessName = x.cn order by concessid desc limit 1) as cid")
         + entries + QStringLiteral(" from (select x.*") + wanted
         + QStringLiteral(" from (select c.g, (select FeesPlanName from FeesPlan where FeesPlanId = c.plan) as pn, "
                          " (select concessName from concessMaster where concessid = c.concess) as cn")
         + names
         + QStringLiteral(
               " from (select r.g, r.y, r.sem, r.dep, r.cls, r.sec, r.toclass, r.tosection, r.plan, r.concess from r "
               " group by r.g, r.y, r.sem, r.dep, r.cls, r.sec, r.toclass, r.tosection, r.plan, r.concess) as c) as x) as x) as x), "
               "gone as (delete from StudentEduDet as t using r where t.StudentNo = r.s and t.Studyyearid = ? "
               " returning t.StudentNo, t.StRefNo, t.FeesPlanID, t.Concessid), "
               "p as (select distinct on (StudentNo) * from gone order by StudentNo, StRefNo desc), "
               "ins as (insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, Yearid, SemesterID, "
               " DepartmentID, ClassID, SectionID, FeesPlanID, Concessid, Studyyearid, Userid, LastUpdate) "
               "select r.ref, r.s, r.name, null, e.e1, e.e2, e.e3, e.e4, e.e5, "
               " coalesce(case when e.pblank then p.FeesPlanID else e.pid end, 0), "
               " coalesce(case when e.cblank then p.Concessid else e.cid end, 0), ?, ?, localtimestamp(0) "
               "from r join e on e.g = r.g left join p on p.StudentNo = r.s where r.ref is not null and e.found "
               "returning 1), "
               "skipped as (select distinct on (m.s) m.s, d.StudentName as name, m.n from m "
               " join StudentDetail as d on d.StudentNo = m.s where ") + inactive
         // counted once: the counts are read three times below
         + QStringLiteral(" order by m.s, m.n), c as materialized (select (select count(*) from ins) as written, "
                          "(select count(*) from r) as sent) select c.written, c.sent, case when c.written <> c.sent then (select "
                          "case when r.ref is null then 0") + refusal
         + QStringLiteral(" end from r join e on e.g = r.g where r.ref is null or not e.found order by r.n limit 1) end, "
                          "s.s, s.name "
                          "from c left join skipped as s on true order by s.n");
}

// Runs promotionSql(moves) with the moves' values for the target year. The moved students'
// register rows are locked first, by a statement of their own, as every placement save locks
// them: another workstation placing one of them meanwhile is waited for, and its placement of
// the target year is then seen and replaced rather than kept beside this one.
PromotionResult place(QSqlDatabase db, const QString& moves, const QVariantList& values, int targetYearId, int userId, bool log)
{
    execQuery(db,
              QStringLiteral("with m (s, y, sem, dep, cls, sec, plan, concess, toclass, tosection, n) as (") + moves
                  + QStringLiteral(") select 1 from StudentDetail where StudentNo in (select s from m) "
                                   "order by StudentNo for update"),
              values);
    const QString sql = promotionSql(moves);
    const QVariantList all = values + QVariantList{targetYearId, targetYearId, targetYearId, userId, targetYearId};
    QSqlQuery q = execQuery(db, sql, all);
    PromotionResult result;
    while (nextRow(q)) {
        if (q.value(0).toLongLong() != q.value(1).toLongLong())
            throw DbError(students::placementRefusal(q.value(2).toInt()));
        result.moved = q.value(0).toInt();
        if (!q.value(3).isNull())
            result.skipped << QStringLiteral("%1 %2").arg(q.value(3).toLongLong()).arg(q.value(4).toString());
    }
    if (log)
        logStatement(db, sql, all);
    return result;
}

// The columns of m from the source placement e.
const char* const kMoveColumns = "e.StudentNo, e.Yearid, e.SemesterID, e.DepartmentID, e.ClassID, "
                                 "e.SectionID, e.FeesPlanID, e.Concessid";

// Whether both study years exist, read at once.
bool bothYearsExist(QSqlDatabase db, std::optional<int> first, std::optional<int> second)
{
    if (!first || !second)
        return false;
    return queryValue(db,
                      QStringLiteral("select exists (select 1 from StudyYear where Studyyearid = ?) "
                                     "and exists (select 1 from StudyYear where Studyyearid = ?)"),
                      {*first, *second})
        .toBool();
}

} // namespace

std::optional<int> existingYear(QSqlDatabase db, std::optional<int> studyYearId)
{
    if (!studyYearId)
        return std::nullopt;
    if (!queryValue(db, QStringLiteral("select 1 from StudyYear where Studyyearid = ?"), {*studyYearId}).isValid())
        return std::nullopt;
    return studyYearId;
}

BoundSql promotionListSql(int studyYearId, const QString& className, const QString& sectionName)
{
    BoundSql b;
    b.sql = QStringLiteral("select e.StudentNo as \"#key\", sd.StudentName as \"#Name\", 0 as \"SNo\", %1 as \"Class\", "
                           "%2 as \"Section\", e.StudentNo as \"StudentNo\", sd.StudentName as \"StudentName\", "
                           "(select FeesPlanName from FeesPlan where FeesPlanId = e.FeesPlanID limit 1) as \"FeesPlan\", "
                           "(select concessName from concessMaster where concessid = e.Concessid limit 1) as \"ConcessName\", "
                           "'' as \"Transfer\" from StudentEduDet as e join StudentDetail as sd on sd.StudentNo = e.StudentNo "
                           "where e.Studyyearid = ? and %3")
                .arg(levelNameByIdSql(QStringLiteral("e.ClassID")), levelNameByIdSql(QStringLiteral("e.SectionID")),
                     activeRow("e"));
    b.values << studyYearId;
    b.sql += levelFilterSql(QStringLiteral("e"), {{LevelClass, className.trimmed()}, {LevelSection, sectionName.trimmed()}},
                            b.values);
    b.sql += QStringLiteral(" order by e.ClassID, e.SectionID, e.StudentNo, sd.StudentName");
    return b;
}

PromotionResult promoteSelected(QSqlDatabase db, const SelectedPromotion& p, int userId, bool log)
{
    if (p.listedClass.trimmed().isEmpty())
        throw DbError(QStringLiteral("Select Class"));
    if (p.listedSection.trimmed().isEmpty())
        throw DbError(QStringLiteral("Select Section"));
    const std::optional<int> target = existingYear(db, p.targetYearId);
    if (!target)
        throw DbError(kNoYear);
    if (p.marked.isEmpty())
        throw DbError(kNothingToSave);
    QVariantList marked;
    for (qint64 no : p.marked)
        marked << no;
    const QString moves = QStringLiteral("select distinct on (m.ord) ") + QLatin1String(kMoveColumns)
                        + QStringLiteral(", nullif(?, '')::text, nullif(?, '')::text, m.ord "
                                         "from unnest(?::bigint[]) with ordinality as m(no, ord) "
                                         "join StudentEduDet as e on e.StudentNo = m.no and e.Studyyearid = ? "
                                         "and ") + activeRow("e") + QStringLiteral(" "
                                         "order by m.ord, e.StRefNo desc");
    PromotionResult result;
    runInTransaction(db, [&] {
        result = place(db, moves, {p.changeClass.trimmed(), p.changeSection.trimmed(), arrayText(marked), p.sourceYearId},
                       *target, userId, log);
    });
    return result;
}

PromotionResult promoteAllClasses(QSqlDatabase db, std::optional<int> fromYearId, std::optional<int> toYearId,
                                  const QList<ClassPair>& pairs, int userId, bool log)
{
    if (!bothYearsExist(db, fromYearId, toYearId))
        throw DbError(kNoYear);
    const int from = *fromYearId, to = *toYearId;
    if (pairs.isEmpty())
        throw DbError(kNothingToSave);
    QVariantList fromClasses, toClasses;
    for (const ClassPair& pair : pairs) {
        fromClasses << pair.fromClass.trimmed();
        toClasses << pair.toClass.trimmed();
    }
    // every pair's students as they were: nothing placed by an earlier pair is read again
    const QString moves = QStringLiteral("select ") + QLatin1String(kMoveColumns)
                        + QStringLiteral(", p.toclass, null::text, row(p.ord, e.ClassID, e.SectionID, e.StudentNo) "
                                         "from unnest(?::text[], ?::text[]) with ordinality as p(fromclass, toclass, ord) "
                                         "cross join lateral (select StGroupDetid from StGroupDet where StGroupid = 4 "
                                         "and rtrim(StGroupDetName)::citext = rtrim(p.fromclass)::citext "
                                         "order by StGroupDetid limit 1) as f "
                                         "join StudentEduDet as e on e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(" "
                                         "and e.ClassID = f.StGroupDetid");
    PromotionResult result;
    runInTransaction(db, [&] {
        result = place(db, moves, {arrayText(fromClasses), arrayText(toClasses), from}, to, userId, log);
    });
    return result;
}

int copyBusEnrolments(QSqlDatabase db, std::optional<int> fromYearId, std::optional<int> toYearId, bool log)
{
    if (!bothYearsExist(db, fromYearId, toYearId) || *fromYearId == *toYearId)
        throw DbError(kNoYear);
    const std::optional<int> from = fromYearId, to = toYearId;
    int added = 0;
    runInTransaction(db, [&] {
        // a second copy waits here and then finds this one's rows
        lockTable(db, QStringLiteral("BusComer"));
        const QString sql = QStringLiteral(
            "insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, SingleTrip, Studyyearid) "
            "select b.Busid, b.Areaid, b.StudentNo, (select FromDate from StudyYear where Studyyearid = ? limit 1), "
            "b.SingleTrip, ? "
            "from (select distinct on (c.StudentNo) c.* from BusComer as c "
            "      where c.Studyyearid = ? and ") + school::liveRow("c") + QStringLiteral(" "
            "      order by c.StudentNo, c.DateofJoin desc nulls last, c.LastUpdate desc nulls last) as b "
            "where exists (select 1 from StudentEduDet as e where e.StudentNo = b.StudentNo and e.Studyyearid = ? "
            "              and ") + activeRow("e") + QStringLiteral(") "
            "and not exists (select 1 from BusComer as t where t.StudentNo = b.StudentNo and t.Studyyearid = ? "
            "                and ") + school::liveRow("t") + QStringLiteral(")");
        const QVariantList values{*to, *to, *from, *from, *to};
        added = execQuery(db, sql, values).numRowsAffected();
        if (log)
            logStatement(db, sql, values);
    });
    return added;
}

} // namespace vx::studentmaint
