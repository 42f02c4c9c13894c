#include "attendance/AttendanceEntry.h"

#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/SmsQueue.h"
#include "db/Sql.h"

#include <QHash>

namespace vx::attendance {

namespace {

QVariant dayIdOf(QSqlDatabase db, const QDate& date)
{
    return queryValue(db, QStringLiteral("select min(DateMasterid) from DateMaster where DayDate = ?"), {date});
}

} // namespace

QString attendanceOrderColumn()
{
    const QString name = GetAccessSetting(QStringLiteral("AttendOrderCol"), QStringLiteral("StudentName")).trimmed();
    quoteIdent(name);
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
    day.periods = attendancePeriods(gConn());
    const QVariant id = dayIdOf(gConn(), date);
    day.dayId = id.isNull() ? 0 : id.toInt();

    const QString order = quoteIdent(day.orderColumn);
    QString sql = QStringLiteral("select s.StudentNo, cast(sd.%1 as text), s.StudentName").arg(order);
    for (int i = 0; i < day.periods.size(); ++i)
        sql += QStringLiteral(", coalesce(a.%1, 'P') as %2").arg(periodColumn(day.periods[i].name), periodAlias(i));
    sql += QStringLiteral(" from StudentEduDet as s join StudentDetail as sd on sd.StudentNo = s.StudentNo "
                          "left join Absent as a on a.StudentNo = s.StudentNo and a.DayMasterid = ? "
                          "where s.Studyyearid = ? and coalesce(s.Active, '') <> 'N'");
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
        for (int i = 0; i < day.periods.size(); ++i) {
            const QString code = q.value(3 + i).toString().trimmed().toUpper();
            row.codes += holiday ? QLatin1Char('H') : code.isEmpty() ? QLatin1Char('P') : code.at(0);
        }
        day.rows << row;
    }
    return day;
}

void saveAttendanceDay(const school::SessionContext& session, const AttendanceDay& day, const QDate& shownDate)
{
    if (shownDate != day.date)
        throw DbError(QStringLiteral("The date was changed after View"));
    if (day.dayId <= 0)
        throw DbError(QStringLiteral("This date is not in the calendar"));
    QStringList columns;
    QString picks;
    for (int i = 0; i < day.periods.size(); ++i) {
        columns << periodColumn(day.periods[i].name);
        picks += QStringLiteral(", r.c%1").arg(i + 1);
    }
    QList<qint64> students;
    QList<QVariantList> stored;
    for (const AttendanceRow& row : day.rows) {
        students << row.studentNo;
        if (!needsRow(row.codes))
            continue;
        QVariantList values{row.studentNo};
        for (int i = 0; i < day.periods.size(); ++i)
            values << QString(i < row.codes.size() ? row.codes[i] : QLatin1Char('P'));
        stored << values;
    }
    QSqlDatabase db = gConn();
    runInTransaction(db, [&] {
        // one row per student and day whoever saves the class at the same time
        execQuery(db, QStringLiteral("lock table Absent in share row exclusive mode"));
        if (dayIdOf(db, day.date).toInt() != day.dayId)
            throw DbError(QStringLiteral("This date is not in the calendar"));
        executeLogged(db, QStringLiteral("delete from Absent where DayMasterid = ? and StudentNo = any(cast(? as bigint[]))"),
                      {day.dayId, idArray(students)}, session.logStatements);
        if (stored.isEmpty())
            return;
        QString types = QStringLiteral("cast(? as bigint[])");
        QString names = QStringLiteral("c0");
        for (int i = 0; i < day.periods.size(); ++i) {
            types += QStringLiteral(", cast(? as text[])");
            names += QStringLiteral(", c%1").arg(i + 1);
        }
        const QString sql =
            QStringLiteral("insert into Absent (StudentNo, DayMasterid, StudyYearid%1) select r.c0, ?, ?%2 "
                           "from unnest(%3) as r(%4)")
                .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(QStringLiteral(", ")), picks,
                     types, names);
        QVariantList values{day.dayId, session.studyYearId};
        values << columnArrays(stored, day.periods.size() + 1);
        executeLogged(db, sql, values, session.logStatements);
    });
}

int queueAbsenteeMessages(const AttendanceDay& day, const QString& className, const QString& sectionName,
                          bool classWise)
{
    QList<qint64> students;
    for (const AttendanceRow& row : day.rows)
        students << row.studentNo;
    QHash<qint64, QString> mobiles;
    QSqlQuery q = execQuery(gConn(), QStringLiteral("select StudentNo, ContactNo1 from StudentDetail "
                                                    "where StudentNo = any(cast(? as bigint[]))"),
                            {idArray(students)});
    while (nextRow(q))
        mobiles.insert(q.value(0).toLongLong(), q.value(1).toString());
    const QString templateId = QStringLiteral("ATTENDDET") + (classWise ? className : QString());
    const QString date = day.date.toString(QStringLiteral("dd/MM/yyyy"));
    int queued = 0;
    for (const AttendanceRow& row : day.rows) {
        const QString detail = absenteeDetail(day.periods, row.codes);
        const QString mobile = mobiles.value(row.studentNo);
        if (detail.isEmpty() || mobile.size() != 10)
            continue;
        if (QueueSms(mobile, templateId, row.name, className, sectionName, QString(), QString(), detail, date, QString()))
            ++queued;
    }
    return queued;
}

} // namespace vx::attendance
