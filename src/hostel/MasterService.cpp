/*
 * Validates and writes the hostel and activity masters. Each public save trims and checks its
 * texts first, then does its writing inside one transaction, where a thrown DbError undoes what
 * was done so far, a newly created account included. Rooms, activities and periods go through
 * stored procedures, while settings are inserted directly. Settings are the templates for periods:
 * savePeriods reads them back by id and combines them with the chosen targets. The session context
 * supplies the user, the working year and the switch for statement logging.
 */
#include "hostel/MasterService.h"

#include "school/IncomeAccounts.h"
#include "db/Numbering.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/SqlValues.h"
#include "db/TextLengths.h"

namespace vx::hostel {

namespace {

constexpr int kNameLength = 50; // ActivityFeesName, the fee names, AcctName

// Name and dates of one period, whether read from a stored setting or typed in the window, so
// writePeriod need not know which it was.
struct SettingRow {
    QString name;
    QDate entryDate;
    QDate lastDate;
};

// The year is part of the condition, so the id of another year's setting gives nullopt just as an
// unknown id does, and savePeriods passes over it.
std::optional<SettingRow> settingRow(QSqlDatabase db, Family family, qint64 id, int year)
{
    const QString sql = family == Family::Hostel
        ? QStringLiteral("select HostelFeesName, cast(EntryDate as date), cast(LastDate as date) from HostelFeesSetting "
                         "where HostelFeesSetID = ? and Studyyearid = ?")
        : QStringLiteral("select ActivityFeesName, cast(EntryDate as date), cast(LastDate as date) "
                         "from ActivityFeesSetting where ActivityFeesSetID = ? and Studyyearid = ?");
    QSqlQuery q = execQuery(db, sql, {id, year});
    if (!nextRow(q))
        return std::nullopt;
    return SettingRow{q.value(0).toString(), q.value(1).toDate(), q.value(2).toDate()};
}

// Writes one period for one target. The target is passed by its room number or activity name, not
// by id, and the two procedures differ in the names of their first two parameters, so both must be
// picked by family.
void writePeriod(QSqlDatabase db, const school::SessionContext& context, Family family, const QString& target,
                 const SettingRow& period, const Money& amount)
{
    const bool hostel = family == Family::Hostel;
    const QString procedure =
        hostel ? QStringLiteral("sp_InsertHostelFeesPeriod") : QStringLiteral("sp_InsertActivityFeesPeriod");
    callProcedureLogged(db, procedure,
                        {{hostel ? QStringLiteral("RoomNo") : QStringLiteral("ActivityFeesName"), target},
                         {hostel ? QStringLiteral("HostelFeesName") : QStringLiteral("FeesName"), period.name},
                         {QStringLiteral("EntryDate"), period.entryDate},
                         {QStringLiteral("LastDate"), period.lastDate},
                         {QStringLiteral("FeesAmount"), amount.toVariant()},
                         {QStringLiteral("StudyYearid"), context.studyYearId},
                         {QStringLiteral("Userid"), context.userId}},
                        context.logStatements);
}

} // namespace

// The checks that need no database come before the transaction, so a blank or overlong text is
// refused without locking the table. Both texts are stored trimmed.
SavedRoom saveRoom(QSqlDatabase db, const school::SessionContext& context, const RoomInput& room)
{
    const QString no = room.roomNo.trimmed();
    const QString name = room.roomName.trimmed();
    if (name.isEmpty())
        throw DbError(QStringLiteral("Enter Room Name"));
    if (no.isEmpty())
        throw DbError(QStringLiteral("Enter Room NO"));
    checkTextLengths({{QStringLiteral("Room No"), no, 10}, {QStringLiteral("Room Name"), name, 30}});
    SavedRoom saved;
    runInTransaction(db, [&] {
        // The lock has to come before the duplicate check: otherwise two saves could both find the
        // number free and both insert it.
        lockTable(db, QStringLiteral("HostelRooms"));
        if (queryValue(db, QStringLiteral("select 1 from HostelRooms where %1 limit 1").arg(sameName(QStringLiteral("RoomNo"))),
                       {no})
                .isValid())
            throw DbError(QString::fromLatin1(kRoomNoExists));
        // A room gets an account of its own each time, unlike an activity, which may share an
        // existing one.
        saved.accountId = school::newAccount(db, name, context.logStatements);
        callProcedureLogged(db, QStringLiteral("sp_insertHostelRooms"),
                            {{QStringLiteral("RoomNo"), no},
                             {QStringLiteral("RoomName"), name},
                             {QStringLiteral("Members"), room.members},
                             {QStringLiteral("RoomAmount"), room.rent.toVariant()},
                             {QStringLiteral("Acctid"), saved.accountId},
                             {QStringLiteral("Userid"), context.userId}},
                            context.logStatements);
        // Reads the id back as the highest one, which is the new room as long as ids ascend; still
        // inside the transaction, the table lock keeps another save from adding a room in between.
        saved.roomId = queryValue(db, QStringLiteral("select max(Roomid) from HostelRooms")).toLongLong();
    });
    return saved;
}

SavedActivity saveActivity(QSqlDatabase db, const school::SessionContext& context, const ActivityInput& activity)
{
    const QString name = activity.name.trimmed();
    const QString account = activity.accountName.trimmed();
    if (name.isEmpty())
        throw DbError(QStringLiteral("Enter Activiry Name"));
    if (account.isEmpty())
        throw DbError(QStringLiteral("Enter Account Name"));
    checkTextLengths({{QStringLiteral("Activity Fees Name"), name, kNameLength},
                      {QStringLiteral("Account Name"), account, kNameLength}});
    SavedActivity saved;
    runInTransaction(db, [&] {
        lockTable(db, QStringLiteral("ActivityFees"));
        // The row being edited must not count as its own duplicate: with editId 7 each row but 7
        // is compared. For a new activity the bound value is null, and "is distinct from null"
        // holds for every stored id, whereas "<>" would give null and find no duplicate at all.
        if (queryValue(db,
                       QStringLiteral("select 1 from ActivityFees where %1 and ActivityFeesid is distinct from ? limit 1")
                           .arg(sameName(QStringLiteral("ActivityFeesName"))),
                       {name, activity.editId == 0 ? QVariant() : QVariant(activity.editId)})
                .isValid())
            throw DbError(QString::fromLatin1(kNameExists));
        saved.accountId = school::accountForName(db, account, context.logStatements);
        // An empty ActivityFeesid asks the procedure for a new row; an id makes it rewrite that
        // one.
        callProcedureLogged(db, QStringLiteral("sp_insertActivityFees"),
                            {{QStringLiteral("ActivityFeesid"),
                               activity.editId == 0 ? QString() : QString::number(activity.editId)},
                             {QStringLiteral("ActivityFeesName"), name},
                             {QStringLiteral("FeesAmount"), activity.amount.toVariant()},
                             {QStringLiteral("Acctid"), saved.accountId},
                             {QStringLiteral("Active"), yesNo(activity.active)},
                             {QStringLiteral("Userid"), context.userId}},
                            context.logStatements);
        // An edit keeps its id. For a new activity the highest id is read under the table lock, as
        // in saveRoom.
        saved.activityId = activity.editId != 0
            ? activity.editId
            : queryValue(db, QStringLiteral("select max(ActivityFeesid) from ActivityFees")).toLongLong();
    });
    return saved;
}

void saveSetting(QSqlDatabase db, const school::SessionContext& context, const SettingInput& setting)
{
    const bool hostel = setting.family == Family::Hostel;
    const QString name = setting.name.trimmed();
    if (name.isEmpty())
        throw DbError(hostel ? QStringLiteral("Enter Hostel fees Name") : QStringLiteral("Enter Activiry fees setting Name"));
    checkTextLengths({{QStringLiteral("Fees Name"), name, kNameLength}});
    const QString sql = hostel
        ? QStringLiteral("insert into HostelFeesSetting (HostelFeesName, EntryDate, LastDate, Userid, LastUpdate, "
                         "Studyyearid) values (?, ?, ?, ?, ?, ?)")
        : QStringLiteral("insert into ActivityFeesSetting (ActivityFeesName, EntryDate, LastDate, Userid, LastUpdate, "
                         "Studyyearid) values (?, ?, ?, ?, ?, ?)");
    // No table lock and no duplicate check here: a year may hold several settings of the same
    // name, told apart by their ids.
    runInTransaction(db, [&] {
        executeLogged(db, sql,
                      {name, setting.entryDate, setting.lastDate, context.userId, QDate::currentDate(),
                       context.studyYearId},
                      context.logStatements);
    });
}

// There are two routes. With a typed amount, 3 rooms at 500 give 3 periods and the settings are
// not read. Otherwise each setting is combined with each target, so 3 rooms and 2 settings give 6.
// Activities take the second route whatever amount is passed, and so does a hostel amount of zero.
int savePeriods(QSqlDatabase db, const school::SessionContext& context, const PeriodsInput& periods)
{
    const bool typed = periods.family == Family::Hostel && periods.amount > Money();
    if (typed)
        checkTextLengths({{QStringLiteral("Fees Name"), periods.name.trimmed(), kNameLength}});
    int written = 0;
    runInTransaction(db, [&] {
        if (typed) {
            const SettingRow period{periods.name.trimmed(), periods.entryDate, periods.lastDate};
            for (const QString& target : periods.targets) {
                writePeriod(db, context, periods.family, target, period, periods.amount);
                ++written;
            }
        } else if (!periods.targets.isEmpty()) {
            for (qint64 id : periods.settingIds) {
                const std::optional<SettingRow> setting = settingRow(db, periods.family, id, context.studyYearId);
                // A setting that is no longer there is skipped rather than failing the whole save;
                // the others are still written.
                if (!setting)
                    continue;
                for (const QString& target : periods.targets) {
                    writePeriod(db, context, periods.family, target, *setting, Money());
                    ++written;
                }
            }
        }
        // Catches an empty target list, no chosen settings and settings that were all skipped with
        // a single test, since each of them leaves the count at 0.
        if (written == 0)
            throw DbError(QString::fromLatin1(kNothingToSave));
    });
    return written;
}

} // namespace vx::hostel
