/*
 * Loads one day's attendance for marking, saves it and queues messages for absentees. The loaded
 * AttendanceDay carries the rows to edit together with a record of which students were listed and
 * what was stored for them. Saving reads the stored rows again, has listedRowWrites compare the
 * loaded, stored and wanted states, and writes just the differences. The same object must
 * therefore go from load to save. A student whose codes are all P is not among the wanted rows,
 * since a missing row is read as P.
 */
#include "attendance/AttendanceEntry.h"

#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/RowFragments.h"
#include "db/SmsQueue.h"
#include "db/Sql.h"

#include <QHash>

namespace vx::attendance {

namespace {

QVariant dayIdOf(QSqlDatabase db, const QDate& date)
{
    // min returns a row even when no date matches, holding null, and picks the lowest id when a
    // date occurs more than once.
    return queryValue(db, QStringLiteral("select min(DateMasterid) from DateMaster where DayDate = ?"), {date});
}

// The codes of count period columns of q from column first, in capitals, P where blank or null.
QString codesOf(const QSqlQuery& q, int first, int count)
{
    QString codes;
    codes.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Trimming comes before the test for empty, so blanks become P. Taking one letter per
        // column keeps the text exactly count letters long.
        const QString code = q.value(first + i).toString().trimmed().toUpper();
        codes += code.isEmpty() ? QLatin1Char('P') : code.at(0);
    }
    return codes;
}

// The stored rows of the listed students on the day, by student.
QHash<qint64, QString> storedCodes(QSqlDatabase db, const AttendanceDay& day, const QStringList& columns)
{
    QString sql = QStringLiteral("select StudentNo");
    for (const QString& c : columns)
        sql += QStringLiteral(", ") + c;
    sql += QStringLiteral(" from Absent where DayMasterid = ? and StudentNo = any(cast(? as bigint[]))");
    QSqlQuery q = execQuery(db, sql, {day.dayId, idArray(day.listed.keys)});
    // A student without a stored row has no entry here, which differs from a stored row that is
    // all P.
    QHash<qint64, QString> stored;
    while (nextRow(q))
        stored.insert(q.value(0).toLongLong(), codesOf(q, 1, columns.size()));
    return stored;
}

// One statement of the deletes, updates and inserts that are not empty (the first ones as
// data-modifying WITH parts).
void writeDay(QSqlDatabase db, const school::SessionContext& session, const AttendanceDay& day,
              const QStringList& columns, const QHash<qint64, QString>& wanted, const RowWrites& writes)
{
    const int n = columns.size();
    // With two periods the source becomes unnest of one bigint array and two text arrays as r(c0,
    // c1, c2): c0 is the student number, c1 and c2 the codes. The number of bound values thus
    // depends on the periods and not on the number of students.
    QString names = QStringLiteral("c0"), types = QStringLiteral("cast(? as bigint[])"), picks, sets;
    for (int i = 1; i <= n; ++i) {
        names += QStringLiteral(", c%1").arg(i);
        types += QStringLiteral(", cast(? as text[])");
        picks += QStringLiteral(", r.c%1").arg(i);
        sets += QStringLiteral(", %1 = r.c%2").arg(columns[i - 1]).arg(i);
    }
    const QString rows = QStringLiteral("unnest(%1) as r(%2)").arg(types, names);
    const auto arrays = [&](const QList<qint64>& students) {
        QList<QVariantList> cells;
        for (const qint64 s : students) {
            // The number and then one value per letter: the code text must have n letters to fill
            // the n + 1 columns, which the padding in saveAttendanceDay provides.
            QVariantList v{s};
            for (const QChar c : wanted.value(s))
                v << QString(c);
            cells << v;
        }
        return columnArrays(cells, n + 1);
    };
    QStringList parts;
    QVariantList values;
    if (!writes.deletes.isEmpty()) {
        parts << QStringLiteral("delete from Absent where DayMasterid = ? and StudentNo = any(cast(? as bigint[]))");
        values << day.dayId << idArray(writes.deletes);
    }
    if (!writes.updates.isEmpty()) {
        parts << QStringLiteral("update Absent as a set StudyYearid = ?%1 from %2 where a.DayMasterid = ? "
                                "and a.StudentNo = r.c0").arg(sets, rows);
        // The order follows the ? marks in the text: the year in set, the arrays in from, the day
        // in where. In the insert the arrays come last.
        values << session.studyYearId << arrays(writes.updates) << day.dayId;
    }
    if (!writes.inserts.isEmpty()) {
        parts << QStringLiteral("insert into Absent (StudentNo, DayMasterid, StudyYearid%1) select r.c0, ?, ?%2 from %3")
                     .arg(n ? QStringLiteral(", ") + columns.join(QStringLiteral(", ")) : QString(), picks, rows);
        values << day.dayId << session.studyYearId << arrays(writes.inserts);
    }
    // Needs at least one part, so the caller skips the call when there is nothing to write. With
    // all three, the delete and update become w1 and w2 in front of the insert, and the values
    // keep their order. PostgreSQL runs such parts on one snapshot, so they do not see each
    // other's changes.
    QString sql = parts.takeLast();
    if (!parts.isEmpty()) {
        QStringList with;
        for (int i = 0; i < parts.size(); ++i)
            with << QStringLiteral("w%1 as (%2)").arg(i + 1).arg(parts[i]);
        sql = QStringLiteral("with ") + with.join(QStringLiteral(", ")) + QLatin1Char(' ') + sql;
    }
    executeLogged(db, sql, values, session.logStatements);
}

} // namespace

QString attendanceOrderColumn()
{
    const QString name = GetAccessSetting(QStringLiteral("AttendOrderCol"), QStringLiteral("StudentName")).trimmed();
    // The quoted text is not kept; loadAttendanceDay quotes the returned name again for its query.
    quoteIdent(name);
    // The name from the setting becomes part of the SQL text, so it must be a column of
    // studentdetail. Unquoted names are stored in lower case, attnum above 0 leaves out system
    // columns, and attisdropped rules out removed ones.
    const bool found = queryValue(gConn(),
                                  QStringLiteral("select 1 from pg_attribute where attrelid = cast('studentdetail' as regclass) "
                                                 "and attnum > 0 and not attisdropped and attname = ?"),
                                  {name.toLower()})
                           .isValid();
    if (!found)
        throw DbError(QStringLiteral("Invalid name: %1").arg(name));
    return name;
}

AttendanceDay loadAttendanceDay(const school::SessionContext& session, const QDate& date, const LevelChoices& levels,
                                bool holiday)
{
    AttendanceDay day;
    day.date = date;
    day.orderColumn = attendanceOrderColumn();
    day.periods = markedPeriods(gConn());
    const QVariant id = dayIdOf(gConn(), date);
    // 0 stands for a date that is not in DateMaster. The students are still listed, but
    // saveAttendanceDay refuses such a day.
    day.dayId = id.isNull() ? 0 : id.toInt();

    const QString order = quoteIdent(day.orderColumn);
    // The reading loop relies on these positions: 0 number, 1 order value, 2 name, 3 whether a
    // stored row exists, and the period codes from 4.
    QString sql = QStringLiteral("select s.StudentNo, cast(sd.%1 as text), s.StudentName, a.StudentNo is not null").arg(order);
    for (int i = 0; i < day.periods.size(); ++i)
        sql += QStringLiteral(", a.%1 as %2").arg(periodColumn(day.periods[i].name), periodAlias(i));
    sql += QStringLiteral(" from StudentEduDet as s join StudentDetail as sd on sd.StudentNo = s.StudentNo "
                          "left join Absent as a on a.StudentNo = s.StudentNo and a.DayMasterid = ? "
                          "where s.Studyyearid = ? and ")
           + activeRow("s");
    QVariantList values{day.dayId, session.studyYearId};
    sql += levelFilterSql(QStringLiteral("s"), levels, values);
    sql += QStringLiteral(" order by s.Yearid, s.SemesterID, s.DepartmentID, s.ClassID, s.SectionID, sd.%1, s.StudentNo")
               .arg(order);
    QSqlQuery q = execQuery(gConn(), sql, values);
    while (nextRow(q)) {
        AttendanceRow row;
        row.studentNo = q.value(0).toLongLong();
        row.orderValue = q.value(1).toString();
        row.name = q.value(2).toString();
        row.codes = codesOf(q, 4, day.periods.size());
        day.listed.keys << row.studentNo;
        // Records the codes as stored, before the holiday fill below, so that the H codes count as
        // a change when saving.
        if (q.value(3).toBool())
            day.listed.rows.insert(row.studentNo, row.codes);
        if (holiday)
            row.codes.fill(QLatin1Char('H'));
        day.rows << row;
    }
    return day;
}

void saveAttendanceDay(const school::SessionContext& session, const AttendanceDay& day, const QDate& shownDate)
{
    // The codes belong to the loaded date; with another date shown, the user could take them to be
    // saved for that one.
    if (shownDate != day.date)
        throw DbError(QStringLiteral("The date was changed after View"));
    if (day.dayId <= 0)
        throw DbError(kNotInCalendar);
    const int n = day.periods.size();
    QStringList columns;
    for (const AttendancePeriod& p : day.periods)
        columns << periodColumn(p.name);
    QHash<qint64, QString> wanted;
    // All-P students are left out here but remain in day.listed, so their stored rows are still
    // part of the comparison. The text is brought to exactly n letters: with 4 periods PA becomes
    // PAPP, and a longer text is cut.
    for (const AttendanceRow& row : day.rows)
        if (needsRow(row.codes))
            wanted.insert(row.studentNo, row.codes.leftJustified(n, QLatin1Char('P'), true));
    QSqlDatabase db = gConn();
    runInTransaction(db, [&] {
        // every save of the day waits here for the others: the rows read next are the latest
        if (!queryValue(db, QStringLiteral("select 1 from DateMaster where DateMasterid = ? and DayDate = ? for update"),
                        {day.dayId, day.date})
                 .isValid())
            throw DbError(kNotInCalendar);
        // The stored rows are read after the lock and inside the same transaction, so nothing
        // another save of this day wrote before is missed.
        const RowWrites writes = listedRowWrites(day.listed, storedCodes(db, day, columns), wanted, kAttendanceChanged);
        if (!writes.isEmpty())
            writeDay(db, session, day, columns, wanted, writes);
    });
}

int queueAbsenteeMessages(const AttendanceDay& day, const QString& className, const QString& sectionName,
                          bool classWise)
{
    QList<qint64> students;
    for (const AttendanceRow& row : day.rows)
        students << row.studentNo;
    // One query fetches the numbers of all rows; a student without an entry later yields an empty
    // number and is skipped.
    QHash<qint64, QString> mobiles;
    QSqlQuery q = execQuery(gConn(), QStringLiteral("select StudentNo, ContactNo1 from StudentDetail "
                                                    "where StudentNo = any(cast(? as bigint[]))"),
                            {idArray(students)});
    while (nextRow(q))
        mobiles.insert(q.value(0).toLongLong(), q.value(1).toString());
    // Class-wise messages use a template per class: class X gives ATTENDDETX.
    const QString templateId = QStringLiteral("ATTENDDET") + (classWise ? className : QString());
    const QString date = day.date.toString(QStringLiteral("dd/MM/yyyy"));
    int queued = 0;
    for (const AttendanceRow& row : day.rows) {
        const QString detail = absenteeDetail(day.periods, row.codes);
        const QString mobile = mobiles.value(row.studentNo);
        // The detail is empty without an A or L period, so a row of only P, O or H sends nothing;
        // numbers that are not 10 characters long are skipped too.
        if (detail.isEmpty() || mobile.size() != 10)
            continue;
        // Only messages for which QueueSms returns true are counted, so the result can be lower
        // than the number of absentees.
        if (QueueSms(mobile, templateId, row.name, className, sectionName, QString(), QString(), detail, date, QString()))
            ++queued;
    }
    return queued;
}

} // namespace vx::attendance
