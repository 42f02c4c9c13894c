/*
 * Loads and saves one day's forenoon and afternoon marks as exceptions to being present. Both
 * directions first turn the date into its calendar id with dayId, then work on the StaffAbsent
 * rows of that day and the context's study year. Loading merges those rows with approved leave
 * into a list of the active staff. Saving takes such a list back, deletes the listed members' rows
 * and inserts new ones where a half is away.
 */
#include "staff/StaffAttendance.h"

#include "db/QueryRows.h"
#include "db/RowFragments.h"
#include "db/Sql.h"

namespace vx::staff {

namespace {

// Decides whether a mark calls for a stored row; "P" and other text do not.
bool isAway(const QString& mark)
{
    return mark == QLatin1String("A") || mark == QLatin1String("L");
}

} // namespace

// The range runs from midnight to the next midnight, so a DayDate with a time part still belongs
// to its day. If a date has two rows the lower id wins, for loading and saving alike.
QVariant dayId(QSqlDatabase db, const QDate& day)
{
    return queryValue(db, QStringLiteral("select DateMasterid from DateMaster where DayDate >= ? and DayDate < ? "
                                         "order by DateMasterid limit 1"),
                      {day, day.addDays(1)});
}

QString nextMark(const QString& mark)
{
    if (mark == QLatin1String("P"))
        return QStringLiteral("L");
    if (mark == QLatin1String("L"))
        return QStringLiteral("A");
    if (mark == QLatin1String("A"))
        return QStringLiteral("P");
    return mark;
}

QList<StaffDayMarks> loadStaffAttendance(QSqlDatabase db, const school::SessionContext& context, const QDate& day,
                                         bool byName)
{
    const QVariant id = dayId(db, day);
    // Outside the calendar a typed null is bound as the day id. No StaffAbsent row equals null, so
    // the list still comes back, with its marks taken from leave alone.
    QSqlQuery q = execQuery(
        db,
        QStringLiteral("select s.Staffid, s.StaffName, d.DeptName, a.FN, a.AN, "
                       "exists (select 1 from LeaveApproval l where l.StaffID = s.Staffid and l.Status = 'L' "
                       "and ?::date between l.FromDate::date and l.ToDate::date) "
                       "from StaffDetail s left join StaffDepartment d on d.Deptid = s.DeptId "
                       "left join lateral (select FN, AN from StaffAbsent a where a.StaffID = s.Staffid "
                       "and a.DayMasterid = ? and a.StudyYearid = ? limit 1) a on true "
                       "where s.Staffid is not null and %2 order by %1")
            .arg(byName ? QStringLiteral("s.StaffName, s.Staffid") : QStringLiteral("s.Staffid"), activeRow("s")),
        {day, id.isValid() ? id : QVariant(QMetaType::fromType<int>()), context.studyYearId});
    QList<StaffDayMarks> out;
    while (nextRow(q)) {
        StaffDayMarks m;
        m.staffId = q.value(0).toLongLong();
        m.name = q.value(1).toString();
        m.department = q.value(2).toString();
        // Each half falls back on its own: a row with FN "A" and a null AN, under approved leave,
        // gives "A" and "L".
        const QString other = q.value(5).toBool() ? QStringLiteral("L") : QStringLiteral("P");
        m.fn = q.value(3).isNull() ? other : q.value(3).toString();
        m.an = q.value(4).isNull() ? other : q.value(4).toString();
        out.append(m);
    }
    return out;
}

void saveStaffAttendance(QSqlDatabase db, const school::SessionContext& context, const QDate& day,
                         const QList<StaffDayMarks>& marks)
{
    if (marks.isEmpty())
        throw DbError(QString::fromLatin1(kNothingToSave));
    const QVariant id = dayId(db, day);
    if (!id.isValid())
        throw DbError(QString::fromLatin1(kSelectValidDate));
    QVariantList staff, away, fn, an;
    // The staff list drives the delete, the three parallel arrays the insert. "P" with "A" is
    // inserted with both halves; "P" with "P" only loses its old row.
    for (const StaffDayMarks& m : marks) {
        staff << m.staffId;
        if (isAway(m.fn) || isAway(m.an)) {
            away << m.staffId;
            fn << m.fn;
            an << m.an;
        }
    }
    runInTransaction(db, [&] {
        executeLogged(db, QStringLiteral("delete from StaffAbsent where StaffID = any(?::int[]) and DayMasterid = ? "
                                         "and StudyYearid = ?"),
                      {arrayText(staff), id, context.studyYearId}, context.logStatements);
        executeLogged(db, QStringLiteral("insert into StaffAbsent (StaffID, DayMasterid, StudyYearid, FN, AN) "
                                         "select u.s, ?, ?, u.f, u.a from unnest(?::int[], ?::text[], ?::text[]) as u(s, f, a)"),
                      {id, context.studyYearId, arrayText(away), arrayText(fn), arrayText(an)}, context.logStatements);
    });
}

} // namespace vx::staff
