/*
 * Builds the texts of two kinds of parent message and hands them to QueueSms. For absences,
 * absenceList reads one row per student and day with a string of period codes, absenceDetail turns
 * that string into words, and queueAbsenceMessages queues the rows still flagged. For period
 * counts, the rows come ready in a PresenceTable and periodCountDetail words them. Code i of a row
 * belongs to period i, so the periods given to queueAbsenceMessages must be in the order
 * absenceList used.
 */
#include "attendance/AttendanceMessages.h"

#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/RowFragments.h"
#include "db/SmsQueue.h"
#include "db/Sql.h"

namespace vx::attendance {

QList<AbsenceListRow> absenceList(const school::SessionContext& session, const QDate& from, const QDate& to,
                                  const LevelChoices& levels)
{
    const QList<AttendancePeriod> periods = markedPeriods(gConn());
    QString codes;
    // Column names cannot be bound as values, so each name passes through periodColumn before it
    // enters the SQL. A period without a value reads as P.
    for (int i = 0; i < periods.size(); ++i)
        codes += QStringLiteral(", coalesce(a.%1, 'P')").arg(periodColumn(periods[i].name));
    QString sql = QStringLiteral("select cast(d.DayDate as date), e.StudentNo, e.StudentName, e.RollNo, %1, %2, "
                                 "sd.ContactNo1%3 from Absent as a "
                                 "join StudentEduDet as e on e.StudentNo = a.StudentNo and e.Studyyearid = a.StudyYearid "
                                 "join StudentDetail as sd on sd.StudentNo = e.StudentNo "
                                 "and %4 and e.Studyyearid = ? "
                                 "join DateMaster as d on d.DateMasterid = a.DayMasterid "
                                 "where d.DayDate between ? and ?")
                      .arg(levelNameByIdSql(QStringLiteral("e.ClassID")), levelNameByIdSql(QStringLiteral("e.SectionID")),
                           codes, activeRow("e"));
    // Placeholders are filled by position: study year, first day, last day, and only then whatever
    // the level filter needs, so the filter has to be added after these three. Both bounds are
    // midnights and between includes both.
    QVariantList values{session.studyYearId, from.startOfDay(), to.startOfDay()};
    sql += levelFilterSql(QStringLiteral("e"), levels, values);
    sql += QStringLiteral(" order by d.DayDate, e.ClassID, e.SectionID, e.StudentName, e.StudentNo");
    QSqlQuery q = execQuery(gConn(), sql, values);
    QList<AbsenceListRow> out;
    while (nextRow(q)) {
        AbsenceListRow row{q.value(0).toDate(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString(),
                           q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), QString(), true};
        // The seven fixed columns take 0 to 6, so period i is read from column 7 + i.
        for (int i = 0; i < periods.size(); ++i) {
            const QString c = q.value(7 + i).toString().trimmed().toUpper();
            // Only A, L and H survive; an empty or unknown value becomes P. That gives exactly one
            // character per period, which keeps the string aligned with the period list.
            row.codes += c == QLatin1String("A") || c == QLatin1String("L") || c == QLatin1String("H") ? c.at(0)
                                                                                                        : QLatin1Char('P');
        }
        out << row;
    }
    return out;
}

QString absenceDetail(const QList<AttendancePeriod>& periods, const QString& codes)
{
    QString detail;
    // Stops at the shorter of the two, so a code string that does not match the period count is
    // never read past its end. For periods I, II, III and codes "APL" the loop builds "I - Absent
    // ,III - Leave ,".
    for (int i = 0; i < periods.size() && i < codes.size(); ++i) {
        if (codes[i] == QLatin1Char('A'))
            detail += periods[i].name + QStringLiteral(" - Absent ,");
        else if (codes[i] == QLatin1Char('L'))
            detail += periods[i].name + QStringLiteral(" - Leave ,");
    }
    // Drops the last comma but leaves the blank before it; on an empty text chop does nothing, so
    // a row without A or L stays empty and the caller can skip it.
    detail.chop(1);
    return detail;
}

QString periodCountDetail(const PresenceCounts& counts)
{
    return QStringLiteral("Total-%1 Hrs ,Absent-%2 Hrs ,Present-%3 Hrs ")
        .arg(counts.total.value_or(0))
        .arg(counts.absent.value_or(0))
        .arg(counts.present.value_or(0));
}

int queueAbsenceMessages(const QList<AttendancePeriod>& periods, const QList<AbsenceListRow>& rows, bool classWise)
{
    int queued = 0;
    for (const AbsenceListRow& row : rows) {
        // Only the length of the number is tested, so one stored with a country prefix or blanks
        // is passed over and not counted.
        if (!row.send || row.mobile.size() != 10)
            continue;
        const QString detail = absenceDetail(periods, row.codes);
        if (detail.isEmpty())
            continue;
        // Class wise, the class name is joined on without a separator, so class "X" uses the
        // template "ATTENDDETX".
        const QString templateId = QStringLiteral("ATTENDDET") + (classWise ? row.className : QString());
        if (QueueSms(row.mobile, templateId, row.name, row.className, row.sectionName, QString(), QString(), detail,
                     row.day.toString(QStringLiteral("dd/MM/yyyy")), QString()))
            ++queued;
    }
    return queued;
}

int queuePeriodCountMessages(const PresenceTable& table, bool classWise)
{
    int queued = 0;
    for (const PresenceRow& row : table.rows) {
        // The same length rule as for absences, but there is no send flag and no empty detail
        // here: a student with no absent hours is messaged too.
        if (row.contactNo.size() != 10)
            continue;
        const QString templateId = QStringLiteral("PERIODDET") + (classWise ? row.className : QString());
        if (QueueSms(row.contactNo, templateId, row.name, row.className, row.sectionName, QString(), QString(),
                     periodCountDetail(row.counts), QString(), QString()))
            ++queued;
    }
    return queued;
}

} // namespace vx::attendance
