/*
 * Ties each attendance period to a column of the absent table that bears its name. The catalogue
 * tells which columns exist: markedPeriods refuses a period without one, and addAbsentColumn makes
 * it. Names pass through periodColumn before they serve as identifiers.
 */
#include "db/PeriodColumns.h"

#include "db/QueryRows.h"
#include "db/Sql.h"

namespace vx {

QList<AttendancePeriod> attendancePeriods(QSqlDatabase db)
{
    QSqlQuery q = execQuery(db, QStringLiteral("select AttendanceSplitid, AttendanceSplitName from AttendanceSplit "
                                               "order by AttendanceSplitid"));
    QList<AttendancePeriod> out;
    while (nextRow(q))
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

QList<AttendancePeriod> markedPeriods(QSqlDatabase db)
{
    // The catalogue also lists system columns, with numbers below 1, and dropped ones; both are
    // left out. The period name is lowered because PostgreSQL folds unquoted column names to lower
    // case.
    QSqlQuery q = execQuery(db, QStringLiteral("select s.AttendanceSplitid, s.AttendanceSplitName, exists (select 1 "
                                               "from pg_attribute c where c.attrelid = cast('absent' as regclass) "
                                               "and c.attnum > 0 and not c.attisdropped "
                                               "and c.attname = lower(s.AttendanceSplitName)) "
                                               "from AttendanceSplit as s order by s.AttendanceSplitid"));
    QList<AttendancePeriod> out;
    while (nextRow(q)) {
        // Called for its check alone: a name that is no plain identifier throws here, before the
        // missing column is reported.
        periodColumn(q.value(1).toString());
        if (!q.value(2).toBool())
            throw DbError(periodWithoutColumn(q.value(1).toString()));
        out.append({q.value(0).toInt(), q.value(1).toString()});
    }
    return out;
}

namespace {
// Shared by the function that builds the message and the one that recognises it, so a change of
// wording keeps them in step.
const QString kNoColumnHead = QStringLiteral("The period ");
const QString kNoColumnTail = QStringLiteral(" has no column in the attendance table");
} // namespace

QString periodWithoutColumn(const QString& name)
{
    return kNoColumnHead + name + kNoColumnTail;
}

bool isPeriodWithoutColumn(const QString& message)
{
    return message.startsWith(kNoColumnHead) && message.endsWith(kNoColumnTail);
}

QString periodColumn(const QString& name)
{
    return quoteIdent(name);
}

// Counts from 1, so index 0 gives "p1".
QString periodAlias(int index)
{
    return QStringLiteral("p%1").arg(index + 1);
}

QStringList absentColumns(QSqlDatabase db)
{
    QSqlQuery q = execQuery(db, QStringLiteral("select attname from pg_attribute where attrelid = cast('absent' as regclass) "
                                               "and attnum > 0 and not attisdropped order by attnum"));
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString().toLower();
    return out;
}

void addAbsentColumn(QSqlDatabase db, const QString& name)
{
    // The name is checked first, so a bad one throws even when no column would be added.
    const QString column = periodColumn(name);
    // Both sides are lowered, so "Morning" finds an existing "morning" and the call can be
    // repeated without a second alter.
    if (absentColumns(db).contains(name.toLower()))
        return;
    execQuery(db, QStringLiteral("alter table Absent add column %1 cvarchar_1").arg(column));
}

} // namespace vx
