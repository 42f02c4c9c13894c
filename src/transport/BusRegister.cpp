/*
 * Supplies the SQL and row changes behind the bus enrolment screen. The search, choice and seat
 * queries lead up to join, which hands names to a stored procedure. Both list layouts share one
 * set of key columns and one from clause. A later delete or relieve finds its row again through
 * enrolmentWhere and keyValues, using the student, year, bus, area and join date those key columns
 * carry. Placeholders are positional throughout, so each values list must follow the order of the
 * question marks.
 */
#include "transport/BusRegister.h"

#include "db/Levels.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"

namespace vx::transport {

namespace {

// The list's class and section columns, for the levels in use.
LevelNameColumns listParts(int firstLevelCol)
{
    return levelNameColumns({LevelClass, LevelSection}, QStringLiteral("e"), firstLevelCol);
}

// These columns carry what an EnrolmentKey needs. Master1 is the bus and Master2 the area, the
// same order in which keyValues reads masters 0 and 1; swapping one side alone would make deletes
// and relieves miss their row.
const QString kListKeys = QStringLiteral(
    ", b.StudentNo as \"#key\", b.Studyyearid as \"#Year\", cast(b.DateofJoin as date) as \"#Joined\", "
    "b.Busid as \"#Master1\", b.Areaid as \"#Master2\", sd.StudentName as \"#Name\", am.AreaName as \"#MasterName\" ");

// The inner joins drop an enrolment whose student has no active placement in the same year. Bus
// and area are left joins, so an enrolment still lists, with an empty name, when its master row is
// gone.
const QString kListFrom = QStringLiteral(
    "from BusComer as b "
    "join StudentEduDet as e on e.StudentNo = b.StudentNo and e.Studyyearid = b.Studyyearid "
    "  and ") + activeRow("e") + QStringLiteral(" "
    "join StudentDetail as sd on sd.StudentNo = b.StudentNo "
    "left join BusMaster as bm on bm.Busid = b.Busid "
    "left join AreaMaster as am on am.Areaid = b.Areaid ");

// By class and section when the levels are in use and asked for, else by bus and area.
QString listOrder(bool classOrder, const LevelNameColumns& levels)
{
    // A class order with no level in use would leave nothing to sort by, so it falls back to bus
    // and area.
    return classOrder && !levels.cols.isEmpty()
               ? QStringLiteral(" order by %1, sd.StudentName, b.DateofJoin").arg(levels.order)
               : QStringLiteral(" order by bm.BusName, am.AreaName, sd.StudentName, b.DateofJoin");
}

QString enrolmentWhere()
{
    // The join date is compared as a date, so a time of day stored in DateofJoin does not keep the
    // row from matching.
    return QStringLiteral("StudentNo = ? and Studyyearid = ? and Busid = ? and Areaid = ? "
                          "and cast(DateofJoin as date) = ?");
}

QVariantList keyValues(const school::EnrolmentKey& key)
{
    // The order must match the five placeholders of enrolmentWhere. value() gives a default
    // instead of reading past the end when masters is short.
    return {key.studentNo, key.studyYearId, key.masters.value(0), key.masters.value(1), key.joined};
}

} // namespace

BoundSql BusRegister::masterSearchSql(const QString& prefix) const
{
    // The prefix is escaped before the wildcard is added, so a typed % or _ matches itself. An
    // empty prefix becomes a bare % and offers all active areas.
    return {QStringLiteral("select AreaName as \"AreaName\" from AreaMaster "
                           "where AreaName like ? and ") + activeRow() + QStringLiteral(" order by AreaName, Areaid"),
            {escapeLike(prefix) + QLatin1Char('%')}};
}

QStringList BusRegister::dependentChoices(const QString& area) const
{
    // The area arrives as a name, which several AreaMaster rows may share, hence "in" and not "=".
    QSqlQuery q = execQuery(db(),
                            QStringLiteral("select bm.BusName from BusTravelArea as t join BusMaster as bm on bm.Busid = t.Busid "
                                           "where t.AreaId in (select Areaid from AreaMaster where AreaName = ?) "
                                           "order by bm.BusName, bm.Busid"),
                            {area});
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

// The area is ignored, since seats are counted for the whole bus. With 40 seats and 37 open
// enrolments the result is 3; an overfilled bus gives a negative number. An unknown bus name
// leaves m empty, so both parts are 0 and so is the result.
std::optional<qint64> BusRegister::freePlaces(const QString&, const QString& bus) const
{
    // the bus a join by this name takes (the procedure's pick)
    const QVariant places = queryValue(db(),
        QStringLiteral("with m as (select Busid, BusSeat from BusMaster where BusName = ? order by Busid desc limit 1) "
                       "select coalesce((select BusSeat from m), 0) - (select count(*) from BusComer as c "
                       "  where c.Busid = (select Busid from m) and c.Studyyearid = ? "
                       "    and ") + school::liveRow("c") + QStringLiteral(" and c.CancelDate is null)"),
        {bus, context().studyYearId});
    return places.toLongLong();
}

void BusRegister::join(const school::JoinRequest& request)
{
    runInTransaction(db(), [&] {
        // The procedure takes the bus and area by name; the dependent choice is the bus and the
        // master is the area. SingleTrip is sent as Y or N, and the lists show YES for Y alone.
        callProcedureLogged(db(), QStringLiteral("sp_InsertBusComer"),
                            {{QStringLiteral("BusName"), request.dependent},
                             {QStringLiteral("AreaName"), request.master},
                             {QStringLiteral("StudentNo"), request.studentNo},
                             {QStringLiteral("DateofJoin"), request.joined},
                             {QStringLiteral("SingleTrip"), request.option ? QStringLiteral("Y") : QStringLiteral("N")},
                             {QStringLiteral("StudyYearid"), context().studyYearId},
                             {QStringLiteral("Userid"), context().userId}},
                            context().logStatements);
    });
}

school::EnrolmentListLayout BusRegister::listLayout(bool classOrder, const QString& nameFilter) const
{
    // The select below has seven fixed columns, 0 to 6, so the level columns start at 7. Adding or
    // removing a fixed column means changing this number too.
    const LevelNameColumns parts = listParts(7);
    school::EnrolmentListLayout layout;
    layout.sql.sql = QStringLiteral(
        "select bm.BusName as \"BusName\", am.AreaName as \"AreaName\", b.StudentNo as \"StudentNo\", "
        "  sd.StudentName as \"StudentName\", to_char(b.DateofJoin, 'DD/MM/YYYY') as \"DateofJoin\", "
        "  to_char(b.CancelDate, 'DD/MM/YYYY') as \"DateofRelieve\", "
        "  case when coalesce(b.SingleTrip, '') = 'Y' then 'YES' else '' end as \"Single\"")
                 + parts.select + kListKeys + kListFrom + parts.joins + QStringLiteral(" where b.Studyyearid = ?");
    // The year is bound first because its placeholder comes before the optional name filter.
    layout.sql.values << context().studyYearId;
    if (!nameFilter.isEmpty()) {
        layout.sql.sql += QStringLiteral(" and sd.StudentName like ?");
        layout.sql.values << escapeLike(nameFilter) + QLatin1Char('%');
    }
    layout.sql.sql += listOrder(classOrder, parts);
    // Groups must follow the sort order, or one group would appear in several pieces; 0 and 1 are
    // the bus and area names.
    layout.groupCols = classOrder && !parts.cols.isEmpty() ? parts.cols : QList<int>{0, 1};
    layout.labelCol = 0;
    layout.hiddenCols = {2};
    layout.captions = parts.captions;
    layout.rowHeight = 400;
    layout.fitWidth = 8000;
    return layout;
}

school::EnrolmentListLayout BusRegister::batchLayout(bool classOrder) const
{
    // Seven fixed columns here as well, with Doj in place of the relieve date. The empty Relieve
    // column comes after the level columns, so its index moves with them: with two level columns
    // it is 9.
    const LevelNameColumns parts = listParts(7);
    school::EnrolmentListLayout layout;
    layout.sql.sql = QStringLiteral(
        "select bm.BusName as \"BusName\", am.AreaName as \"AreaName\", b.StudentNo as \"StudentNo\", "
        "  sd.StudentName as \"StudentName\", to_char(b.DateofJoin, 'DD/MM/YYYY') as \"DateofJoin\", "
        "  cast(b.DateofJoin as date) as \"Doj\", "
        "  case when coalesce(b.SingleTrip, '') = 'Y' then 'YES' else '' end as \"Single\"")
                 + parts.select + QStringLiteral(", '' as \"Relieve\"") + kListKeys + kListFrom + parts.joins
                 + QStringLiteral(" where b.Studyyearid = ? and b.CancelDate is null")
                 + listOrder(classOrder, parts);
    layout.sql.values << context().studyYearId;
    // Column 4 is the join date as text; Doj holds the same day as a real date.
    layout.hiddenCols = {4};
    layout.captions = parts.captions;
    layout.rowHeight = 400;
    layout.fitWidth = 14500;
    return layout;
}

int BusRegister::deleteEnrolment(const school::EnrolmentKey& key)
{
    return execute(QStringLiteral("delete from BusComer where ") + enrolmentWhere(), keyValues(key));
}

int BusRegister::markRelieved(const school::EnrolmentKey& key, const QDate& date, const QString& reason)
{
    // Setting CancelDate is what frees the seat in freePlaces and takes the row out of
    // batchLayout. The date and reason are bound ahead of the key because the set clause comes
    // before the where clause.
    return execute(QStringLiteral("update BusComer set Cancel = 'Y', CancelDate = ?, CancelReason = ? where ")
                       + enrolmentWhere(),
                   QVariantList{date, reason} + keyValues(key));
}

} // namespace vx::transport
