#include "feeadjust/ArrearEntry.h"

#include "school/StudentSearch.h"
#include "collection/StudentLock.h"
#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/HostelStudents.h"
#include "db/Levels.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feeadjust/FeeNames.h"
#include "feesetup/FeeStructureRule.h"
#include "school/RowFragments.h"

namespace vx::feeadjust {

BoundSql arrearLoadStatement(const ArrearLoad& load, int studyYearId)
{
    BoundSql q;
    q.sql = QStringLiteral(
                "select 0 as \"SNo\", sed.StudentNo as \"StudentNo\", sd.StudentName as \"Student Name\", "
                " cast(? as text) as \"Term\", cast(? as text) as \"Fees\", cast(? as text) as \"FeesAmount\", "
                " a.refno as \"#FeesRefno\", a.refno as \"FeesRefno\", k.termid as \"Termid\", k.feesid as \"Feesid\" "
                "from StudentEduDet as sed join StudentDetail as sd on sed.StudentNo = sd.StudentNo "
                "cross join (select %1 as termid, %2 as feesid) as k "
                "left join lateral (select min(x.FeesRefno) as refno from FeesArrearDetail as x "
                " where x.StudentNo = sed.StudentNo and x.FeesTermID = k.termid and x.FeesID = k.feesid "
                " and x.Studyyearid = ?) as a on true "
                "where sed.StudyYearid = ?")
                .arg(termIdByNameSql(), feeIdByNameSql());
    q.values << load.termName << load.feesName << load.amountText << load.termName << load.feesName << studyYearId
             << studyYearId;
    if (load.hostelOnly)
        q.sql += QStringLiteral(" and ") + isHostelResidentSql(QStringLiteral("sed.StudentNo"), QStringLiteral("sed.StudyYearid"));
    if (hasText(load.className)) {
        q.sql += QStringLiteral(" and sed.ClassID = ") + levelIdByNameSql(LevelClass);
        q.values << load.className;
    }
    if (hasText(load.sectionName)) {
        q.sql += QStringLiteral(" and sed.SectionID = ") + levelIdByNameSql(LevelSection);
        q.values << load.sectionName;
    }
    q.sql += QStringLiteral(" order by sd.StudentName, sed.StudentNo");
    return q;
}

BoundSql arrearStudentSearch(const QString& text, int studyYearId)
{
    // every placement of the year, withdrawn ones too: arrears outlive the student's stay
    school::StudentSearchOptions o;
    o.studyYearId = studyYearId;
    o.currentOnly = false;
    o.upperName = true;
    o.rollNo = false;
    o.levelColumns = {LevelClass, LevelSection};
    o.fatherName = true;
    o.order = school::StudentSearchOptions::Order::ClassNullsFirst;
    return school::studentSearchSql(text, o);
}

BoundSql arrearTermSearch(const QString& text)
{
    return {QStringLiteral("select FeesTermID as \"FeesTermid\", FeesTermName as \"FeesTermName\" from FeesTermMaster "
                           "where FeesTermName ilike ? order by FeesTermID"),
            {escapeLike(text) + QLatin1Char('%')}};
}

BoundSql arrearFeeSearch(const QString& text)
{
    return {QStringLiteral("select FeesID as \"Feesid\", FeesName as \"FeesName\" from FeesMaster "
                           "where FeesName ilike ? order by FeesID"),
            {escapeLike(text) + QLatin1Char('%')}};
}

std::optional<ExistingArrear> findArrear(QSqlDatabase db, qint64 studentNo, const QString& feesName,
                                         const QString& termName, const QString& className,
                                         const QString& sectionName, int studyYearId)
{
    QSqlQuery q = execQuery(db,
                            QStringLiteral("select FeesRefno, cast(FeesAmount as text) from FeesArrearDetail "
                                           "where StudentNo = ? and FeesID = %1 and FeesTermID = %2 and Studyyearid = ? "
                                           "and Classid is not distinct from %3 and Sectionid is not distinct from %4 "
                                           "order by FeesRefno limit 1")
                                .arg(feeIdByNameSql(), termIdByNameSql(), levelIdByNameSql(LevelClass),
                                     levelIdByNameSql(LevelSection)),
                            {studentNo, feesName, termName, studyYearId, className, sectionName});
    if (!nextRow(q))
        return std::nullopt;
    return ExistingArrear{q.value(0).toLongLong(), Money::fromVariant(q.value(1))};
}

std::optional<QString> arrearStudentName(QSqlDatabase db, qint64 studentNo)
{
    QSqlQuery q = execQuery(db, QStringLiteral("select upper(coalesce(StudentName, '')) from StudentDetail "
                                               "where StudentNo = ? limit 1"),
                            {studentNo});
    if (!nextRow(q))
        return std::nullopt;
    return q.value(0).toString();
}

SavedArrears saveArrears(QSqlDatabase db, const collection::CollectionContext& context, const ArrearSave& save)
{
    struct Row {
        const ArrearRow* row;
        Money amount;
    };
    QList<Row> rows;
    int fresh = 0;
    for (const ArrearRow& r : save.rows) {
        const QString typed = r.amountText.trimmed();
        if (typed.isEmpty())
            continue;
        const std::optional<Money> amount = parseTypedMoney(typed);
        if (!amount)
            throw DbError(QStringLiteral("Invalid Amount"));
        if (amount->isZero())
            continue;
        rows.append({&r, *amount});
        if (r.feesRefno == 0)
            ++fresh;
    }
    if (rows.isEmpty())
        throw DbError(QStringLiteral("Nothing to save"));

    SavedArrears saved;
    runInTransaction(db, [&] {
        saved = SavedArrears();
        // the rows go to the server in one statement, the procedure called once per row in order
        ProcedureRows proc(db, QStringLiteral("sp_InsertFeesArrearDetail"));
        // every writer of dues holds the counter row before it writes
        feesetup::lockDueNumbering(db);
        qint64 next = fresh > 0 ? drawCounter(db, QStringLiteral("FeesRefno"), context.logStatements, qint64(fresh)) : 0;
        saved.numbersDrawn = fresh;
        for (const Row& r : rows) {
            const qint64 refno = r.row->feesRefno != 0 ? r.row->feesRefno : next++;
            proc.add({{QStringLiteral("StudentNo"), leadingNumber(r.row->studentText)},
                      {QStringLiteral("FeesRefno"), refno},
                      {QStringLiteral("FeesName"), r.row->feesName.trimmed()},
                      {QStringLiteral("FeesTermname"), r.row->termName.trimmed()},
                      {QStringLiteral("FeesAmount"), r.amount.toVariant()},
                      {QStringLiteral("Class"), save.className.trimmed()},
                      {QStringLiteral("Section"), save.sectionName.trimmed()},
                      {QStringLiteral("Oldyear"), save.oldYear ? QStringLiteral("Y") : QStringLiteral("N")},
                      {QStringLiteral("StudyYearid"), context.studyYearId},
                      {QStringLiteral("Userid"), context.userId}});
            ++saved.written;
        }
        proc.send(context.logStatements);
    });
    return saved;
}

BoundSql arrearListStatement(const ArrearListFilter& filter, int studyYearId)
{
    BoundSql q;
    q.sql = (QStringLiteral(
        "select f.FeesRefno as \"#key\", f.FeesRefno as \"FeesRefno\", %1 as \"ClassName\", %2 as \"SectionName\", "
        " f.StudentNo as \"StudentNo\", (select StudentName from StudentDetail where StudentNo = f.StudentNo limit 1) "
        " as \"StudentName\", (select FeesName from FeesMaster where FeesID = f.FeesID limit 1) as \"FeesName\", "
        " (select FeesTermName from FeesTermMaster where FeesTermID = f.FeesTermID limit 1) as \"FermTerm\", "
        " f.FeesAmount as \"FeesAmount\", coalesce((select sum(c.FeesAmount) from FeesArrearCollection as c "
        " where c.FeesRefno = f.FeesRefno and ") + school::liveRow("c") + QStringLiteral("), 0) as \"Collected\" "
        "from FeesArrearDetail as f where true"))
                .arg(levelNameByIdSql(QStringLiteral("f.Classid")), levelNameByIdSql(QStringLiteral("f.Sectionid")));
    const int levels[] = {LevelClass, LevelSection};
    const QString names[] = {filter.className, filter.sectionName};
    for (int i = 0; i < 2; ++i)
        if (hasText(names[i])) {
            q.sql += QStringLiteral(" and f.StudentNo in (select StudentNo from StudentEduDet where %1 = %2 "
                                    "and StudyYearid = ?)")
                         .arg(levelColumn(levels[i]), levelIdByNameSql(levels[i]));
            q.values << names[i] << studyYearId;
        }
    if (hasText(filter.feesName)) {
        q.sql += QStringLiteral(" and f.FeesID = ") + feeIdByNameSql();
        q.values << filter.feesName;
    }
    if (hasText(filter.termName)) {
        q.sql += QStringLiteral(" and f.FeesTermID = ") + termIdByNameSql();
        q.values << filter.termName;
    }
    q.sql += QStringLiteral(" order by \"ClassName\" nulls first, \"SectionName\" nulls first, f.FeesRefno");
    return q;
}

bool deleteArrear(QSqlDatabase db, const collection::CollectionContext& context, qint64 feesRefno, bool deleteRight)
{
    if (!deleteRight)
        throw DbError(QStringLiteral("Access Denied"));
    bool deleted = false;
    runInTransaction(db, [&] {
        const QVariant student =
            queryValue(db, QStringLiteral("select StudentNo from FeesArrearDetail where FeesRefno = ?"), {feesRefno});
        if (!student.isValid())
            return;
        // a receipt save holds this row while it pays the student's dues
        collection::lockStudents(db, {student.toLongLong()});
        QSqlQuery q = execQuery(db,
                                QStringLiteral("delete from FeesArrearDetail as f where f.FeesRefno = ? and not exists "
                                               "(select 1 from FeesArrearCollection as c where c.FeesRefno = f.FeesRefno "
                                               "and ") + school::liveRow("c") + QStringLiteral(") returning 1"),
                                {feesRefno});
        deleted = nextRow(q);
        if (deleted && context.logStatements)
            logStatement(db, QStringLiteral("delete from FeesArrearDetail where FeesRefno = ?"), {feesRefno});
    });
    return deleted;
}

} // namespace vx::feeadjust
