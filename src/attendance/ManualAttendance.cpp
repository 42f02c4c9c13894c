/*
 * Checks hand-typed hours, works out their percentage and stores one summary per student. The
 * hours stay exact: scaledOf turns a typed number into a whole number and a count of decimals, and
 * manualPercentage brings both to the same scale before dividing. saveManualSummary repeats the
 * student lookup and every check itself, so it does not depend on what a window showed earlier.
 * The insert decides whether the student already has a summary.
 */
#include "attendance/ManualAttendance.h"

#include "attendance/AttendanceCounts.h"

#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/TextLengths.h"

#include <algorithm>

namespace vx::attendance {

namespace {

// 15 digits in all less 2 decimals leaves 13 before the point.
constexpr int kPercentWholeDigits = 13; // Percentage numeric(15,2)

// A plain number above 0 (at most 8 whole digits and 4 decimals, as the hour boxes hold) as its
// digits and the count of its decimals.
struct Scaled {
    qint64 digits = 0;
    int decimals = 0;
};

// "12.25" gives digits 1225 and decimals 2. With at most 12 digits the value fits easily in a
// qint64. Zero, a negative number or text that is no number gives nothing.
std::optional<Scaled> scaledOf(const QString& text)
{
    const std::optional<TypedNumber> n = parseTypedNumber(text.trimmed());
    if (!n || n->negative || n->whole.size() > 8 || n->fraction.size() > 4)
        return std::nullopt;
    const Scaled s{(n->whole + n->fraction).toLongLong(), static_cast<int>(n->fraction.size())};
    if (s.digits <= 0)
        return std::nullopt;
    return s;
}

// Multiplies by ten for each missing decimal: 6 with 0 decimals becomes 60 at one decimal. The
// target must not be below the number's own decimals, as nothing is ever divided. The callers'
// limit of 4 decimals keeps the result under 10^12.
qint64 rescaled(const Scaled& s, int decimals)
{
    qint64 v = s.digits;
    for (int i = s.decimals; i < decimals; ++i)
        v *= 10;
    return v;
}

} // namespace

QString manualPercentage(const QString& total, const QString& attended)
{
    const std::optional<Scaled> t = scaledOf(total);
    const std::optional<Scaled> a = scaledOf(attended);
    if (!t || !a)
        return QString();
    // Only the ratio counts, so both numbers go to the larger count of decimals: 6 attended of 7.5
    // becomes 60 of 75, which is 80.00.
    const int decimals = std::max(t->decimals, a->decimals);
    return percentText(rescaled(*a, decimals), rescaled(*t, decimals));
}

std::optional<SummaryStudent> manualSummaryStudent(const school::SessionContext& session, qint64 studentNo)
{
    // A student may have more than one placement in the year; the one with the highest StRefNo is
    // taken.
    QSqlQuery q = execQuery(gConn(),
                            QStringLiteral("select e.StudentName, %1, %2, %3, %4, %5 from StudentEduDet as e "
                                           "join StudentDetail as sd on sd.StudentNo = e.StudentNo "
                                           "where e.StudentNo = ? and e.Studyyearid = ? order by e.StRefNo desc limit 1")
                                .arg(levelNameByIdSql(QStringLiteral("e.Yearid")),
                                     levelNameByIdSql(QStringLiteral("e.SemesterID")),
                                     levelNameByIdSql(QStringLiteral("e.DepartmentID")),
                                     levelNameByIdSql(QStringLiteral("e.ClassID")),
                                     levelNameByIdSql(QStringLiteral("e.SectionID"))),
                            {studentNo, session.studyYearId});
    if (!nextRow(q))
        return std::nullopt;
    SummaryStudent s{q.value(0).toString(), {}};
    for (int i = 1; i <= 5; ++i)
        s.levelNames << q.value(i).toString();
    return s;
}

void saveManualSummary(const school::SessionContext& session, const ManualSummary& summary)
{
    // The number is tested first, so no query runs when no student has been looked up.
    if (summary.studentNo <= 0 || !manualSummaryStudent(session, summary.studentNo))
        throw DbError(QStringLiteral("Please Select Valid Student No"));
    const QString yearName = summary.yearName.trimmed();
    const QString semester = summary.semester.trimmed();
    checkTextLengths({{QStringLiteral("Year"), yearName, 50}, {QStringLiteral("Semester"), semester, 50}});
    const std::optional<Scaled> total = scaledOf(summary.total);
    if (!total)
        throw DbError(QStringLiteral("Invalid Total Hrs"));
    // Not read through scaledOf, because that refuses 0 and a student may have attended no hours
    // at all. The digit limits are the same.
    const std::optional<TypedNumber> attended = parseTypedNumber(summary.attended.trimmed());
    if (!attended || attended->negative || attended->whole.size() > 8 || attended->fraction.size() > 4)
        throw DbError(QStringLiteral("Invalid Attend Hrs"));
    const QString percent = manualPercentage(summary.total, summary.attended);
    // Hours within their limits can still overflow the column: 99999999 attended of 0.0001 gives
    // 99999999000000.00, which has 14 whole digits. An empty percentage passes here and is stored
    // as 0 below.
    if (percent.section(QLatin1Char('.'), 0, 0).size() > kPercentWholeDigits)
        throw DbError(QStringLiteral("Invalid Percentage"));
    const QString sql = QStringLiteral("insert into ManualAttendDetail (StudentNo, Studyyearid, StudyYearName, Semester, "
                                       "WorkingDays, Attendance, Percentage) values (?, ?, ?, ?, ?, ?, cast(? as numeric)) "
                                       "on conflict (StudentNo) do nothing");
    // Parsing the total again cannot fail here, since scaledOf has already accepted the same
    // trimmed text.
    const QVariantList values{summary.studentNo, session.studyYearId, yearName, semester,
                              parseTypedNumber(summary.total.trimmed())->text(), attended->text(),
                              percent.isEmpty() ? QStringLiteral("0") : percent};
    QSqlDatabase db = gConn();
    runInTransaction(db, [&] {
        // With "do nothing" an existing summary is not an SQL error but zero rows affected, which
        // is turned into the refusal. Leaving the test to the insert also covers two workstations
        // saving the same student at once, which a select beforehand would not.
        if (execQuery(db, sql, values).numRowsAffected() == 0)
            throw DbError(kSummaryExists);
        // Logged by hand after the row count is known, so a refused insert does not appear in the
        // log.
        if (session.logStatements)
            logStatement(db, sql, values);
    });
}

} // namespace vx::attendance
