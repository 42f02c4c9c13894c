/*
 * Builds the presence table in memory and counts it. buildPresence lays out the columns from the
 * active days and periods, adds the student rows with all codes set to P, and then overwrites the
 * codes for which a stored row exists. The counts come last, because they are taken from the
 * finished codes. Percentages are not stored but worked out from the counts when asked for.
 */
#include "attendance/AttendanceCounts.h"

#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/RowFragments.h"
#include "db/Sql.h"

#include <QHash>
#include "school/SessionContext.h"

namespace vx::attendance {

namespace {

void bump(std::optional<int>& count)
{
    // An empty count starts from 0, so the first hit makes it 1.
    count = count.value_or(0) + 1;
}

// A stored period code as the view shows it: in capitals, P where it is blank or missing.
QChar shownCode(QChar stored)
{
    const char16_t u = stored.unicode();
    if (u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f' || u == '\v')
        return QLatin1Char('P');
    return stored.toUpper();
}

} // namespace

QString percentText(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return QString();
    const bool negative = part < 0;
    const qint64 p = negative ? -part : part;
    // Works in hundredths of a percent; adding whole before dividing by twice whole does the
    // rounding. For 2 of 3 this is (40000 + 3) / 6 = 6667, shown as 66.67.
    const qint64 hundredths = (p * 20000 + whole) / (2 * whole); // half away from zero
    // The sign is left out when the value rounds to zero, so -0.00 cannot appear. The padding
    // shows 5 hundredths as 0.05.
    return QStringLiteral("%1%2.%3")
        .arg(negative && hundredths ? QStringLiteral("-") : QString())
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QString PresenceColumn::caption() const
{
    return day.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('~') + period.name;
}

QString PresenceRow::percentage() const
{
    if (!counts.total)
        return QString();
    // A row with codes but no present period counts as 0 and shows 0.00%.
    return percentText(counts.present.value_or(0), *counts.total) + QLatin1Char('%');
}

PresenceCounts countCodes(const QString& codes)
{
    PresenceCounts c;
    for (QChar code : codes) {
        // The total is raised before the code is looked at, so H and unknown codes lower the
        // percentage: PPAH has 2 present of 4, which is 50.00%.
        bump(c.total);
        switch (code.unicode()) {
        case 'A': bump(c.absent); break;
        case 'L': bump(c.leave); break;
        case 'P':
        case 'O': bump(c.present); break;
        default: break;
        }
    }
    return c;
}

PresenceTable buildPresence(QSqlDatabase db, const school::SessionContext& session, const QDate& from, const QDate& to,
                            const LevelChoices& levels, PresenceKind kind)
{
    PresenceTable table;
    const QList<AttendancePeriod> periods = markedPeriods(db);
    // a day's stored codes as one text, a character a period (a code holds one at most; a
    // missing or empty one is a blank); the client reads each as shownCode does
    QStringList periodCols;
    // rpad to length 1 fills an empty code with a blank and cuts a longer one, so character i of
    // the joined text belongs to period i.
    for (const AttendancePeriod& p : periods)
        periodCols << QStringLiteral("rpad(coalesce(cast(a.%1 as text), ''), 1)").arg(periodColumn(p.name));

    QList<qint64> dayIds;
    QHash<int, int> dayIndex; // day id -> first column of the day
    QSqlQuery days = execQuery(db, QStringLiteral("select DateMasterid, cast(DayDate as date) from DateMaster "
                                                  "where DayDate between ? and ? and DayActive = 1 "
                                                  "order by DayDate, DateMasterid"),
                               {from.startOfDay(), to.startOfDay()});
    while (nextRow(days)) {
        const int id = days.value(0).toInt();
        dayIds << id;
        // The column count before this day's columns are added is the index of its first one: with
        // 4 periods a day, the third day starts at 8.
        dayIndex.insert(id, table.columns.size());
        for (const AttendancePeriod& p : periods)
            table.columns.append({days.value(1).toDate(), id, p});
    }

    QString sql = QStringLiteral("select s.StudentNo, s.StudentName, sd.ApplicationNo, c.StGroupDetName, "
                                 "sec.StGroupDetName, sd.ContactNo1 from StudentEduDet as s "
                                 "left join StudentDetail as sd on sd.StudentNo = s.StudentNo "
                                 "left join StGroupDet as c on c.StGroupDetid = s.ClassID "
                                 "left join StGroupDet as sec on sec.StGroupDetid = s.SectionID "
                                 "where s.Studyyearid = ?");
    QVariantList values{session.studyYearId};
    // The Period kind skips this condition, so a student with several placements in the year can
    // have several rows.
    if (kind == PresenceKind::Detail)
        sql += QStringLiteral(" and ") + activeRow("s");
    sql += levelFilterSql(QStringLiteral("s"), levels, values);
    sql += QStringLiteral(" order by s.StudentName, s.StudentNo");
    QHash<qint64, int> rowOf;
    QList<qint64> students;
    QSqlQuery q = execQuery(db, sql, values);
    // Starting from P means that days and students without a stored row need no further handling.
    const QString allPresent(table.columns.size(), QLatin1Char('P'));
    while (nextRow(q)) {
        PresenceRow row;
        row.studentNo = q.value(0).toLongLong();
        row.name = q.value(1).toString();
        row.regNo = q.value(2).toString();
        row.className = q.value(3).toString();
        row.sectionName = q.value(4).toString();
        row.contactNo = q.value(5).toString();
        row.codes = allPresent;
        // Keeps the student's first row. A plain insert would replace it with a later one, and the
        // copy loop below would then miss the earlier rows.
        if (!rowOf.contains(row.studentNo))
            rowOf.insert(row.studentNo, table.rows.size());
        students << row.studentNo;
        table.rows << row;
    }

    // Without periods the select below would have an empty column expression and fail; without
    // days or students there is nothing to read.
    if (!periods.isEmpty() && !dayIds.isEmpty() && !table.rows.isEmpty()) {
        runInTransaction(db, [&] {
            // the range's rows of every student read by the day index and the class's kept
            withoutParallelWorkers(db);
            QSqlQuery marks = execQuery(db,
                                        QStringLiteral("select a.StudentNo, a.DayMasterid, %1 from Absent as a "
                                                       "where a.DayMasterid = any(cast(? as int[])) "
                                                       "and a.StudentNo = any(cast(? as bigint[]))")
                                            .arg(periodCols.join(QStringLiteral(" || "))),
                                        {idArray(dayIds), idArray(students)}, RowFetch::AllAtOnce);
            while (nextRow(marks)) {
                const qint64 no = marks.value(0).toLongLong();
                // The query is limited to the listed days and students, so both look-ups find
                // their key; a missing one would quietly give index 0.
                const int first = dayIndex.value(marks.value(1).toInt());
                QString codes = marks.value(2).toString();
                for (QChar& c : codes)
                    c = shownCode(c);
                // Starts at the student's first row and goes on while the number stays the same,
                // so adjacent placements get the same codes.
                for (int r = rowOf.value(no); r < table.rows.size() && table.rows[r].studentNo == no; ++r)
                    for (int i = 0; i < periods.size() && i < codes.size(); ++i)
                        table.rows[r].codes[first + i] = codes.at(i);
            }
        });
    }
    for (PresenceRow& row : table.rows)
        row.counts = countCodes(row.codes);
    return table;
}

} // namespace vx::attendance
