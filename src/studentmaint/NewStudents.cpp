/*
 * Writes batches of new students with their class placements, and works out a free student number
 * and a joining date. insertNewStudents first tries the whole batch at once, one SQL statement for
 * the details and one call for the placements. A refusal or database error there is rolled back to
 * a savepoint, and the batch goes through the two stored procedures student by student, which
 * finds the row to blame. The savepoint needs a transaction that the caller has opened. Both
 * routes take their values from detailValues, in the order of detailParams.
 */
#include "studentmaint/NewStudents.h"

#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <algorithm>

namespace vx::studentmaint {

namespace {

// The names serve as procedure arguments and, in insertDetailsAtOnce, mostly as StudentDetail
// column names too. A name added or moved here needs the same change in detailTypes, since the two
// are matched by index.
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

// The procedure's parameter types, in the order of detailParams.
const QStringList& detailTypes()
{
    static const QStringList types{
        "bigint", "cvarchar_20", "cvarchar_20", "cvarchar_60", "cvarchar_100", "cvarchar_60", "cvarchar_60",
        "cvarchar_60", "cvarchar_40", "cvarchar_40", "cvarchar_10", "cvarchar_50", "cvarchar_100", "cvarchar_50",
        "cvarchar_50", "cvarchar_20", "cvarchar_20", "cvarchar_10", "cvarchar_1", "timestamp", "timestamp",
        "cvarchar_50", "cvarchar_50", "cvarchar_50", "cvarchar_50", "cvarchar_100", "cvarchar_50", "cvarchar_60",
        "cvarchar_60", "cvarchar_30", "bigint", "cvarchar_25", "cvarchar_50", "cvarchar_50", "numeric",
        "cvarchar_100", "cvarchar_100", "cvarchar_100", "cvarchar_1", "cvarchar_20", "cvarchar_20", "cvarchar_10",
        "cvarchar_10", "cvarchar_100", "cvarchar_1", "cvarchar_20", "cvarchar_20", "cvarchar_20", "cvarchar_50",
        "cvarchar_30", "cvarchar_20", "timestamp", "cvarchar_50", "cvarchar_50", "cvarchar_50", "cvarchar_50", "int"};
    return types;
}

const QStringList& placementParams()
{
    static const QStringList params{"StudentNo", "Rollno", "yearName", "Semester", "Department", "Class",
                                    "Section", "FeesPlanName", "ConcessName", "StudyYearid", "Userid"};
    return params;
}

// Builds one student's values in the order of detailParams. The student number and user id come
// from their own sources even if detail holds such keys. Otherwise a given value wins over the
// fixed one, so Edit is 'N' unless the caller supplies it. A key that matches no parameter is
// ignored.
QVariantList detailValues(const NewStudent& s, int userId)
{
    static const QHash<QString, QVariant> fixed{
        {QStringLiteral("regno"), 0}, {QStringLiteral("percentage"), 0}, {QStringLiteral("edit"), QStringLiteral("N")},
        {QStringLiteral("rtestudent"), QStringLiteral("N")}, {QStringLiteral("dob"), QVariant()},
        {QStringLiteral("doj"), QVariant()}, {QStringLiteral("comcdate"), QVariant()}};
    // Keys are lowered on both sides, so a given "dob" fills the parameter DOB.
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

// The five levels go out as year, semester, department, class and section, matching
// placementParams by position; Rollno is passed as null.
QVariantList placementValues(const NewStudent& s, int studyYearId, int userId)
{
    return {s.studentNo, QVariant(), s.levels[0].trimmed(), s.levels[1].trimmed(), s.levels[2].trimmed(),
            s.levels[3].trimmed(), s.levels[4].trimmed(), QString(QLatin1String("")), s.concessName.trimmed(),
            studyYearId, userId};
}

// Pairs by index, so values must be at least as long as params.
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
        // A DbError from either call or from afterEach becomes a RowError with the zero-based row
        // index, and the loop ends there. What earlier students wrote is not undone here.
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

// What SP_InsertStudentDetail writes for new students (Edit 'N'), for every row at once: each
// row's reference the next number after the counter that no register row holds, the counter
// left at the last one, and the application of each row with an application number marked
// joined. Returns false, having written nothing else, when a row is one the procedure refuses
// (no number, no name, a number already held) or the counter holds no number.
bool insertDetailsAtOnce(const QList<NewStudent>& students, int userId, bool log)
{
    // each parameter's values one array of its type; an empty text for a number is 0, as a call passes it
    QList<QVariantList> rows;
    for (const NewStudent& s : students) {
        QVariantList row = detailValues(s, userId);
        for (int i = 0; i < row.size(); ++i) {
            const QString& type = detailTypes()[i];
            const bool number = type == QLatin1String("bigint") || type == QLatin1String("int")
                             || type == QLatin1String("numeric");
            const bool text = row[i].typeId() == QMetaType::QString;
            if (number && text && row[i].toString().trimmed().isEmpty())
                row[i] = 0;
            else if (text && row[i].toString().isNull()) // bound as NULL, as a call binds it
                row[i] = QVariant();
        }
        rows << row;
    }
    // a value every row shares is bound once, the others as one array each
    const int count = int(detailParams().size());
    QStringList arrays, names, shared;
    QVariantList sharedValues;
    QList<int> varying;
    // StudentNo, at index 0, always goes as an array, because unnest needs at least one to produce
    // the rows, even for a single student. With three students from one city, StudentNo is an
    // array of three and City a single cast. The isValid test keeps a null apart from a real
    // value. rows.first() needs a non-empty batch, which insertNewStudents ensures.
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("p_") + detailParams()[i].toLower();
        const bool same = i > 0 && std::all_of(rows.begin(), rows.end(), [&](const QVariantList& row) {
            return row[i].isValid() == rows.first()[i].isValid() && row[i] == rows.first()[i];
        });
        if (same) {
            shared << QStringLiteral("cast(? as %1) as %2").arg(detailTypes()[i], name);
            sharedValues << rows.first()[i];
        } else {
            arrays << QStringLiteral("?::%1[]").arg(detailTypes()[i]);
            names << name;
            varying << i;
        }
    }
    QList<QVariantList> varyingRows;
    for (const QVariantList& row : rows) {
        QVariantList v;
        for (int i : varying)
            v << row[i];
        varyingRows << v;
    }
    // The shared casts stand in the select list, ahead of the unnest arrays, so their values must
    // be bound first. The u.* put in front of them holds no placeholder and shifts nothing.
    const QVariantList values = sharedValues + columnArrays(varyingRows, int(varying.size()));
    shared.prepend(QStringLiteral("u.*"));
    // The ordinality column n numbers the students from 1 in list order; it later pairs each one
    // with the free reference of the same n.
    const QString source = QStringLiteral("(select %1 from unnest(%2) with ordinality as u(%3, n)) as r")
                               .arg(shared.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")),
                                    names.join(QStringLiteral(", ")));
    QStringList columns, picked;
    // columns and picked grow together, so the insert's two lists match by position. Edit is
    // skipped because it is not stored, and the two dates have column names of their own.
    for (const QString& p : detailParams()) {
        const QString param = p.toLower();
        if (param == QLatin1String("edit"))
            continue;
        columns << (param == QLatin1String("dob")   ? QStringLiteral("DateofBirth")
                    : param == QLatin1String("doj") ? QStringLiteral("DateOfJoin")
                                                    : p);
        picked << QStringLiteral("r.p_") + param;
    }
    // All or nothing: ok compares the count of acceptable rows with the count of all rows, and
    // each of the three writes depends on it. If one of three students has a number already held,
    // 2 = 3 is false and none is written. The distinct count catches a number used twice within
    // the batch, which the exists test cannot see. An unusable counter leaves f empty, so no row
    // joins and ok is false.
    const QString sql =
        QStringLiteral("with r as materialized (select * from ") + source
        + QStringLiteral("), ") + newReferencesSql()
        + QStringLiteral(", ok as (select count(*) = (select count(*) from r) as all_rows from r join f on f.n = r.n "
                         " where coalesce(r.p_studentno, 0) <> 0 and coalesce(rtrim(r.p_studentname), '') <> '' "
                         " and not exists (select 1 from StudentDetail as d where d.StudentNo = r.p_studentno) "
                         " and (select count(distinct x.p_studentno) from r as x) = (select count(*) from r)), "
                         "ins as (insert into StudentDetail (StRefNo, Active, LastUpdate, ")
        + columns.join(QStringLiteral(", "))
        + QStringLiteral(") select f.ref, 'Y', localtimestamp(0), ") + picked.join(QStringLiteral(", "))
        + QStringLiteral(" from r join f on f.n = r.n where (select all_rows from ok) order by r.n returning 1), "
                         "counter as ")
        + referenceCounterSql(QStringLiteral("(select all_rows from ok)"))
        + QStringLiteral(", "
                         "joined as (update StudentApplication set JoinStatus = 'Y' where (select all_rows from ok) "
                         " and ApplicationNo in (select r.p_refappno from r where r.p_applicationno <> '0')) "
                         "select coalesce((select all_rows from ok), false)");
    return runBatchStatement(sql, values, log);
}

} // namespace

// The statement must return its verdict as a boolean in the first column; no row, null and false
// all count as refused. Logging waits for the verdict, so a refused batch is not logged.
bool runBatchStatement(const QString& sql, const QVariantList& values, bool log)
{
    QSqlQuery q = execQuery(gConn(), sql, values);
    if (!nextRow(q) || !q.value(0).toBool())
        return false;
    if (log)
        logStatement(gConn(), sql, values);
    return true;
}

// SQL text for the queries b, h and f, to be placed after a query r that holds the batch; f lists
// free references with their place n. With the counter at 100, three rows, and 102 and 104 held,
// the series runs from 101 to 100 + 3 + 2 = 105 and leaves 101, 103 and 105. Adding the count of
// held numbers guarantees enough free ones.
QString newReferencesSql()
{
    // The row lock on the counter lasts until the transaction ends, so two batches cannot draw the
    // same numbers. The pattern admits 1 to 18 digits, which keeps the cast within bigint; another
    // value yields no row and so no references.
    return QStringLiteral(
        "b as (select cast(cast(Value as text) as bigint) as c from AccessControl "
        " where Accessid = 'StudentRefno' and cast(Value as text) ~ '^[0-9]{1,18}$' for update), "
        // numbers past the counter that a register row holds are skipped (counted only when there is one)
        "h as materialized (select b.c, case when m.first is null then 0 else (select count(*) from StudentDetail as d "
        " where d.StRefNo > b.c) end as held, m.first from b "
        " cross join lateral (select min(d.StRefNo) as first from StudentDetail as d where d.StRefNo > b.c) as m), "
        "f as (select g.ref, row_number() over (order by g.ref) as n from h "
        " cross join lateral generate_series(h.c + 1, h.c + (select count(*) from r) + h.held) as g(ref) "
        " where h.first is null or g.ref < h.first "
        " or not exists (select 1 from StudentDetail as d where d.StRefNo = g.ref))");
}

// Belongs in the same statement as r and f. f can list more free numbers than there are rows,
// hence the limit on n: with the counter at 100, two rows and only 500 held, f reaches 103 but the
// counter stops at 102. The condition is inserted as SQL text and must be false when f is empty,
// or Value would become null.
QString referenceCounterSql(const QString& when)
{
    return QStringLiteral("(update AccessControl set Value = cast((select max(f.ref) from f where f.n <= (select count(*) "
                          "from r)) as text) where Accessid = 'StudentRefno' and ")
         + when + QStringLiteral(")");
}

void insertNewStudents(const QList<NewStudent>& students, int studyYearId, int userId, bool log,
                       const std::function<void(qint64)>& afterEach)
{
    // The callback has to run between students, which a single statement cannot offer.
    if (afterEach) {
        insertRowByRow(students, studyYearId, userId, log, afterEach);
        return;
    }
    if (students.isEmpty())
        return;
    // a row that edits a register row goes through the procedure
    const bool editing = std::any_of(students.begin(), students.end(), [](const NewStudent& s) {
        for (auto it = s.detail.begin(); it != s.detail.end(); ++it)
            if (it.key().compare(QLatin1String("Edit"), Qt::CaseInsensitive) == 0
                && it.value().toString().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    });
    // One such row sends the whole batch through the procedures, since the single statement can
    // only insert.
    if (editing) {
        insertRowByRow(students, studyYearId, userId, log, {});
        return;
    }
    QList<students::PlacementWrite> placements;
    for (const NewStudent& s : students) {
        students::LevelNames levels;
        // Trimmed as in placementValues, so both routes pass the same names.
        for (int i = 0; i < 5; ++i)
            levels[i] = s.levels[i].trimmed();
        placements.append({s.studentNo, std::nullopt, levels, QString(), s.concessName.trimmed(), std::nullopt});
    }
    // A failed statement leaves a PostgreSQL transaction unusable until it is rolled back. The
    // savepoint limits that to this batch and also removes details already inserted when the
    // placements fail.
    execQuery(gConn(), QStringLiteral("savepoint new_students"));
    try {
        // A refusal is turned into an exception so that it shares the fallback below; the catch
        // discards the message.
        if (!insertDetailsAtOnce(students, userId, log))
            throw DbError(QString());
        students::writePlacements(placements, studyYearId, userId, log);
    } catch (const DbError&) {
        // written again one by one, so the refusal names the first row that meets it
        execQuery(gConn(), QStringLiteral("rollback to savepoint new_students"));
        // If this throws, the release below is skipped and the error reaches the caller, who has
        // to end the transaction. If every row passes, the batch stands; the release still works
        // because rolling back to a savepoint keeps it.
        insertRowByRow(students, studyYearId, userId, log, {});
    }
    execQuery(gConn(), QStringLiteral("release savepoint new_students"));
}

// Gives the starting number itself when it is free, otherwise the first gap above it. With 10, 11,
// 12 and 15 held, 10 gives 13. Starting from 13 also gives 13, though the first query alone would
// say 16, hence the second one. Nothing is reserved, so another save can take the number first.
qint64 nextFreeStudentNo(qint64 from)
{
    const QVariant n = queryValue(gConn(),
        QStringLiteral("select min(s.StudentNo) + 1 from StudentDetail as s where s.StudentNo >= ? "
                       "and not exists (select 1 from StudentDetail as t where t.StudentNo = s.StudentNo + 1)"),
        {from});
    const bool taken = queryValue(gConn(), QStringLiteral("select 1 from StudentDetail where StudentNo = ?"), {from}).isValid();
    return taken && !n.isNull() ? n.toLongLong() : from;
}

// Old students are dated 365 days earlier, not one calendar year: 1 June 2024 becomes 2 June 2023,
// because a 29 February lies between. An unknown study year or an empty NewJoin gives an invalid
// date, which the caller must check for.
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
