/*
 * Fills the work tables behind the printed certificates from a list of relieve references, and
 * names the report file that goes with each kind. Transfer and conduct tables share one builder
 * that differs only in table name and column list; the course-completed kind reuses the conduct
 * table. A second table holds one row per study year of each student, worked out in memory and
 * inserted in one go. The reference list travels as a single bound array, whose order decides the
 * order of the rows.
 */
#include "school/CertificateTables.h"

#include "school/PhotoArrays.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/WorkTable.h"

#include <QSet>

#include <optional>
#include "school/SessionContext.h"

namespace vx::school {

namespace {

// The references come as one bound text array; r.ord keeps the list's order.
const QString kRelieveJoin = QStringLiteral(
    " from unnest(?::text[]) with ordinality as r(ref, ord)"
    " join StudentRelieve as S on S.Tranrefno = cast(r.ref as citext)"
    " join StudentEduDet as E on S.StudentNo = E.StudentNo and S.StudyYearid = E.StudyYearid"
    " join StudentDetail as SD on E.StudentNo = SD.StudentNo");

// Each student's photo, bound after the references (school/PhotoArrays).
const QString kPhotoJoin = QStringLiteral(" left join ") + studentPhotoSource() + QStringLiteral(" as ph on ph.no = S.StudentNo");

// The whole list becomes one value for the single array placeholder in kRelieveJoin, so the
// statement text is the same for one reference or a hundred.
QVariantList refArray(const QStringList& tranRefnos)
{
    QVariantList values;
    for (const QString& ref : tranRefnos)
        values << ref;
    return {arrayText(values)};
}

// The cast sets the type of the column, which the work table takes over from the select.
const QString kSex = QStringLiteral("cast(case when SD.Sex = 'M' then 'MALE' else 'FEMALE' end as citext) as sex");

// Takes any qualified level id column; the section name is fetched through it as well. The cast
// gives the work table's column its type.
QString className(const char* idColumn)
{
    return QStringLiteral("cast(%1 as cvarchar_60)").arg(levelNameByIdSql(QLatin1String(idColumn)));
}

// Relies on the aliases S, E and SD of kRelieveJoin and on ph of kPhotoJoin, so it can only be
// used in a select that has both joins.
QString tcIssueColumns()
{
    return QStringLiteral(
               "S.StudentNo as STUDENTNO, SD.StudentName as STUDENTNAME, S.TCApplDate as TCAPPLDATE, "
               "S.TcIssueDate as TCISSUEDATE, S.RecpDate as RECPDATE, S.DOR as DOR, S.woRelive as woRelive, "
               "S.Reason as REASON, SD.FatherName as FATHERNAME, SD.DateofBirth as DATEOFBIRTH, "
               "SD.DateOfJoin as DATEOFJOIN, SD.WordDOB as WORDDOB, SD.WordDOJ as WORDDOJ, SD.MarkInd1 as MARKIND1, "
               "SD.MarkInd2 as MARKIND2, SD.Caste as CASTE, SD.Community as COMMUNITY, SD.Religion as RELIGION, "
               "SD.Nationality as NATIONALITY, SD.ConductDet as CONDUCTDET, SD.ClassDet as CLASSDET, "
               "SD.ApplicationNo as APPLICATIONNO, %1, S.RecpNo as RECPNO, SD.FROMYEAR as FromYear, "
               "SD.TOYEAR as Toyear, SD.Medium as Medium, E.ClassID as Classid, %2 as CLASSNAME, %3 as SECTIONNAME, "
               "S.TCNo as TCNo, S.RelieveClass as RelieveClass, ph.img as STUDENTIMG")
        .arg(kSex, className("E.ClassID"), className("E.SectionID"));
}

// Needs the same aliases as the transfer columns. The output names become the columns of the work
// table, so renaming one changes what a reader of that table finds.
QString conductColumns()
{
    return QStringLiteral(
               "S.StudentNo as STUDENTNO, SD.StudentName as STUDENTNAME, S.TCApplDate as TCAPPLDATE, "
               "S.TcIssueDate as TCISSUEDATE, S.RecpDate as RECPDATE, S.DOR as DOR, S.Reason as REASON, "
               "SD.FatherName as FATHERNAME, SD.DateofBirth as DATEOFBIRTH, SD.DateOfJoin as DATEOFJOIN, "
               "SD.WordDOB as WORDDOB, SD.MarkInd1 as MARKIND1, SD.MarkInd2 as MARKIND2, SD.Caste as CASTE, "
               "SD.Community as COMMUNITY, SD.Religion as RELIGION, SD.Nationality as NATIONALITY, "
               "SD.ConductDet as CONDUCTDET, SD.ClassDet as CLASSDET, SD.ApplicationNo as APPLICATIONNO, %1, "
               "S.RecpNo as RECPNO, %2 as CLASSNAME, %3 as SECTIONNAME, ph.img as STUDENTIMG, "
               "SD.FROMYEAR as Fromyear, SD.TOYEAR as Toyear")
        .arg(kSex, className("E.ClassID"), className("E.SectionID"));
}

// The photos of the references' students, read first so that each row is written once.
QVariantList photoValues(QSqlDatabase db, const QStringList& tranRefnos)
{
    // Distinct, so a student with two certificates in the list has his photo loaded once.
    QList<qint64> students;
    QSqlQuery q = execQuery(db, QStringLiteral("select distinct S.StudentNo") + kRelieveJoin, refArray(tranRefnos));
    while (nextRow(q))
        students << q.value(0).toLongLong();
    return studentPhotoArrays(students);
}

// Drops and fills the work table with one insert for all the references, photos in every row
// of their student.
void buildFor(QSqlDatabase db, const school::SessionContext& session, const QString& table, const QString& columns, const QStringList& tranRefnos)
{
    // Placeholders in these fragments have to be written "?::type". The layout step swaps exactly
    // that text for empty arrays, which yields the columns and types with no rows and nothing to
    // bind; a bare question mark would be left standing.
    const QString select = QStringLiteral("select ") + columns + kRelieveJoin + kPhotoJoin;
    // the layout from the same select over empty arrays
    createWorkTableAs(table, QString(select).replace(QStringLiteral("?::"), QStringLiteral("'{}'::")));
    // The references are bound before the photo arrays because kRelieveJoin precedes kPhotoJoin in
    // the text.
    executeLogged(db, QStringLiteral("insert into %1 %2 order by r.ord").arg(table, select), refArray(tranRefnos) + photoValues(db, tranRefnos), session.logStatements);
}

// Years are held as text: " 2019 " gives 2019, while null, an empty text or "2019-20" gives
// nothing, which callers must tell apart from a year.
std::optional<int> yearNumber(const QVariant& v)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

QString certificateReportFile(Certificate certificate, bool firstFormat)
{
    switch (certificate) {
    case Certificate::Transfer:
        // The format choice matters for the transfer certificate alone; the other kinds have one
        // layout each.
        return firstFormat ? QStringLiteral("StudentTCIssue.rpt") : QStringLiteral("StudentTCIssueFormat2.rpt");
    case Certificate::Conduct:
        return QStringLiteral("Conduct.rpt");
    // Leaves the switch for the return at the end, so that every path gives a file name.
    case Certificate::CourseCompleted:
        break;
    }
    return QStringLiteral("coursecompleted.rpt");
}

void buildCertificateTables(QSqlDatabase db, const school::SessionContext& session, Certificate certificate, const QStringList& tranRefnos)
{
    switch (certificate) {
    case Certificate::Transfer:
        buildTransferCertificateTables(db, session, tranRefnos);
        return;
    case Certificate::Conduct:
        buildConductTable(db, session, tranRefnos);
        return;
    case Certificate::CourseCompleted:
        // Both tables are needed for this kind: the student's details from the conduct table and
        // his years from the study course.
        buildConductTable(db, session, tranRefnos);
        buildStudyCourse(db, tranRefnos);
        return;
    }
}

void buildTransferCertificateTables(QSqlDatabase db, const school::SessionContext& session, const QStringList& tranRefnos)
{
    buildFor(db, session, QStringLiteral("TempTCIssue"), tcIssueColumns(), tranRefnos);
    buildStudyCourse(db, tranRefnos);
}

void buildConductTable(QSqlDatabase db, const school::SessionContext& session, const QStringList& tranRefnos)
{
    buildFor(db, session, QStringLiteral("TempConduct"), conductColumns(), tranRefnos);
}

void buildStudyCourse(QSqlDatabase db, const QStringList& tranRefnos)
{
    // Created before any student is read, so the table exists, without rows, even when the
    // function returns early below.
    createWorkTable(db, QStringLiteral("TempStudyCourse"),
                    QStringLiteral("FromYear int, ToYear cvarchar_20, ClassName cvarchar_60, Classid int, "
                                   "FirstL cvarchar_20, Medium cvarchar_20, StudentNo bigint, SNo int"));
    struct Student {
        qint64 no = 0;
        int toYear = 0;
        std::optional<int> fromYear;
        QVariant classId;
        QVariant medium;
    };
    QList<Student> students;
    QSet<qint64> seen;
    QSqlQuery q = execQuery(db, QStringLiteral("select S.StudentNo, SD.FROMYEAR, SD.TOYEAR, E.ClassID, SD.Medium")
                               + kRelieveJoin + QStringLiteral(" order by r.ord"),
                           refArray(tranRefnos));
    while (nextRow(q)) {
        const qint64 no = q.value(0).toLongLong();
        const std::optional<int> to = yearNumber(q.value(2));
        // A student without a numeric TOYEAR gets no rows, as his years are counted back from it.
        // One who appears under several references is taken from the first in the list, with that
        // placement's class.
        if (!to || seen.contains(no))
            continue;
        seen.insert(no);
        std::optional<int> from = yearNumber(q.value(1));
        // A zero or negative FROMYEAR is treated as missing; otherwise the loop below would count
        // back through some two thousand years.
        if (from && *from <= 0)
            from.reset();
        students.append({no, *to, from, q.value(3), q.value(4)});
    }
    QList<QVariantList> rows;
    // A row is the study year that ends in toYear: 2020 gives FromYear 2019 and ToYear "2020". The
    // serial number is taken from the list's size before the row is added, so it runs from 1
    // without gaps.
    const auto add = [&](const Student& s, int toYear, const QVariant& classId) {
        rows.append({toYear - 1, QString::number(toYear), classId, s.medium, s.no, int(rows.size()) + 1});
    };
    // The final year of every student comes first, then the earlier years student by student. With
    // two students the final years are numbered 1 and 2, and the first student's earlier years
    // start at 3.
    for (const Student& s : students)
        add(s, s.toYear, s.classId);
    for (const Student& s : students) {
        if (!s.fromYear)
            continue;
        QVariant classId = s.classId;
        // With FROMYEAR 2017, TOYEAR 2020 and class id 10, the pass above has written 2019-2020.
        // This loop adds 2018-2019 with class 9 and 2017-2018 with class 8, then stops, as 2017 is
        // where the first year begins.
        for (int y = s.toYear - 1; y > *s.fromYear; --y) {
            // A missing class stays null for all years; without the test toInt() would make it 0
            // and the ids would run into negative numbers.
            classId = classId.isNull() ? QVariant() : QVariant(classId.toInt() - 1);
            add(s, y, classId);
        }
    }
    if (rows.isEmpty())
        return;
    // The insert names no columns, so the select must follow the table's definition above; r.m
    // stands twice because FirstL and Medium both take the student's medium. The six arrays must
    // match the order in which add fills a row.
    execQuery(db,
              QStringLiteral("insert into TempStudyCourse select r.f, r.t, %1, r.c, r.m, r.m, r.s, r.n "
                             "from unnest(?::int[], ?::text[], ?::int[], ?::text[], ?::bigint[], ?::int[]) "
                             "as r(f, t, c, m, s, n) order by r.n")
                  .arg(levelNameByIdSql(QStringLiteral("r.c"))),
              columnArrays(rows, 6));
}

} // namespace vx::school
