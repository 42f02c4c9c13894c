#include "feesetup/FeeStructureRule.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "db/AccessSettings.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QVariant>

namespace vx::feesetup {

namespace {

const QString kDueCounter = QStringLiteral("FeesRefno");

// One structure row with its fee and term names (NULL when the head or term is gone) and every
// matching student with the lowest number of his existing due of that fee, term and year.
// Values: year (NewJoin), year (placement), student or NULL, year (existing due), row id.
const QString kMatchingStudentsSql = QStringLiteral(
    "select fm.FeesName, ftm.FeesTermName, fs.FeesAmount, fs.EntryDate, fs.LastDate, m.StudentNo, d.FeesRefno "
    "from FeesStructure as fs "
    "left join FeesMaster as fm on fm.FeesID = fs.Feesid "
    "left join FeesTermMaster as ftm on ftm.FeesTermID = fs.FeesTermid "
    "left join lateral (select NewJoin from StudyYear where Studyyearid = ? limit 1) as y on true "
    "left join lateral (select distinct s.StudentNo from StudentDetail as s "
    "                   join StudentEduDet as e on e.StudentNo = s.StudentNo "
    "                    and e.Studyyearid = ? and coalesce(e.Active, '') <> 'N' "
    "                   where s.StudentNo = coalesce(cast(? as bigint), s.StudentNo) "
    "                     and (coalesce(fs.Sex, '') = '' or coalesce(s.Sex, '') = fs.Sex) "
    "                     and (coalesce(fs.OldStudent, '') = '' "
    "                          or case when fs.OldStudent = 'Y' then s.DateOfJoin < y.NewJoin "
    "                                  else s.DateOfJoin >= y.NewJoin end) "
    "                     and (fs.Yearid is null or e.Yearid = fs.Yearid) "
    "                     and (fs.SemesterID is null or e.SemesterID = fs.SemesterID) "
    "                     and (fs.DepartmentID is null or e.DepartmentID = fs.DepartmentID) "
    "                     and (fs.ClassID is null or e.ClassID = fs.ClassID) "
    "                     and (fs.SectionID is null or e.SectionID = fs.SectionID) "
    "                     and (ftm.FeesPlanid is null or coalesce(e.FeesPlanID, 0) = ftm.FeesPlanid) "
    "                     and (fs.Concessid is null or coalesce(e.Concessid, 0) = fs.Concessid)) as m on true "
    "left join lateral (select min(sfd.FeesRefno) as FeesRefno from StudentFeesDetail as sfd "
    "                   where sfd.StudentNo = m.StudentNo and sfd.FeesID = fs.Feesid "
    "                     and sfd.FeesTermID = fs.FeesTermid and sfd.Studyyearid = ?) as d on true "
    "where fs.FeesStructureid = ? "
    "order by m.StudentNo");

struct MatchedStudent {
    qint64 studentNo = 0;
    std::optional<qint64> existingRefno;
};

struct StructureRow {
    QVariant feesName, termName, entryDate, lastDate;
    Money amount;
    QList<MatchedStudent> students;
};

// The row and its students, or nothing when the row is gone.
std::optional<StructureRow> readStructureRow(QSqlDatabase db, qint64 id, const FeeApplication& a)
{
    const QVariant student = a.studentNo ? QVariant(*a.studentNo) : QVariant();
    QSqlQuery q = execQuery(db, kMatchingStudentsSql, {a.studyYearId, a.studyYearId, student, a.studyYearId, id});
    std::optional<StructureRow> row;
    while (nextRow(q)) {
        if (!row) {
            row.emplace();
            row->feesName = q.value(0);
            row->termName = q.value(1);
            row->amount = Money::fromVariant(q.value(2));
            row->entryDate = q.value(3).isNull() ? QVariant() : QVariant(q.value(3).toDate());
            row->lastDate = q.value(4).isNull() ? QVariant() : QVariant(q.value(4).toDate());
        }
        if (q.value(5).isNull())
            continue;
        MatchedStudent s;
        s.studentNo = q.value(5).toLongLong();
        if (!q.value(6).isNull())
            s.existingRefno = q.value(6).toLongLong();
        row->students.append(s);
    }
    return row;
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

// The existing dues (number and student) whose FeesAmount becomes amount, in one statement.
void setDueAmounts(QSqlDatabase db, const QList<QVariantList>& dues, Money amount)
{
    if (dues.isEmpty())
        return;
    executeLogged(db,
                  QStringLiteral("update StudentFeesDetail as d set FeesAmount = ? "
                                 "from unnest(?::int[], ?::bigint[]) as r(refno, sno) "
                                 "where d.FeesRefno = r.refno and d.StudentNo = r.sno"),
                  QVariantList{amount.toVariant()} + columnArrays(dues, 2), gNetSave);
}

// The row's dues go to the server in one statement: the procedure runs once per student there,
// in student-number order.
void applyRow(QSqlDatabase db, const StructureRow& row, const FeeApplication& a, FeeApplicationResult& result)
{
    // the row's new numbers drawn at once, given out in student-number order
    qint64 missing = 0;
    for (const MatchedStudent& s : row.students)
        missing += s.existingRefno ? 0 : 1;
    qint64 next = missing > 0 ? drawCounter(db, kDueCounter, missing) : 0;
    ProcedureRows dues(db, QStringLiteral("sp_InsertStudentFeesDetail"));
    QList<QVariantList> amounts;
    for (const MatchedStudent& s : row.students) {
        ++result.matched;
        if (!s.existingRefno) {
            addDue(dues, row, s.studentNo, next++, a);
            ++result.created;
        } else if (a.existing == ExistingDue::Rewrite) {
            addDue(dues, row, s.studentNo, *s.existingRefno, a);
            ++result.rewritten;
        } else if (a.existing == ExistingDue::SetAmount) {
            amounts << QVariantList{*s.existingRefno, s.studentNo};
            ++result.amountsSet;
        }
    }
    dues.send();
    setDueAmounts(db, amounts, row.amount);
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
    for (qint64 id : ids) {
        const std::optional<StructureRow> row = readStructureRow(db, id, application);
        if (!row) {
            // A listed row was deleted after the list was filled; a student's row simply went.
            if (listed)
                throw DbError(QString::fromLatin1(kStructureChanged));
            continue;
        }
        applyRow(db, *row, application, result);
    }
    return result;
}

FeeApplicationResult addStudentFeeDues(QSqlDatabase db, qint64 studentNo, std::optional<qint64> classId,
                                       int studyYearId, int userId)
{
    FeeApplication a;
    a.rows = RowsForStudent{studentNo, classId};
    a.studentNo = studentNo;
    a.existing = ExistingDue::Keep;
    a.studyYearId = studyYearId;
    a.userId = userId;
    return applyFeeStructure(db, a);
}

} // namespace vx::feesetup
