#include "timetable/Substitution.h"

#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

namespace vx::timetable {

namespace {

const QString kTaughtColumns = QStringLiteral(
    "select s.Staffid, s.TimeTableId, s.Classid, s.Sectionid, s.subjectid, cm.ClassName || '-' || sm.SectionName, "
    "sb.SubjectName ");
const QString kTaughtJoins = QStringLiteral(
    "join ClassMaster as cm on cm.Classid = s.Classid join SectionMaster as sm on sm.Sectionid = s.Sectionid "
    "left join SubjectDetail as sb on sb.Subjectid = s.subjectid ");

QList<TaughtPeriod> readTaught(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = runQuery(sql, values);
    QList<TaughtPeriod> out;
    while (nextRow(q))
        out << TaughtPeriod{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),    q.value(3).toInt(),
                            q.value(4).toInt(), q.value(5).toString(), q.value(6).toString()};
    return out;
}

} // namespace

QList<TaughtPeriod> staffDay(int staffId, int dayId)
{
    return readTaught(kTaughtColumns + QStringLiteral("from TimeTableEntry as s ") + kTaughtJoins
                          + QStringLiteral("where s.Staffid = ? and s.Dayid = ? order by s.Periodid"),
                      {staffId, dayId});
}

QList<TaughtPeriod> staffDayEntries(int dayId, const QDate& date, const QList<qint64>& classIds)
{
    const QVariant classes = idArray(classIds);
    return readTaught(kTaughtColumns + QStringLiteral(", 0 as later, s.Periodid from TimeTableEntry as s ") + kTaughtJoins
                          + QStringLiteral("where s.Dayid = ? and (cardinality(cast(? as int[])) = 0 "
                                           "or s.Classid = any(cast(? as int[]))) union all ")
                          + kTaughtColumns + QStringLiteral(", 1, s.Periodid from DateTimeTableEntry as s ") + kTaughtJoins
                          + QStringLiteral("where s.Dayid = ? and cast(s.TTDate as date) = ? "
                                           "and (cardinality(cast(? as int[])) = 0 or s.Classid = any(cast(? as int[]))) "
                                           "order by 8, 9"),
                      {dayId, classes, classes, dayId, date, classes, classes});
}

QList<SubstituteRow> substituteRows(int dayId, const QList<qint64>& classIds, const QList<qint64>& leftOut,
                                    const QList<qint64>& kept)
{
    const QVariant classes = idArray(classIds);
    QSqlQuery q = runQuery(
        QStringLiteral("select s.Staffid, s.StaffName, count(t.TimeTableID) as FreeHours "
                       "from TimeTableMaster as t cross join StaffDetail as s "
                       "where not exists (select 1 from TimeTableEntry as e where e.Staffid = s.Staffid "
                       "and e.TimeTableId = t.TimeTableID and e.Dayid = ? "
                       "and (cardinality(cast(? as int[])) = 0 or e.Classid = any(cast(? as int[])))) "
                       "and not (s.Staffid = any(cast(? as int[]))) "
                       "and (cardinality(cast(? as int[])) = 0 or s.Staffid = any(cast(? as int[]))) "
                       "group by s.Staffid, s.StaffName order by FreeHours desc, s.Staffid"),
        {dayId, classes, classes, idArray(leftOut), idArray(kept), idArray(kept)});
    QList<SubstituteRow> out;
    while (nextRow(q))
        out << SubstituteRow{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()};
    return out;
}

void saveSubstitutions(const school::SessionContext& session, int dayId, const QDate& date, int awayStaffId,
                       const QList<PlacedSubstitution>& placed)
{
    if (awayStaffId <= 0)
        throw DbError(QStringLiteral("Please Enter StaffName"));
    if (placed.isEmpty())
        throw DbError(QStringLiteral("Nothing to save"));
    QSqlDatabase db = gConn();
    runInTransaction(db, [&] {
        for (const PlacedSubstitution& p : placed) {
            // the procedure takes names: read them from the keys
            QSqlQuery names = execQuery(db,
                                        QStringLiteral("select (select StaffName from StaffDetail where Staffid = ?), "
                                                       "(select StaffName from StaffDetail where Staffid = ?), "
                                                       "(select ClassName from ClassMaster where Classid = ?), "
                                                       "(select SectionName from SectionMaster where Sectionid = ?), "
                                                       "(select SubjectName from SubjectDetail where Subjectid = ?)"),
                                        {p.substituteId, awayStaffId, p.period.classId, p.period.sectionId,
                                         p.period.subjectId});
            nextRow(names);
            callProcedureLogged(db, QStringLiteral("SP_InsertDateTimeTableEntry"),
                                {{QStringLiteral("@Dayid"), dayId},
                                 {QStringLiteral("@TimeTableid"), p.period.periodId},
                                 {QStringLiteral("@TTDate"), date.startOfDay()},
                                 {QStringLiteral("@SubjectName"), names.value(4).toString()},
                                 {QStringLiteral("@StaffName"), names.value(0).toString()},
                                 {QStringLiteral("@ClassName"), names.value(2).toString()},
                                 {QStringLiteral("@SectionName"), names.value(3).toString()},
                                 {QStringLiteral("@CurStaffName"), names.value(1).toString()},
                                 {QStringLiteral("@StudyYearid"), session.studyYearId},
                                 {QStringLiteral("@Userid"), session.userId}},
                                session.logStatements);
        }
    });
}

} // namespace vx::timetable
