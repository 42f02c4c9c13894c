/*
 * Writes the period, single holiday and weekly holiday masters straight to the database. Each save
 * first tests its text without touching the connection, then does its reads and writes inside one
 * runInTransaction, so a thrown DbError leaves no half-made change. A period is both a row in
 * AttendanceSplit and a column of Absent, and a holiday is both a row in HolidayMaster and a
 * DateMaster day with DayActive 0. These pairs must change together, which is why neither half is
 * written outside the transaction.
 */
#include "attendance/AttendanceMaster.h"

#include "attendance/AttendanceEntry.h"

#include "db/Connection.h"
#include "db/PeriodColumns.h"
#include "db/Sql.h"
#include "db/TextLengths.h"

namespace vx::attendance {

namespace {

constexpr int kNameLength = 50; // AttendanceSplitName, HolidayName

// The week day of DayDate in English whatever the server's locale.
const QString kWeekDayIs = QStringLiteral("lower(to_char(DayDate, 'FMDay')) = lower(?)");
// Kept in lower case because the lookup lowers the typed day first: "Monday" and "MONDAY" both
// match "monday".
const QStringList kWeekDays{QStringLiteral("monday"),   QStringLiteral("tuesday"), QStringLiteral("wednesday"),
                            QStringLiteral("thursday"), QStringLiteral("friday"),  QStringLiteral("saturday"),
                            QStringLiteral("sunday")};

} // namespace

void savePeriod(const school::SessionContext& session, const QString& name)
{
    const QString period = name.trimmed();
    if (period.isEmpty())
        throw DbError(QStringLiteral(" Enter Attendance Period"));
    checkTextLengths({{QStringLiteral("Attendance Period"), period, kNameLength}});
    periodColumn(period); // refuses a name that cannot be a column
    QSqlDatabase db = gConn();
    runInTransaction(db, [&] {
        // This lock mode conflicts with itself and with inserts, so two workstations cannot both
        // pass the name check below and add the same period. Plain reads of the table go on.
        execQuery(db, QStringLiteral("lock table AttendanceSplit in share row exclusive mode"));
        // Columns of Absent count as taken too, since the new period becomes a column there and
        // could not share a name with an existing one.
        QStringList taken = absentColumns(db);
        for (const AttendancePeriod& p : attendancePeriods(db))
            taken << p.name.toLower();
        if (taken.contains(period.toLower()))
            throw DbError(QStringLiteral("This Name is Already Exists"));
        executeLogged(db, QStringLiteral("insert into AttendanceSplit (AttendanceSplitName) values (?)"), {period},
                      session.logStatements);
        addAbsentColumn(db, period);
    });
}

void saveHoliday(const school::SessionContext& session, const QString& name, const QDate& date)
{
    const QString holiday = name.trimmed();
    if (holiday.isEmpty())
        throw DbError(QStringLiteral(" Enter Holidays Name"));
    checkTextLengths({{QStringLiteral("Holiday Name"), holiday, kNameLength}});
    QSqlDatabase db = gConn();
    const bool log = session.logStatements;
    runInTransaction(db, [&] {
        // The row lock holds the calendar day until the transaction ends, so two holiday saves for
        // the same date run one after the other and the delete and insert below leave one row.
        if (!queryValue(db, QStringLiteral("select 1 from DateMaster where DayDate = ? for update"), {date}).isValid())
            throw DbError(kNotInCalendar);
        executeLogged(db, QStringLiteral("delete from HolidayMaster where HolidayDate = ?"), {date}, log);
        executeLogged(db, QStringLiteral("insert into HolidayMaster (HolidayName, HolidayDate) values (?, ?)"),
                      {holiday, date}, log);
        executeLogged(db, QStringLiteral("update DateMaster set DayActive = 0 where DayDate = ?"), {date}, log);
    });
}

void saveWeeklyHoliday(const school::SessionContext& session, const QString& weekDay)
{
    const QString day = weekDay.trimmed();
    if (day.isEmpty())
        throw DbError(kNothingToSave);
    if (!kWeekDays.contains(day.toLower()))
        throw DbError(kNotAWeekDay);
    QSqlDatabase db = gConn();
    const bool log = session.logStatements;
    runInTransaction(db, [&] {
        // The FM prefix matters: without it to_char pads day names with blanks to nine characters,
        // and "monday" would not equal the padded text.
        executeLogged(db, QStringLiteral("update DateMaster set DayActive = 0 where ") + kWeekDayIs, {day}, log);
        executeLogged(db,
                      QStringLiteral("delete from HolidayMaster where HolidayDate in (select DayDate from DateMaster "
                                     "where ") + kWeekDayIs + QLatin1Char(')'),
                      {day}, log);
        // The day is bound twice: first as the holiday's name, in the letter case it was typed,
        // then for the week day test. It runs after the delete, which would otherwise remove the
        // new rows as well.
        executeLogged(db,
                      QStringLiteral("insert into HolidayMaster (HolidayName, HolidayDate) select ?, DayDate "
                                     "from DateMaster where ") + kWeekDayIs + QStringLiteral(" order by DayDate"),
                      {day, day}, log);
    });
}

} // namespace vx::attendance
