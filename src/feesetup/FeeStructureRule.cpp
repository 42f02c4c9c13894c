#include "feesetup/FeeStructureRule.h"
#include "db/RowFragments.h"
#include "core/Money.h"
#include "db/AccessSettings.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QHash>
#include <QVariant>

#include <algorithm>

namespace vx::feesetup {

namespace {

const QString kDueCounter = QStringLiteral("FeesRefno");

// The structure rows by their place in the list (ord), each with its fee and term ids and names (NULL
// when the head or term is gone), the ids those names find (the highest id of the name, as the dues
// procedure looks them up) and every matching student, once for each of his placements that
// matches, with the reference of his placement of the year and the lowest number of his existing
// due of that fee, term and year: a line a row (its student NULL), then a line a match (the row's
// columns NULL), in no order: the caller sorts and folds the students, so nothing sorts here. The
// existing dues are read once, by their index for the year and the rows' heads and terms (given as
// values, so that the plan sees how few they are; for the one student when one is given), and met
// by a hash; a row that names a class meets the placements by a hash on the class.
// Values: ids ('{3,7}'), year (NewJoin), year (placement), student or NULL (twice), year (dues),
// the rows' fee ids and term ids ('{1,2}'), student or NULL (twice).
const QString kMatchingStudentsSql = QStringLiteral(
    "with r as (select ids.ord, fs.Feesid, fs.FeesTermid, fs.FeesAmount, fs.EntryDate, fs.LastDate, fs.Sex, "
    "    fs.OldStudent, fs.Yearid, fs.SemesterID, fs.DepartmentID, fs.ClassID, fs.SectionID, fs.Concessid, "
    "    fm.FeesName, ftm.FeesTermName, ftm.FeesPlanid, "
    "    (select max(n.FeesID) from FeesMaster as n where n.FeesName = fm.FeesName) as namedfee, "
    "    (select max(n.FeesTermID) from FeesTermMaster as n where n.FeesTermName = ftm.FeesTermName) as namedterm "
    "  from unnest(cast(? as bigint[])) with ordinality as ids(id, ord) "
    "  join FeesStructure as fs on fs.FeesStructureid = ids.id "
    "  left join FeesMaster as fm on fm.FeesID = fs.Feesid "
    "  left join FeesTermMaster as ftm on ftm.FeesTermID = fs.FeesTermid), "
    "y as (select (select NewJoin from StudyYear where Studyyearid = ? limit 1) as NewJoin), "
    "st as (select e.StudentNo, s.Sex, s.DateOfJoin, e.Yearid, e.SemesterID, e.DepartmentID, e.ClassID, e.SectionID, "
    "    coalesce(e.FeesPlanID, 0) as plan, coalesce(e.Concessid, 0) as concess, "
    "    (select n.StRefNo from StudentEduDet as n where n.StudentNo = e.StudentNo "
    "     and n.Studyyearid = e.Studyyearid order by n.StRefNo desc limit 1) as placementref "
    "  from StudentEduDet as e join StudentDetail as s on s.StudentNo = e.StudentNo "
    "  where e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(" "
    "    and (cast(? as bigint) is null or e.StudentNo = cast(? as bigint))), "
    "c as (select r.ord, st.* from r join st on st.ClassID = r.ClassID "
    "  union all select r.ord, st.* from r cross join st where r.ClassID is null), "
    "m as (select c.ord, r.Feesid, r.FeesTermid, c.StudentNo, c.placementref from c join r on r.ord = c.ord cross join y "
    "  where (coalesce(r.Sex, '') = '' or coalesce(c.Sex, '') = r.Sex) "
    "    and (coalesce(r.OldStudent, '') = '' "
    "         or case when r.OldStudent = 'Y' then c.DateOfJoin < y.NewJoin else c.DateOfJoin >= y.NewJoin end) "
    "    and (r.Yearid is null or c.Yearid = r.Yearid) "
    "    and (r.SemesterID is null or c.SemesterID = r.SemesterID) "
    "    and (r.DepartmentID is null or c.DepartmentID = r.DepartmentID) "
    "    and (r.SectionID is null or c.SectionID = r.SectionID) "
    "    and (r.FeesPlanid is null or c.plan = r.FeesPlanid) "
    "    and (r.Concessid is null or c.concess = r.Concessid)), "
    "d as (select sfd.StudentNo, sfd.FeesID, sfd.FeesTermID, min(sfd.FeesRefno) as FeesRefno "
    "  from StudentFeesDetail as sfd "
    "  where sfd.Studyyearid = ? and sfd.FeesID = any(cast(? as int[])) and sfd.FeesTermID = any(cast(? as int[])) "
    "    and (cast(? as bigint) is null or sfd.StudentNo = cast(? as bigint)) "
    "  group by sfd.StudentNo, sfd.FeesID, sfd.FeesTermID) "
    "select r.ord, r.FeesName, r.FeesTermName, r.FeesAmount, r.EntryDate, r.LastDate, r.Feesid, r.FeesTermid, "
    "  r.namedfee, r.namedterm, null, null, null from r "
    "union all "
    "select m.ord, null, null, null, null, null, null, null, null, null, m.StudentNo, d.FeesRefno, m.placementref "
    "from m left join d on d.StudentNo = m.StudentNo and d.FeesID = m.Feesid and d.FeesTermID = m.FeesTermid");

struct MatchedStudent {
    qint64 studentNo = 0;
    QVariant placementRef; // StRefNo of his placement of the year (may be NULL)
    std::optional<qint64> existingRefno;
};

struct StructureRow {
    bool found = false; // the row exists
    QVariant feesName, termName, entryDate, lastDate;
    qint64 feesId = 0, termId = 0;
    QVariant namedFee, namedTerm; // the ids the names find
    Money amount;
    QList<MatchedStudent> students;
};

// The rows in list order; a row that is gone has found false.
QList<StructureRow> readStructureRows(QSqlDatabase db, const QList<qint64>& ids, const FeeApplication& a)
{
    QList<StructureRow> rows(ids.size());
    if (ids.isEmpty())
        return rows;
    const QVariant student = a.studentNo ? QVariant(*a.studentNo) : QVariant(QMetaType::fromType<qint64>());
    // the rows' heads and terms, which the dues read is planned for
    QSqlQuery heads = execQuery(db,
        QStringLiteral("select coalesce(array_agg(distinct Feesid), '{}'), coalesce(array_agg(distinct FeesTermid), '{}') "
                       "from FeesStructure where FeesStructureid = any(cast(? as bigint[]))"),
        {idArray(ids)});
    nextRow(heads);
    const QVariant fees = heads.value(0).toString(), terms = heads.value(1).toString();
    QSqlQuery q = execQuery(db, kMatchingStudentsSql,
                            {idArray(ids), a.studyYearId, a.studyYearId, student, student, a.studyYearId, fees, terms,
                             student, student},
                            RowFetch::AllAtOnce);
    while (nextRow(q)) {
        StructureRow& row = rows[q.value(0).toInt() - 1];
        if (q.value(10).isNull()) {
            row.found = true;
            row.feesName = q.value(1);
            row.termName = q.value(2);
            row.amount = Money::fromVariant(q.value(3));
            row.entryDate = q.value(4).isNull() ? QVariant() : QVariant(q.value(4).toDate());
            row.lastDate = q.value(5).isNull() ? QVariant() : QVariant(q.value(5).toDate());
            row.feesId = q.value(6).toLongLong();
            row.termId = q.value(7).toLongLong();
            row.namedFee = q.value(8);
            row.namedTerm = q.value(9);
            continue;
        }
        MatchedStudent s;
        s.studentNo = q.value(10).toLongLong();
        if (!q.value(11).isNull())
            s.existingRefno = q.value(11).toLongLong();
        s.placementRef = q.value(12);
        row.students.append(s);
    }
    // student-number order, once a student (a student with two matching placements came twice)
    for (StructureRow& row : rows) {
        std::sort(row.students.begin(), row.students.end(),
                  [](const MatchedStudent& a, const MatchedStudent& b) { return a.studentNo < b.studentNo; });
        row.students.erase(std::unique(row.students.begin(), row.students.end(),
                                       [](const MatchedStudent& a, const MatchedStudent& b) {
                                           return a.studentNo == b.studentNo;
                                       }),
                           row.students.end());
    }
    return rows;
}

// A NULL name makes the procedure refuse with its own message.
void addDue(ProcedureRows& dues, const StructureRow& row, qint64 studentNo, qint64 refno, const FeeApplication& a)
{
    dues.add({{QStringLiteral("StudentNo"), studentNo},
              {QStringLiteral("FeesRefno"), refno},
              {QStringLiteral("FeesName"), row.feesName},
              {QStringLiteral("FeesTermname"), row.termName},
              {QStringLiteral("FeesAmount"), row.amount.toVariant()},
              {QStringLiteral("EntryDate"), row.entryDate},
              {QStringLiteral("LastDate"), row.lastDate},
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
    const QList<StructureRow> rows = readStructureRows(db, ids, application);

    // What each student of each row gets, in row and student-number order. A due made by an
    // earlier row of this call counts as existing for a later row of the same fee and term.
    struct Step {
        const StructureRow* row;
        const MatchedStudent* student;
        ExistingDue what; // Keep: a new due
        qint64 refno;     // the existing due, or the new due's place among the new ones
        bool isNew;
    };
    QList<Step> steps;
    QHash<QString, qint64> madeHere; // student/fee/term -> place among the new dues
    qint64 newDues = 0;
    bool changed = false; // a listed row has gone
    FeeApplicationResult result;
    for (const StructureRow& row : rows) {
        if (!row.found) {
            changed = listed != nullptr;
            if (changed)
                break;
            continue;
        }
        for (const MatchedStudent& s : row.students) {
            ++result.matched;
            const QString key = QStringLiteral("%1/%2/%3").arg(s.studentNo).arg(row.feesId).arg(row.termId);
            const auto made = madeHere.constFind(key);
            const bool existsHere = !s.existingRefno && made != madeHere.constEnd();
            if (!s.existingRefno && !existsHere) {
                madeHere.insert(key, newDues);
                steps.append({&row, &s, ExistingDue::Keep, newDues++, true});
                ++result.created;
                continue;
            }
            const qint64 refno = existsHere ? *made : *s.existingRefno;
            if (application.existing == ExistingDue::Rewrite) {
                steps.append({&row, &s, ExistingDue::Rewrite, refno, existsHere});
                ++result.rewritten;
            } else if (application.existing == ExistingDue::SetAmount) {
                steps.append({&row, &s, ExistingDue::SetAmount, refno, existsHere});
                ++result.amountsSet;
            }
        }
    }
    // The dues procedure's own refusals, in the order it would meet them: a placement without a
    // reference, a head or a term that is gone.
    for (const Step& step : steps) {
        if (step.what == ExistingDue::SetAmount)
            continue;
        if (step.student->placementRef.isNull())
            throw DbError(QStringLiteral("Please Select Valid Student No"));
        if (step.row->feesName.isNull())
            throw DbError(QStringLiteral("Please Select Valid Fees"));
        if (step.row->termName.isNull())
            throw DbError(QStringLiteral("Please Select Valid Fees Term"));
    }
    if (changed)
        throw DbError(QString::fromLatin1(kStructureChanged));

    // The new numbers drawn at once and given out in that order. New dues are written as the
    // procedure writes a due it does not find (the reference of the year's placement, head and
    // term by name, no concession), in one statement; existing ones are rewritten through the
    // procedure, once per due on the server in one statement; then the amounts are set.
    const qint64 first = newDues > 0 ? drawCounter(db, kDueCounter, application.logStatements, newDues) : 0;
    QList<QVariantList> created, amounts;
    ProcedureRows rewritten(db, QStringLiteral("sp_InsertStudentFeesDetail"));
    for (const Step& step : steps) {
        const qint64 refno = step.isNew ? first + step.refno : step.refno;
        const StructureRow& row = *step.row;
        if (step.what == ExistingDue::Keep)
            created << QVariantList{step.student->placementRef, step.student->studentNo, refno, row.namedFee,
                                    row.namedTerm, row.amount.toVariant(), row.entryDate, row.lastDate};
        else if (step.what == ExistingDue::Rewrite)
            addDue(rewritten, row, step.student->studentNo, refno, application);
        else
            amounts << QVariantList{refno, step.student->studentNo, row.amount.toVariant()};
    }
    if (!created.isEmpty())
        execQuery(db,
                  QStringLiteral("insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, "
                                 "FeesAmount, ConAmount, ExcAmount, EntryDate, LastDate, Studyyearid, Cancel, Userid, "
                                 "LastUpdate) "
                                 "select r.ref, r.sno, r.refno, r.fee, r.term, r.amount, null, null, r.entry, r.last, ?, "
                                 "'', ?, localtimestamp(0) "
                                 "from unnest(?::bigint[], ?::bigint[], ?::int[], ?::int[], ?::int[], ?::numeric[], "
                                 "?::timestamp[], ?::timestamp[]) as r(ref, sno, refno, fee, term, amount, entry, last)"),
                  QVariantList{application.studyYearId, application.userId} + columnArrays(created, 8));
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
