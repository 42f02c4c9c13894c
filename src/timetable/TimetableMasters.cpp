/*
 * Maintains the master data a timetable is planned from: names of classes, sections and subjects,
 * the links between them and the staff, period allotments and combined classes. Name masters share
 * one save, driven by a small table of identifiers and messages, while the link saves pass each
 * combination to a stored procedure inside one transaction. New ids are computed again under a
 * table lock during the save, so a proposed id is a suggestion and callers should use the returned
 * one. The remaining functions read the planned load back and test a typed number of periods
 * against what is left.
 */
#include "timetable/TimetableMasters.h"

#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/SqlValues.h"
#include "db/TextLengths.h"
#include "school/RowFragments.h"

namespace vx::timetable {

namespace {

// The table and column names are inserted into the statement text, because SQL cannot bind
// identifiers as values. They must therefore stay fixed literals and never come from input.
struct NameTable {
    QString table;
    QString idCol;
    QString nameCol;
    QString caption;
    int length;
    QString badId;
};

NameTable nameTable(NameMaster master)
{
    switch (master) {
    case NameMaster::Class:
        return {QStringLiteral("ClassMaster"), QStringLiteral("Classid"), QStringLiteral("ClassName"),
                QStringLiteral("Class Name"), 20, QStringLiteral("Please Enter Valid Class ID")};
    case NameMaster::Section:
        return {QStringLiteral("SectionMaster"), QStringLiteral("Sectionid"), QStringLiteral("SectionName"),
                QStringLiteral("Section Name"), 20, QStringLiteral("Please Enter Valid Section ID")};
    case NameMaster::Subject:
        return {QStringLiteral("SubjectDetail"), QStringLiteral("Subjectid"), QStringLiteral("SubjectName"),
                QStringLiteral("Subject Name"), 50, QStringLiteral("Please Enter Valid Subject ID")};
    }
    return {};
}

// The id typed into a box: 0 when it was left at its proposal.
int typedId(const QString& text, int proposed, const QString& refusal)
{
    const QString typed = text.trimmed();
    // With a proposal of 12, an untouched "12" returns 0 and lets the save choose the id, while
    // "15" returns 15 and is used as it stands.
    if (typed == QString::number(proposed))
        return 0;
    bool ok = false;
    const int id = typed.toInt(&ok);
    // toInt accepts a leading plus, so "+15" needs its own test; zero, negative, overflowing and
    // non-numeric text is refused as well.
    if (!ok || id <= 0 || typed.startsWith(QLatin1Char('+')))
        throw DbError(refusal);
    return id;
}

// This mode blocks other writers and other holders of the same lock, while plain reads go on.
// PostgreSQL keeps it until the transaction ends, so the call belongs inside runInTransaction,
// ahead of the reads it protects.
void lockTable(QSqlDatabase db, const QString& table)
{
    execQuery(db, QStringLiteral("lock table %1 in share row exclusive mode").arg(table));
}

} // namespace

// Nothing is reserved here: two users can be shown the same id, and saveNameMaster settles it
// under the lock.
int proposeNameMasterId(NameMaster master)
{
    const NameTable t = nameTable(master);
    return GetMaxId(gConn(), t.table, t.idCol);
}

// Saves a new row or overwrites the one with the typed id, and returns the id used. The name check
// leaves out the row's own id, so saving a row again under its unchanged name is accepted, while
// the same name under another id is refused.
int saveNameMaster(const school::SessionContext& session, NameMaster master, const NameMasterInput& input)
{
    const NameTable t = nameTable(master);
    int id = typedId(input.idText, input.proposedId, t.badId);
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        throw DbError(QStringLiteral("Please Enter ") + t.caption);
    checkTextLengths({{t.caption, name, t.length}});
    QSqlDatabase db = gConn();
    runInTransaction(db, [&] {
        lockTable(db, t.table);
        // Taken after the lock, so that no other save can claim the same id between this read and
        // the insert.
        if (id == 0)
            id = GetMaxId(db, t.table, t.idCol);
        // names head the views' columns and rows: one row a name, whatever its letter case
        if (queryValue(db, QStringLiteral("select 1 from %1 where %2 and %3 <> ? limit 1").arg(t.table, sameName(t.nameCol), t.idCol),
                       {name, id})
                .isValid())
            throw DbError(QStringLiteral("This Name is Already Exists"));
        // Deleting first lets one path serve both cases: for a new id it removes nothing, for an
        // existing one it makes room for the insert. Both run in the same transaction, so a failed
        // insert brings the old row back.
        executeLogged(db, QStringLiteral("delete from %1 where %2 = ?").arg(t.table, t.idCol), {id},
                      session.logStatements);
        executeLogged(db, QStringLiteral("insert into %1 (%2, %3, Status) values (?, ?, ?)").arg(t.table, t.idCol, t.nameCol),
                      {id, name, input.active ? 1 : 0}, session.logStatements);
    });
    return id;
}

// Calls the procedure for each pair of class and section: two classes and three sections make six
// calls. They share one transaction, so a failure in the last call also undoes the earlier ones.
void saveClassSections(const school::SessionContext& session, const QList<qint64>& classIds,
                       const QList<qint64>& sectionIds)
{
    if (classIds.isEmpty() || sectionIds.isEmpty())
        throw DbError(kTimetableNothingToSave);
    QSqlDatabase db = gConn();
    runInTransaction(db, [&] {
        for (qint64 c : classIds)
            for (qint64 s : sectionIds)
                callProcedureLogged(db, QStringLiteral("sp_InsertClassSection"),
                                    {{QStringLiteral("@Classid"), c}, {QStringLiteral("@Sectionid"), s}},
                                    session.logStatements);
    });
}

// The one periods value applies to each class and subject pair; subjects with different numbers of
// periods need separate calls.
void saveClassSubjects(const school::SessionContext& session, const QList<qint64>& classIds,
                       const QList<qint64>& subjectIds, int periods)
{
    if (classIds.isEmpty() || subjectIds.isEmpty())
        throw DbError(kTimetableNothingToSave);
    QSqlDatabase db = gConn();
    runInTransaction(db, [&] {
        for (qint64 c : classIds)
            for (qint64 s : subjectIds)
                callProcedureLogged(db, QStringLiteral("sp_InsertClassSubject"),
                                    {{QStringLiteral("@Classid"), c},
                                     {QStringLiteral("@Subjectid"), s},
                                     {QStringLiteral("@Periods"), periods}},
                                    session.logStatements);
    });
}

void saveStaffSubjects(const school::SessionContext& session, const QList<qint64>& staffIds,
                       const QList<qint64>& subjectIds)
{
    if (staffIds.isEmpty() || subjectIds.isEmpty())
        throw DbError(kTimetableNothingToSave);
    QSqlDatabase db = gConn();
    runInTransaction(db, [&] {
        for (qint64 st : staffIds)
            for (qint64 s : subjectIds)
                callProcedureLogged(db, QStringLiteral("sp_InsertStaffSubject"),
                                    {{QStringLiteral("@Staffid"), st}, {QStringLiteral("@Subjectid"), s}},
                                    session.logStatements);
    });
}

void saveAllotments(const school::SessionContext& session, int staffId, const QList<Allotment>& allotments)
{
    // Rows with zero or negative periods are dropped before the emptiness test, so periods of 4, 0
    // and 2 lead to two calls, and a list holding only zeros is refused as nothing to save.
    QList<Allotment> rows;
    for (const Allotment& a : allotments)
        if (a.periods > 0)
            rows << a;
    if (staffId <= 0 || rows.isEmpty())
        throw DbError(kTimetableNothingToSave);
    QSqlDatabase db = gConn();
    runInTransaction(db, [&] {
        for (const Allotment& a : rows)
            callProcedureLogged(db, QStringLiteral("sp_InsertStaffClassSubject"),
                                {{QStringLiteral("@Staffid"), staffId},
                                 {QStringLiteral("@Subjectid"), a.subjectId},
                                 {QStringLiteral("@ClassSectionid"), a.classSectionId},
                                 {QStringLiteral("@NoofPeriods"), a.periods},
                                 {QStringLiteral("@ClassStaff"), a.classTeacher ? QStringLiteral("Y") : QStringLiteral("N")}},
                                session.logStatements);
    });
}

// For display: saveCombinedClass takes no id from its caller and works out its own.
int proposeCombinedClassId()
{
    return GetMaxId(gConn(), QStringLiteral("CombineClass"), QStringLiteral("Ccid"));
}

// Writes one header row and a detail row for each combination of class, section and subject; two
// classes, two sections and one subject give four. The substitution save later finds the Ccid
// through these detail rows.
int saveCombinedClass(const school::SessionContext& session, const QString& name, const QList<qint64>& classIds,
                      const QList<qint64>& sectionIds, const QList<qint64>& subjectIds)
{
    const QString ccName = name.trimmed();
    checkTextLengths({{QStringLiteral("Combine Name"), ccName, 50}});
    QSqlDatabase db = gConn();
    const bool log = session.logStatements;
    int id = 0;
    runInTransaction(db, [&] {
        lockTable(db, QStringLiteral("CombineClass"));
        // Read under the lock and kept outside the lambda, because the header, the details and the
        // caller all need the same id.
        id = GetMaxId(db, QStringLiteral("CombineClass"), QStringLiteral("Ccid"));
        executeLogged(db, QStringLiteral("insert into CombineClass (Ccid, ccName) values (?, ?)"), {id, ccName}, log);
        for (qint64 c : classIds)
            for (qint64 sec : sectionIds)
                for (qint64 sub : subjectIds)
                    executeLogged(db,
                                  QStringLiteral("insert into CombineClassDet (Ccid, Classid, sectionid, Subjectid) "
                                                 "values (?, ?, ?, ?)"),
                                  {id, c, sec, sub}, log);
    });
    return id;
}

QList<StaffLoad> staffLoads()
{
    QSqlQuery q = runQuery(QStringLiteral("select s.Staffid, s.StaffName, (select sum(NoofPeriods) from StaffClassSubject "
                                          "where StaffSubjectid in (select StaffSubjectid from StaffSubject "
                                          "where Staffid = s.Staffid)) from StaffDetail as s where ")
                           + school::liveRow("s") + QStringLiteral(" and ") + activeRow("s") + QStringLiteral(" order by s.Staffid"));
    QList<StaffLoad> out;
    while (nextRow(q)) {
        StaffLoad s{q.value(0).toInt(), q.value(1).toString(), std::nullopt};
        // The sum is null when the staff member has no allotments. toInt would turn that into 0,
        // so planned is left unset to keep "none yet" apart from a real total.
        if (!q.value(2).isNull())
            s.planned = q.value(2).toInt();
        out << s;
    }
    return out;
}

// Gives one line for each subject linked to the staff member and each section of a class that has
// the subject. The summed periods cover all staff allotted to that section and subject, not just
// this one, whereas the ClassStaff mark is read from this staff member's own allotment. Without
// allotments the sum reads as 0 and the mark as empty text.
QList<ClassSectionLine> classSectionLines(int staffId)
{
    QSqlQuery q = runQuery(
        QStringLiteral(
            "select sd.SubjectName, csec.ClassSectionid, cm.ClassName, sec.SectionName, csub.Periods, "
            "(select sum(a.NoofPeriods) from StaffClassSubject as a join StaffSubject as b "
            "on b.StaffSubjectid = a.StaffSubjectid where a.ClassSectionid = csec.ClassSectionid "
            "and b.Subjectid = csub.Subjectid), "
            "(select a.ClassStaff from StaffClassSubject as a where a.ClassSectionid = csec.ClassSectionid "
            "and a.StaffSubjectid = ss.StaffSubjectid order by a.StaffClassSubjectID limit 1), "
            "sd.Subjectid "
            "from ClassSubject as csub "
            "join ClassSection as csec on csec.Classid = csub.Classid "
            "join ClassMaster as cm on cm.Classid = csub.Classid "
            "join SectionMaster as sec on sec.Sectionid = csec.Sectionid "
            "join SubjectDetail as sd on sd.Subjectid = csub.Subjectid "
            "join StaffSubject as ss on ss.Subjectid = csub.Subjectid and ss.Staffid = ? "
            "order by sd.Subjectid, cm.Classid, sec.Sectionid"),
        {staffId});
    QList<ClassSectionLine> out;
    while (nextRow(q))
        out << ClassSectionLine{q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                                q.value(4).toInt(),    q.value(5).toInt(), q.value(6).toString(), q.value(7).toInt()};
    return out;
}

bool allotmentFits(const QString& text, int periods, int planned)
{
    if (text.isEmpty())
        return true;
    // toInt alone would let a sign or surrounding spaces through, so each character must be a
    // plain digit from 0 to 9.
    for (QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    bool ok = false;
    const int n = text.toInt(&ok);
    // With 6 periods and 4 planned, "2" fits and "3" does not. A number too large for int clears
    // ok and is refused; once planned exceeds periods even "0" fails, and just the empty text
    // passes.
    return ok && n <= periods - planned;
}

} // namespace vx::timetable
