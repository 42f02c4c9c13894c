/*
 * Stores, lists, deletes and applies the rows of FeesStructure. Saving turns the ticked lists into
 * their full cross product: input is checked and term dates are read first, then a procedure is
 * called for each combination in a single transaction. Deleting checks the right before it opens
 * its transaction, and applying only supplies the transaction that applyFeeStructure expects from
 * its caller.
 */
#include "feesetup/FeeStructureService.h"

#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Rights.h"
#include "db/Levels.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/SessionContext.h"

namespace vx::feesetup {

namespace {

struct TermDates {
    qint64 termId = 0;
    QDate entry, last;
};

// Dates of every term in the year; the first term without any refuses.
QList<TermDates> termDates(QSqlDatabase db, const QList<qint64>& termIds, int studyYearId)
{
    QList<TermDates> out;
    for (qint64 id : termIds) {
        // The stored term id is trimmed and compared as text, so padding blanks around it do not
        // hide a match. When a term has several settings in the year, the highest FeesTermSetID
        // wins.
        QSqlQuery q = execQuery(db, QStringLiteral("select EntryDate, LastDate from FeesTermSetting "
                                              "where btrim(cast(FeesTermid as text)) = cast(? as text) and StudyYearid = ? "
                                              "order by FeesTermSetID desc limit 1"),
                               {id, studyYearId});
        if (!nextRow(q)) {
            const QString name = queryValue(db, QStringLiteral("select FeesTermName from FeesTermMaster where FeesTermID = ?"),
                                            {id})
                                     .toString()
                                     .trimmed();
            throw DbError(QStringLiteral("No Term Dates for ") + name);
        }
        out.append({id, q.value(0).toDate(), q.value(1).toDate()});
    }
    return out;
}

// Both is the fall-through case and becomes an empty text, not null. feeStructureListStatement
// tests for 'Y' and 'N', so a changed code must be changed there too.
QString studentsCode(StudentKind k)
{
    return k == StudentKind::Old ? QStringLiteral("Y") : k == StudentKind::New ? QStringLiteral("N") : QStringLiteral("");
}

QString sexCode(SexKind k)
{
    return k == SexKind::Male ? QStringLiteral("M") : k == SexKind::Female ? QStringLiteral("F") : QStringLiteral("");
}

// Appends to a statement that already ends in a where condition, and adds each value along with
// its mark so that the two stay in step. For column ClassID and ids 3 and 7 the text gains " and
// f.ClassID in (?,?)" and the values gain 3 and 7. The column name goes into the text unbound, so
// it must be a constant of the code.
void addIdFilter(BoundSql& q, const char* column, const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return;
    QStringList marks;
    for (qint64 id : ids) {
        marks << QStringLiteral("?");
        q.values << id;
    }
    q.sql += QStringLiteral(" and f.%1 in (%2)").arg(QString::fromLatin1(column), marks.join(QLatin1Char(',')));
}

} // namespace

// The result is the number of combinations: 2 terms, 3 fees and 2 classes with no section and no
// category ticked give 2 x 3 x 2 x 1 x 1 = 12 calls. An id listed twice is written and counted
// twice.
int saveFeeStructure(QSqlDatabase db, const FeeStructureInput& in)
{
    if (in.termIds.isEmpty())
        throw DbError(QStringLiteral("Select Fees Term"));
    if (in.feeIds.isEmpty())
        throw DbError(QStringLiteral("Select Fees Name"));
    if (in.classNames.isEmpty())
        throw DbError(QStringLiteral("Select Class"));
    if (!in.students)
        throw DbError(QStringLiteral("Select Old or New Student"));
    if (!in.sex)
        throw DbError(QStringLiteral("Select Male or Female"));
    if (in.amountText.trimmed().isEmpty())
        throw DbError(QStringLiteral("Enter Fees Amount"));
    const std::optional<Money> amount = parseTypedMoney(in.amountText);
    if (!amount)
        throw DbError(QStringLiteral("Invalid Amount"));
    // Read before the transaction starts, so a term without dates stops the save before any row is
    // written.
    const QList<TermDates> terms = termDates(db, in.termIds, in.studyYearId);
    // One placeholder element keeps the nested loops running when nothing is ticked; an empty list
    // would make the whole product zero and write nothing.
    const QStringList sections = in.sectionNames.isEmpty() ? QStringList{QString()} : in.sectionNames;
    const QList<qint64> concessions = in.concessIds.isEmpty() ? QList<qint64>{0} : in.concessIds;

    int written = 0;
    runInTransaction(db, [&] {
        for (const TermDates& t : terms)
            for (qint64 fee : in.feeIds)
                for (const QString& cls : in.classNames)
                    for (const QString& section : sections)
                        for (qint64 concess : concessions) {
                            callProcedure(db, QStringLiteral("SP_InsertFeesStructure"),
                                          {{QStringLiteral("Feesid"), fee},
                                           {QStringLiteral("FeesTermid"), t.termId},
                                           {QStringLiteral("FeesAmount"), amount->toVariant()},
                                           {QStringLiteral("EntryDate"), t.entry},
                                           {QStringLiteral("LastDate"), t.last},
                                           {QStringLiteral("OldStudent"), studentsCode(*in.students)},
                                           {QStringLiteral("Sex"), sexCode(*in.sex)},
                                           {QStringLiteral("yearName"), QString()},
                                           {QStringLiteral("Semester"), QString()},
                                           {QStringLiteral("Department"), QString()},
                                           {QStringLiteral("Class"), cls.trimmed()},
                                           {QStringLiteral("Section"), section.trimmed()},
                                           {QStringLiteral("Concessid"), concess},
                                           {QStringLiteral("StudyYearid"), in.studyYearId},
                                           {QStringLiteral("Userid"), in.userId}});
                            ++written;
                        }
    });
    return written;
}

BoundSql feeStructureListStatement(int studyYearId, const QList<qint64>& termIds, const QList<qint64>& feeIds,
                                   const QList<qint64>& classIds, const QList<qint64>& sectionIds)
{
    BoundSql q;
    // Names come from subselects rather than inner joins, so a row whose term, fee or category is
    // gone is still listed, with an empty name.
    q.sql = QStringLiteral(
        "select f.FeesStructureid as \"#key\", f.FeesStructureid as \"ID\", "
        "(select FeesTermName from FeesTermMaster where FeesTermID = f.FeesTermid) as \"FeesTerm\", "
        "(select FeesName from FeesMaster where FeesID = f.Feesid) as \"FeesName\", "
        "(select concessName from concessMaster where concessid = f.Concessid) as \"Concession\", "
        "case when f.OldStudent = 'Y' then 'OLD STUDENT' when f.OldStudent = 'N' then 'NEW STUDENT' else '' end as \"STATUS\", "
        "case when f.Sex = 'M' then 'MALE' when f.Sex = 'F' then 'FEMALE' else '' end as \"SEX\"");
    // Levels count from 1 while kLevelAliases is indexed from 0, hence level - 1.
    for (int level = 1; level <= kLevelCount; ++level)
        if (levelShown(level))
            q.sql += QStringLiteral(", %1 as \"%2\"")
                         .arg(levelNameByIdSql(QStringLiteral("f.") + levelColumn(level)),
                              QString::fromLatin1(kLevelAliases[level - 1]));
    q.sql += QStringLiteral(", cast(f.EntryDate as date) as \"EntryDate\", cast(f.LastDate as date) as \"LastDate\", "
                            "f.FeesAmount as \"FeesAmount\" from FeesStructure as f where f.StudyYearid = ?");
    // The year's mark stands before those of the filters, so its value has to be added first.
    q.values << studyYearId;
    addIdFilter(q, "FeesTermid", termIds);
    addIdFilter(q, "Feesid", feeIds);
    addIdFilter(q, "ClassID", classIds);
    addIdFilter(q, "SectionID", sectionIds);
    // Sorting is by ids, not names, and takes in levels that are not shown; the row id at the end
    // settles ties.
    q.sql += QStringLiteral(" order by f.FeesTermid, f.Feesid, f.Yearid, f.SemesterID, f.DepartmentID, f.ClassID, "
                            "f.SectionID, f.Concessid, f.FeesStructureid");
    return q;
}

void deleteFeeStructureRow(QSqlDatabase db, const school::SessionContext& session, qint64 id)
{
    requireDeleteRight();
    runInTransaction(db, [&] {
        executeLogged(db, QStringLiteral("delete from FeesStructure where FeesStructureid = ?"), {id}, session.logStatements);
    });
}

FeeApplicationResult applyListedStructureRows(QSqlDatabase db, const school::SessionContext& session, const QList<qint64>& ids, ExistingDue existing, int studyYearId,
                                              int userId)
{
    FeeApplication a;
    a.rows = ListedRows{ids};
    a.existing = existing;
    a.studyYearId = studyYearId;
    a.userId = userId;
    a.logStatements = session.logStatements;
    // Filled inside the transaction and returned only once that has ended without an exception, so
    // no counts come back for undone work.
    FeeApplicationResult result;
    runInTransaction(db, [&] { result = applyFeeStructure(db, a); });
    return result;
}

} // namespace vx::feesetup
