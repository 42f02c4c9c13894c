#include "studentmaint/NewStudents.h"

#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/Sql.h"

namespace vx::studentmaint {

namespace {

const QStringList& detailParams()
{
    static const QStringList params{
        "StudentNo", "ApplicationNo", "RefAppNo", "Studentname", "TamStudentname", "Address1", "Address2", "Address3",
        "City", "State", "Pincode", "FatherName", "FatherTamName", "MotherName", "Occupation", "ContactNo1",
        "ContactNo2", "BloodGroup", "Sex", "DOB", "DOJ", "Caste", "Community", "Religion", "Nationality", "GroupName",
        "Medium", "Markind1", "MarkInd2", "ClassJoin", "RegNo", "AddNO", "LastStudied", "LastSchool", "Percentage",
        "WordDob", "ClassDet", "ConductDet", "Edit", "FROMYEAR", "TOYEAR", "Ht", "Wt", "WordDoj", "RTEStudent",
        "StudentQuota", "MSNo", "AadharNo", "GSNo", "EMISNo", "ComCNo", "ComCDate", "RCard", "BankAcName", "ifscCode",
        "BankAcNo", "Userid"};
    return params;
}

const QStringList& placementParams()
{
    static const QStringList params{"StudentNo", "Rollno", "yearName", "Semester", "Department", "Class",
                                    "Section", "FeesPlanName", "ConcessName", "StudyYearid", "Userid"};
    return params;
}

QVariantList detailValues(const NewStudent& s, int userId)
{
    static const QHash<QString, QVariant> fixed{
        {QStringLiteral("regno"), 0}, {QStringLiteral("percentage"), 0}, {QStringLiteral("edit"), QStringLiteral("N")},
        {QStringLiteral("rtestudent"), QStringLiteral("N")}, {QStringLiteral("dob"), QVariant()},
        {QStringLiteral("doj"), QVariant()}, {QStringLiteral("comcdate"), QVariant()}};
    QHash<QString, QVariant> given;
    for (auto it = s.detail.begin(); it != s.detail.end(); ++it)
        given.insert(it.key().toLower(), it.value());
    QVariantList values;
    for (const QString& p : detailParams()) {
        const QString key = p.toLower();
        if (key == QLatin1String("studentno"))
            values << s.studentNo;
        else if (key == QLatin1String("userid"))
            values << userId;
        else if (given.contains(key))
            values << given.value(key);
        else
            values << fixed.value(key, QString(QLatin1String("")));
    }
    return values;
}

QVariantList placementValues(const NewStudent& s, int studyYearId, int userId)
{
    return {s.studentNo, QVariant(), s.levels[0].trimmed(), s.levels[1].trimmed(), s.levels[2].trimmed(),
            s.levels[3].trimmed(), s.levels[4].trimmed(), QString(QLatin1String("")), s.concessName.trimmed(),
            studyYearId, userId};
}

QList<ProcArg> args(const QStringList& params, const QVariantList& values)
{
    QList<ProcArg> out;
    for (int i = 0; i < params.size(); ++i)
        out.append({params[i], values[i]});
    return out;
}

// One student after another; the first refusal names its row.
void insertRowByRow(const QList<NewStudent>& students, int studyYearId, int userId, bool log,
                    const std::function<void(qint64)>& afterEach)
{
    ProcedureBatch detail(gConn(), QStringLiteral("SP_InsertStudentDetail"));
    ProcedureBatch placement(gConn(), QStringLiteral("SP_InsertStudentEduDet"));
    for (int i = 0; i < students.size(); ++i) {
        try {
            detail.call(args(detailParams(), detailValues(students[i], userId)), log);
            placement.call(args(placementParams(), placementValues(students[i], studyYearId, userId)), log);
            if (afterEach)
                afterEach(students[i].studentNo);
        } catch (const DbError& e) {
            throw RowError(i, e.message());
        }
    }
}

} // namespace

void insertNewStudents(const QList<NewStudent>& students, int studyYearId, int userId, bool log,
                       const std::function<void(qint64)>& afterEach)
{
    if (afterEach) {
        insertRowByRow(students, studyYearId, userId, log, afterEach);
        return;
    }
    QList<QVariantList> details, placements;
    for (const NewStudent& s : students) {
        details << detailValues(s, userId);
        placements << placementValues(s, studyYearId, userId);
    }
    execQuery(gConn(), QStringLiteral("savepoint new_students"));
    try {
        callProcedureForRows(gConn(), QStringLiteral("SP_InsertStudentDetail"), detailParams(), details, log);
        callProcedureForRows(gConn(), QStringLiteral("SP_InsertStudentEduDet"), placementParams(), placements, log);
    } catch (const DbError&) {
        // written again one by one, so the refusal names the first row that meets it
        execQuery(gConn(), QStringLiteral("rollback to savepoint new_students"));
        insertRowByRow(students, studyYearId, userId, log, {});
        throw;
    }
    execQuery(gConn(), QStringLiteral("release savepoint new_students"));
}

qint64 nextFreeStudentNo(qint64 from)
{
    const QVariant n = queryValue(gConn(),
        QStringLiteral("select min(s.StudentNo) + 1 from StudentDetail as s where s.StudentNo >= ? "
                       "and not exists (select 1 from StudentDetail as t where t.StudentNo = s.StudentNo + 1)"),
        {from});
    const bool taken = queryValue(gConn(), QStringLiteral("select 1 from StudentDetail where StudentNo = ?"), {from}).isValid();
    return taken && !n.isNull() ? n.toLongLong() : from;
}

QDate batchJoinDate(int studyYearId, bool oldStudents)
{
    const QDate newJoin =
        queryValue(gConn(), QStringLiteral("select NewJoin from StudyYear where Studyyearid = ? limit 1"), {studyYearId})
            .toDate();
    if (!newJoin.isValid())
        return QDate();
    return oldStudents ? newJoin.addDays(-365) : newJoin;
}

} // namespace vx::studentmaint
