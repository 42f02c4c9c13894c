#include "studentmaint/PromotionService.h"

#include "db/Connection.h"
#include "db/LevelFilter.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"
#include "students/PlacementService.h"

#include <QSet>

namespace vx::studentmaint {

namespace {

const QString kNoYear = QStringLiteral("Please Select Valid Year");

// A student's new placement: the names SP_InsertStudentEduDet takes.
struct Move {
    qint64 studentNo = 0;
    QString name;
    QString levels[5]; // year, semester, department, class, section
    QString plan, concess;
};

// Names of the placement e: year, semester, department, class, section, plan, concession; read
// through placementNameJoins().
QString placementNames()
{
    QString out;
    for (int level = LevelYear; level <= LevelSection; ++level)
        out += QStringLiteral("coalesce(n%1.StGroupDetName, ''), ").arg(level);
    return out + QStringLiteral("coalesce(fp.FeesPlanName, ''), coalesce(cm.concessName, '')");
}

QString placementNameJoins()
{
    QString out;
    for (int level = LevelYear; level <= LevelSection; ++level)
        out += levelNameJoinSql(QStringLiteral("n%1").arg(level), QStringLiteral("e.") + levelColumn(level));
    return out + QStringLiteral(" left join FeesPlan as fp on fp.FeesPlanId = e.FeesPlanID "
                                "left join concessMaster as cm on cm.concessid = e.Concessid ");
}

// Rows: student number, name, then the placementNames() columns.
Move readMove(QSqlQuery& q)
{
    Move m;
    m.studentNo = q.value(0).toLongLong();
    m.name = q.value(1).toString();
    for (int i = 0; i < 5; ++i)
        m.levels[i] = q.value(2 + i).toString();
    m.plan = q.value(7).toString();
    m.concess = q.value(8).toString();
    return m;
}

// Places the moves in the target year in one statement, leaving out (and naming) students whose
// placement there is inactive.
PromotionResult place(const QList<Move>& moves, int targetYearId, int userId, bool log)
{
    PromotionResult result;
    QVariantList numbers;
    for (const Move& m : moves)
        numbers << m.studentNo;
    QSet<qint64> inactive;
    QSqlQuery q = execQuery(gConn(),
                            QStringLiteral("select distinct StudentNo from StudentEduDet where Studyyearid = ? "
                                           "and Active = 'N' and StudentNo = any(?::bigint[])"),
                            {targetYearId, arrayText(numbers)});
    while (nextRow(q))
        inactive.insert(q.value(0).toLongLong());
    QList<students::PlacementWrite> rows;
    QSet<qint64> named;
    for (const Move& m : moves) {
        if (inactive.contains(m.studentNo)) {
            if (!named.contains(m.studentNo))
                result.skipped << QStringLiteral("%1 %2").arg(m.studentNo).arg(m.name);
            named.insert(m.studentNo);
            continue;
        }
        students::PlacementWrite w;
        w.studentNo = m.studentNo;
        for (int i = 0; i < 5; ++i)
            w.levels[i] = m.levels[i];
        w.feesPlan = m.plan;
        w.concession = m.concess;
        rows << w;
    }
    students::writePlacements(rows, targetYearId, userId, log);
    result.moved = int(rows.size());
    return result;
}

} // namespace

std::optional<int> existingYear(std::optional<int> studyYearId)
{
    if (!studyYearId)
        return std::nullopt;
    if (!queryValue(gConn(), QStringLiteral("select 1 from StudyYear where Studyyearid = ?"), {*studyYearId}).isValid())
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
                           "where e.Studyyearid = ? and coalesce(e.Active, '') <> 'N'")
                .arg(levelNameByIdSql(QStringLiteral("e.ClassID")), levelNameByIdSql(QStringLiteral("e.SectionID")));
    b.values << studyYearId;
    b.sql += levelFilterSql(QStringLiteral("e"), {{LevelClass, className.trimmed()}, {LevelSection, sectionName.trimmed()}},
                            b.values);
    b.sql += QStringLiteral(" order by e.ClassID, e.SectionID, e.StudentNo, sd.StudentName");
    return b;
}

PromotionResult promoteSelected(const SelectedPromotion& p, int userId, bool log)
{
    if (p.listedClass.trimmed().isEmpty())
        throw DbError(QStringLiteral("Select Class"));
    if (p.listedSection.trimmed().isEmpty())
        throw DbError(QStringLiteral("Select Section"));
    const std::optional<int> target = existingYear(p.targetYearId);
    if (!target)
        throw DbError(kNoYear);
    if (p.marked.isEmpty())
        throw DbError(kNothingToSave);
    QVariantList marked;
    for (qint64 no : p.marked)
        marked << no;
    PromotionResult result;
    runInTransaction(gConn(), [&] {
        QSqlQuery q = execQuery(gConn(),
                                QStringLiteral("select distinct on (m.ord) e.StudentNo, sd.StudentName, ") + placementNames()
                                    + QStringLiteral(" from unnest(?::bigint[]) with ordinality as m(no, ord) "
                                                     "join StudentEduDet as e on e.StudentNo = m.no and e.Studyyearid = ? "
                                                     "and coalesce(e.Active, '') <> 'N' "
                                                     "join StudentDetail as sd on sd.StudentNo = e.StudentNo ")
                                    + placementNameJoins() + QStringLiteral("order by m.ord, e.StRefNo desc"),
                                {arrayText(marked), p.sourceYearId});
        QList<Move> moves;
        while (nextRow(q)) {
            Move m = readMove(q);
            if (!p.changeClass.trimmed().isEmpty())
                m.levels[3] = p.changeClass.trimmed();
            if (!p.changeSection.trimmed().isEmpty())
                m.levels[4] = p.changeSection.trimmed();
            moves << m;
        }
        result = place(moves, *target, userId, log);
    });
    return result;
}

PromotionResult promoteAllClasses(std::optional<int> fromYearId, std::optional<int> toYearId,
                                  const QList<ClassPair>& pairs, int userId, bool log)
{
    const std::optional<int> from = existingYear(fromYearId);
    const std::optional<int> to = existingYear(toYearId);
    if (!from || !to)
        throw DbError(kNoYear);
    if (pairs.isEmpty())
        throw DbError(kNothingToSave);
    QVariantList fromClasses, toClasses;
    for (const ClassPair& pair : pairs) {
        fromClasses << pair.fromClass.trimmed();
        toClasses << pair.toClass.trimmed();
    }
    PromotionResult result;
    runInTransaction(gConn(), [&] {
        // every pair's students first: nothing placed by an earlier pair is read again
        QSqlQuery q = execQuery(gConn(),
            QStringLiteral("select e.StudentNo, sd.StudentName, ") + placementNames()
                + QStringLiteral(", p.toclass from unnest(?::text[], ?::text[]) with ordinality as p(fromclass, toclass, ord) "
                                 "join StudentEduDet as e on e.Studyyearid = ? and coalesce(e.Active, '') <> 'N' "
                                 "and e.ClassID = (select StGroupDetid from StGroupDet where StGroupid = 4 "
                                 "and rtrim(StGroupDetName)::citext = rtrim(p.fromclass)::citext "
                                 "order by StGroupDetid limit 1) "
                                 "join StudentDetail as sd on sd.StudentNo = e.StudentNo ")
                + placementNameJoins() + QStringLiteral("order by p.ord, e.ClassID, e.SectionID, e.StudentNo, sd.StudentName"),
            {arrayText(fromClasses), arrayText(toClasses), *from}, RowFetch::AllAtOnce);
        QList<Move> moves;
        while (nextRow(q)) {
            Move m = readMove(q);
            m.levels[3] = q.value(9).toString();
            moves << m;
        }
        result = place(moves, *to, userId, log);
    });
    return result;
}

int copyBusEnrolments(std::optional<int> fromYearId, std::optional<int> toYearId, bool log)
{
    const std::optional<int> from = existingYear(fromYearId);
    const std::optional<int> to = existingYear(toYearId);
    if (!from || !to || *from == *to)
        throw DbError(kNoYear);
    int added = 0;
    runInTransaction(gConn(), [&] {
        // a second copy waits here and then finds this one's rows
        execQuery(gConn(), QStringLiteral("lock table BusComer in share row exclusive mode"));
        const QString sql = QStringLiteral(
            "insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, SingleTrip, Studyyearid) "
            "select b.Busid, b.Areaid, b.StudentNo, (select FromDate from StudyYear where Studyyearid = ? limit 1), "
            "b.SingleTrip, ? "
            "from (select distinct on (c.StudentNo) c.* from BusComer as c "
            "      where c.Studyyearid = ? and ") + school::liveRow("c") + QStringLiteral(" "
            "      order by c.StudentNo, c.DateofJoin desc nulls last, c.LastUpdate desc nulls last) as b "
            "where exists (select 1 from StudentEduDet as e where e.StudentNo = b.StudentNo and e.Studyyearid = ? "
            "              and coalesce(e.Active, '') <> 'N') "
            "and not exists (select 1 from BusComer as t where t.StudentNo = b.StudentNo and t.Studyyearid = ? "
            "                and ") + school::liveRow("t") + QStringLiteral(")");
        const QVariantList values{*to, *to, *from, *from, *to};
        added = execQuery(gConn(), sql, values).numRowsAffected();
        if (log)
            logStatement(gConn(), sql, values);
    });
    return added;
}

} // namespace vx::studentmaint
