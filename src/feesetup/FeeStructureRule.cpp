#include "feesetup/FeeStructureRule.h"
#include "db/RowFragments.h"
#include "core/Money.h"
#include "db/AccessSettings.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QVariant>

#include <algorithm>

namespace vx::feesetup {

namespace {

const QString kDueCounter = QStringLiteral("FeesRefno");

// The whole application of the listed structure rows in one statement. The rows by their place in
// the list (ord), with their fee and term names (NULL when the head or term is gone) and the ids
// those names find (the highest id of the name, as the dues procedure looks them up); every
// matching student once for each matching placement, with the reference of his placement of the
// year and the lowest number of his existing due of that fee, term and year. The existing dues are
// read once, by their index for the year and the rows' heads and terms (given as values, so that
// the plan sees how few they are; for the one student when one is given); a row that names a
// class meets the placements by a hash on the class, and what a row's sex and old/new tests ask
// is worked out once a row, not once a student (citext compares fold case each time).
//
// A student's pairs of one fee and term (head and term ids, NULL as 0) come more than once only
// where two rows of it may both match him (no level that both name differs) or where he has two
// placements of the year: only those pairs, matched again apart, are ordered by student, fee, term
// and place in the list, so that a student counts once a row and a due an earlier row makes counts
// as his existing due for a later one; the others stream straight into the one sort that numbers
// the new dues in list and student-number order. The first step in that order that the dues
// procedure would refuse (a placement without a reference, a head or a term that is gone) or a
// listed row that is gone (with listedOnly; the steps before it decide the refusal) leaves the
// counter and the dues alone; otherwise the counter is drawn for the new dues and they are written
// as the procedure writes a due it does not find (the reference of the year's placement, head and
// term by name, no concession). Gives one line of totals (line 0: pairs, new dues, the refusal
// 1-3, whether a listed row is gone, the number before the first drawn) and, with steps, a line
// for each pair that already had its due (line 1: place, student, the due's number, what the
// procedure and the amount need), in list and student-number order.
// Values: ids ('{3,7}') twice, listedOnly, year (NewJoin), year (placements), student or NULL
// (twice), year (dues), the rows' fee ids and term ids ('{1,2}'), student or NULL (twice), whether
// the procedure's checks cover existing dues, the counter's key, year, user, steps.
const QString kApplySql = QStringLiteral(
    "with r as (select ids.ord, fs.Feesid, fs.FeesTermid, coalesce(fs.Feesid, 0) as fee, "
    "    coalesce(fs.FeesTermid, 0) as term, fs.FeesAmount, cast(fs.EntryDate as date) as EntryDate, "
    "    cast(fs.LastDate as date) as LastDate, fs.Sex, coalesce(fs.Sex, '') = '' as anysex, "
    "    coalesce(fs.OldStudent, '') = '' as anyjoin, fs.OldStudent = 'Y' as oldonly, fs.Yearid, fs.SemesterID, fs.DepartmentID, "
    "    fs.ClassID, fs.SectionID, fs.Concessid, fm.FeesName, ftm.FeesTermName, ftm.FeesPlanid, "
    "    case when fm.FeesName is null then 2 when ftm.FeesTermName is null then 3 end as unnamed, "
    "    (select max(n.FeesID) from FeesMaster as n where n.FeesName = fm.FeesName) as namedfee, "
    "    (select max(n.FeesTermID) from FeesTermMaster as n where n.FeesTermName = ftm.FeesTermName) as namedterm "
    "  from unnest(cast(? as bigint[])) with ordinality as ids(id, ord) "
    "  join FeesStructure as fs on fs.FeesStructureid = ids.id "
    "  left join FeesMaster as fm on fm.FeesID = fs.Feesid "
    "  left join FeesTermMaster as ftm on ftm.FeesTermID = fs.FeesTermid), "
    "shared as (select distinct a.ord from r as a join r as o on o.fee = a.fee and o.term = a.term and o.ord <> a.ord "
    "  and (a.Yearid is null or o.Yearid is null or a.Yearid = o.Yearid) "
    "  and (a.SemesterID is null or o.SemesterID is null or a.SemesterID = o.SemesterID) "
    "  and (a.DepartmentID is null or o.DepartmentID is null or a.DepartmentID = o.DepartmentID) "
    "  and (a.ClassID is null or o.ClassID is null or a.ClassID = o.ClassID) "
    "  and (a.SectionID is null or o.SectionID is null or a.SectionID = o.SectionID)), "
    "rs as (select r.*, s.ord is not null as shared from r left join shared as s on s.ord = r.ord), "
    "gone as (select min(ids.ord) as ord from unnest(cast(? as bigint[])) with ordinality as ids(id, ord) "
    "  where cast(? as boolean) and not exists (select 1 from r where r.ord = ids.ord)), "
    "y as (select (select NewJoin from StudyYear where Studyyearid = ? limit 1) as NewJoin), "
    "pl as (select e.StudentNo, e.Yearid, e.SemesterID, e.DepartmentID, e.ClassID, e.SectionID, "
    "    coalesce(e.FeesPlanID, 0) as plan, coalesce(e.Concessid, 0) as concess, ") + activeRow("e") + QStringLiteral(" as active, "
    "    first_value(e.StRefNo) over w as placementref, count(*) filter (where ") + activeRow("e") + QStringLiteral(") over w as placements "
    "  from StudentEduDet as e "
    "  where e.Studyyearid = ? and (cast(? as bigint) is null or e.StudentNo = cast(? as bigint)) "
    "  window w as (partition by e.StudentNo order by e.StRefNo desc range between unbounded preceding "
    "    and unbounded following)), "
    "st as (select pl.*, s.Sex, s.DateOfJoin from pl join StudentDetail as s on s.StudentNo = pl.StudentNo where pl.active), "
    "c as not materialized (select r.ord, st.* from rs as r join st on st.ClassID = r.ClassID "
    "  union all select r.ord, st.* from rs as r cross join st where r.ClassID is null), "
    "d as (select sfd.StudentNo, sfd.FeesID, sfd.FeesTermID, min(sfd.FeesRefno) as FeesRefno "
    "  from StudentFeesDetail as sfd "
    "  where sfd.Studyyearid = ? and sfd.FeesID = any(cast(? as int[])) and sfd.FeesTermID = any(cast(? as int[])) "
    "    and (cast(? as bigint) is null or sfd.StudentNo = cast(? as bigint)) "
    "  group by sfd.StudentNo, sfd.FeesID, sfd.FeesTermID), "
    "m as not materialized (select c.ord, r.fee, r.term, c.StudentNo, c.placementref, r.unnamed, r.shared, c.placements, "
    "    d.FeesRefno as existing, r.namedfee, r.namedterm, r.FeesAmount, r.EntryDate, r.LastDate "
    "  from c join rs as r on r.ord = c.ord cross join y "
    "  left join d on d.StudentNo = c.StudentNo and d.FeesID = r.Feesid and d.FeesTermID = r.FeesTermid "
    "  where (r.anysex or coalesce(c.Sex, '') = r.Sex) "
    "    and (r.anyjoin or case when r.oldonly then c.DateOfJoin < y.NewJoin else c.DateOfJoin >= y.NewJoin end) "
    "    and (r.Yearid is null or c.Yearid = r.Yearid) "
    "    and (r.SemesterID is null or c.SemesterID = r.SemesterID) "
    "    and (r.DepartmentID is null or c.DepartmentID = r.DepartmentID) "
    "    and (r.SectionID is null or c.SectionID = r.SectionID) "
    "    and (r.FeesPlanid is null or c.plan = r.FeesPlanid) "
    "    and (r.Concessid is null or c.concess = r.Concessid)), "
    "q as (select m.ord, m.StudentNo, m.placementref, m.unnamed, m.existing, m.namedfee, m.namedterm, m.FeesAmount, "
    "    m.EntryDate, m.LastDate, m.existing is null as new, m.ord as first "
    "  from m where not m.shared and m.placements = 1 "
    "  union all "
    "  select p.ord, p.StudentNo, p.placementref, p.unnamed, p.existing, p.namedfee, p.namedterm, p.FeesAmount, "
    "    p.EntryDate, p.LastDate, p.existing is null and p.rn = 1, p.first "
    "  from (select m.*, row_number() over w as rn, lag(m.ord) over w as prev, first_value(m.ord) over w as first "
    "    from (select * from m where m.shared and m.placements = 1 union all select * from m where m.placements > 1) as m "
    "    window w as (partition by m.StudentNo, m.fee, m.term order by m.ord)) as p "
    "  where p.prev is distinct from p.ord), "
    "n as (select q.*, case when q.new then row_number() over (partition by q.new order by q.ord, q.StudentNo) end as place "
    "  from q), "
    "s as (select count(*) as matched, count(*) filter (where n.new) as created, "
    "    (array_agg(coalesce(case when n.placementref is null then 1 end, n.unnamed) order by n.ord, n.StudentNo) "
    "     filter (where (n.new or cast(? as boolean)) and (n.placementref is null or n.unnamed is not null) "
    "       and n.ord < coalesce((select ord from gone), 9223372036854775807)))[1] as refused "
    "  from n), "
    "drawn as (") + counterDrawSql(u"(select created from s)") + QStringLiteral(
    "  and (select created from s) > 0 and (select refused from s) is null and (select ord from gone) is null "
    "  returning cast(cast(Value as text) as bigint) as last), "
    "b as (select (select last from drawn limit 1) - (select created from s) as base), "
    "ins as (insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, ConAmount, "
    "    ExcAmount, EntryDate, LastDate, Studyyearid, Cancel, Userid, LastUpdate) "
    "  select n.placementref, n.StudentNo, b.base + n.place, n.namedfee, n.namedterm, n.FeesAmount, null, null, "
    "    n.EntryDate, n.LastDate, ?, '', ?, localtimestamp(0) "
    "  from n cross join b where n.new and b.base is not null) "
    "select 0 as line, null as ord, null as StudentNo, null as refno, null as FeesName, null as FeesTermName, "
    "  null as FeesAmount, null as EntryDate, null as LastDate, s.matched, s.created, s.refused, "
    "  (select ord from gone) is not null, (select base from b) "
    "from s "
    "union all "
    "select 1, n.ord, n.StudentNo, coalesce(n.existing, b.base + f.place), r.FeesName, r.FeesTermName, r.FeesAmount, "
    "  r.EntryDate, r.LastDate, null, null, null, null, null "
    "from n join r on r.ord = n.ord cross join b left join n as f on f.ord = n.first and f.StudentNo = n.StudentNo "
    "where cast(? as boolean) and not n.new "
    "order by 1, 2, 3");

// One pair that already had its due, as the procedure or the amount needs it.
struct ExistingStep {
    qint64 studentNo = 0;
    qint64 refno = 0;
    QVariant feesName, termName, entryDate, lastDate;
    Money amount;
};

// A NULL name makes the procedure refuse with its own message.
void addDue(ProcedureRows& dues, const ExistingStep& step, const FeeApplication& a)
{
    dues.add({{QStringLiteral("StudentNo"), step.studentNo},
              {QStringLiteral("FeesRefno"), step.refno},
              {QStringLiteral("FeesName"), step.feesName},
              {QStringLiteral("FeesTermname"), step.termName},
              {QStringLiteral("FeesAmount"), step.amount.toVariant()},
              {QStringLiteral("EntryDate"), step.entryDate},
              {QStringLiteral("LastDate"), step.lastDate},
              {QStringLiteral("StudyYearid"), a.studyYearId},
              {QStringLiteral("Userid"), a.userId}});
}

// Existing dues (number, student) and the FeesAmount each gets, in one statement.
void setDueAmounts(QSqlDatabase db, const QList<QVariantList>& dues, bool log)
{
    if (dues.isEmpty())
        return;
    executeLogged(db,
                  QStringLiteral("update StudentFeesDetail as d set FeesAmount = r.amount "
                                 "from unnest(?::int[], ?::bigint[], ?::numeric[]) as r(refno, sno, amount) "
                                 "where d.FeesRefno = r.refno and d.StudentNo = r.sno"),
                  columnArrays(dues, 3), log);
}

// The year's structure rows of the student's concession category (and class), in term name,
// fee name and id order. No placement row of the year: none.
QList<qint64> structureRowsForStudent(QSqlDatabase db, const RowsForStudent& r, int studyYearId)
{
    const QVariant classId = r.classId ? QVariant(*r.classId) : QVariant();
    QSqlQuery q = execQuery(db,
        QStringLiteral("select fs.FeesStructureid from FeesStructure as fs "
                       "left join FeesTermMaster as ftm on ftm.FeesTermID = fs.FeesTermid "
                       "left join FeesMaster as fm on fm.FeesID = fs.Feesid "
                       "where fs.StudyYearid = ? "
                       "  and (cast(? as int) is null or fs.ClassID = ?) "
                       "  and coalesce(fs.Concessid, 0) = (select coalesce(e.Concessid, 0) from StudentEduDet as e "
                       "       where e.StudentNo = ? and e.Studyyearid = ? order by e.StRefNo limit 1) "
                       "order by ftm.FeesTermName, fm.FeesName, fs.FeesStructureid"),
        {studyYearId, classId, classId, r.studentNo, studyYearId});
    QList<qint64> ids;
    while (nextRow(q))
        ids.append(q.value(0).toLongLong());
    return ids;
}

} // namespace

void lockDueNumbering(QSqlDatabase db)
{
    execQuery(db, QStringLiteral("select Value from AccessControl where Accessid = ? for update"), {kDueCounter});
}

FeeApplicationResult applyFeeStructure(QSqlDatabase db, const FeeApplication& application)
{
    lockDueNumbering(db);
    const auto* listed = std::get_if<ListedRows>(&application.rows);
    const QList<qint64> ids = listed ? listed->ids
                                     : structureRowsForStudent(db, std::get<RowsForStudent>(application.rows),
                                                               application.studyYearId);
    FeeApplicationResult result;
    if (ids.isEmpty())
        return result;
    const QVariant student =
        application.studentNo ? QVariant(*application.studentNo) : QVariant(QMetaType::fromType<qint64>());
    const QString rows = idArray(ids);
    // the rows' heads and terms, which the dues read is planned for
    QSqlQuery heads = execQuery(db,
        QStringLiteral("select coalesce(array_agg(distinct Feesid), '{}'), coalesce(array_agg(distinct FeesTermid), '{}') "
                       "from FeesStructure where FeesStructureid = any(cast(? as bigint[]))"),
        {rows});
    nextRow(heads);
    const QVariant fees = heads.value(0).toString(), terms = heads.value(1).toString();
    const bool steps = application.existing != ExistingDue::Keep;
    QSqlQuery q = execQuery(db, kApplySql,
                            {rows, rows, listed != nullptr, application.studyYearId, application.studyYearId, student,
                             student, application.studyYearId, fees, terms, student, student,
                             application.existing == ExistingDue::Rewrite, kDueCounter, application.studyYearId,
                             application.userId, steps},
                            RowFetch::AllAtOnce);
    if (!nextRow(q))
        throw DbError(QStringLiteral("The fee structure could not be applied."));
    result.matched = q.value(9).toInt();
    result.created = q.value(10).toInt();
    // the dues procedure's own refusals, in the order it would meet them
    static const char* const refusals[] = {"Please Select Valid Student No", "Please Select Valid Fees",
                                           "Please Select Valid Fees Term"};
    if (!q.value(11).isNull())
        throw DbError(QString::fromLatin1(refusals[std::clamp(q.value(11).toInt(), 1, 3) - 1]));
    if (q.value(12).toBool())
        throw DbError(QString::fromLatin1(kStructureChanged));
    if (result.created > 0) {
        if (q.value(13).isNull()) {
            checkCounter(db, kDueCounter);
            throw DbError(QStringLiteral("The counter %1 could not be drawn.").arg(kDueCounter));
        }
        if (application.logStatements)
            logStatement(db, counterDrawSql(), {qint64(result.created), kDueCounter});
    }
    if (!steps)
        return result;

    // Existing dues are rewritten through the procedure, once per due on the server in one
    // statement (a due made above among them); then the amounts are set.
    ProcedureRows rewritten(db, QStringLiteral("sp_InsertStudentFeesDetail"));
    QList<QVariantList> amounts;
    while (nextRow(q)) {
        ExistingStep step;
        step.studentNo = q.value(2).toLongLong();
        step.refno = q.value(3).toLongLong();
        step.feesName = q.value(4);
        step.termName = q.value(5);
        step.amount = Money::fromVariant(q.value(6));
        step.entryDate = q.value(7).isNull() ? QVariant() : QVariant(q.value(7).toDate());
        step.lastDate = q.value(8).isNull() ? QVariant() : QVariant(q.value(8).toDate());
        if (application.existing == ExistingDue::Rewrite) {
            addDue(rewritten, step, application);
            ++result.rewritten;
        } else {
            amounts << QVariantList{step.refno, step.studentNo, step.amount.toVariant()};
            ++result.amountsSet;
        }
    }
    rewritten.send();
    setDueAmounts(db, amounts, application.logStatements);
    return result;
}

FeeApplicationResult addStudentFeeDues(QSqlDatabase db, qint64 studentNo, std::optional<qint64> classId,
                                       int studyYearId, int userId, bool logStatements)
{
    FeeApplication a;
    a.rows = RowsForStudent{studentNo, classId};
    a.studentNo = studentNo;
    a.existing = ExistingDue::Keep;
    a.studyYearId = studyYearId;
    a.userId = userId;
    a.logStatements = logStatements;
    return applyFeeStructure(db, a);
}

} // namespace vx::feesetup
