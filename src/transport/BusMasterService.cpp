/*
 * Checks and stores the transport masters, and reads them back for editing and for the tab lists.
 * A save checks the typed input first and then writes inside one runInTransaction call, so a
 * refusal thrown halfway does not leave part of the work behind. New areas, buses, travel links
 * and periods go through stored procedures by way of callLogged, while the other writes are plain
 * statements through executeLogged. The session supplies the user, the working year and the log
 * flag. Building periods from sets reads BusFeesSetting and BusTravelArea, so fee sets and travel
 * links have to be stored before it.
 */
#include "transport/BusMasterService.h"
#include "school/IncomeAccounts.h"

#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Rights.h"
#include "db/Sql.h"
#include "db/SqlValues.h"
#include "db/TextLengths.h"
#include "school/SessionContext.h"

namespace vx::transport {

namespace {

const QString kAreaAmount = QStringLiteral("Please Enter the Area Amount");
constexpr int kNameLength = 50; // AreaName, BusName, BusFeesName, AcctName

// A fare: a plain number, a minus allowed, at most two decimals and eight whole digits, not 0.
std::optional<Money> typedFare(const QString& text)
{
    const std::optional<TypedNumber> n = parseTypedNumber(text);
    // The limits count digits, not value: 12345678.50 passes, while 123456789 and 10.255 are
    // refused.
    if (!n || n->fraction.size() > 2 || n->whole.size() > 8)
        return std::nullopt;
    const Money fare = Money::fromText(n->text());
    if (fare.isZero())
        return std::nullopt;
    return fare;
}

// Takes args by value because the user id is appended here; callers list only the procedure's own
// parameters and must not add the user themselves.
void callLogged(QSqlDatabase db, const school::SessionContext& session, const QString& name, QList<ProcArg> args)
{
    args << ProcArg{QStringLiteral("@Userid"), QString::number(session.userId)};
    callProcedureLogged(db, name, args, session.logStatements);
}

// Column i belongs to bus.dates[i] in the update of saveBus, and loadBus selects its dates in the
// same order. Moving an entry here alone would store dates under the wrong column without any
// error.
const char* const kBusDateColumns[] = {"InsuranceDt", "FcDate",    "LifetaxDt", "RoadTaxDt",
                                       "GreenTax",    "Permit",    "Emission",  "nextServiceDt"};

} // namespace

MasterField refusedField(const DbError& error)
{
    // The pointer form of dynamic_cast yields null for a plain DbError instead of throwing, so
    // every other failure falls through to None.
    const auto* refusal = dynamic_cast<const MasterRefusal*>(&error);
    return refusal ? refusal->field() : MasterField::None;
}

int proposeAreaId(QSqlDatabase db)
{
    return GetMaxId(db, QStringLiteral("AreaMaster"), QStringLiteral("Areaid"));
}

// Edits and inserts share one procedure call; they differ only in whether the id is given or
// drawn. The input is checked before the transaction starts, so a refused name or fare never takes
// the table lock.
int saveArea(QSqlDatabase db, const school::SessionContext& session, const AreaInput& area)
{
    const QString name = area.name.trimmed();
    if (name.isEmpty())
        throw MasterRefusal(QStringLiteral("Please Enter the Area Name"), MasterField::AreaName);
    checkTextLengths({{QStringLiteral("Area name"), name, kNameLength}});
    const std::optional<Money> fare = typedFare(area.amount);
    if (!fare)
        throw MasterRefusal(kAreaAmount, MasterField::AreaAmount);
    int id = area.editId;
    runInTransaction(db, [&] {
        // the procedure's own lock: two workstations take their numbers one after the other
        lockTable(db, QStringLiteral("AreaMaster"));
        // The lock is already held here, so the name cannot be taken between this test and the
        // write. An edit of area 7 passes over row 7 and may keep its own name. A new area binds a
        // typed NULL, and since every real Areaid is distinct from NULL, all rows are compared.
        if (queryValue(db,
                       QStringLiteral("select 1 from AreaMaster where %1 and Areaid is distinct from ? limit 1")
                           .arg(sameName(QStringLiteral("AreaName"))),
                       {name, area.editId == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(area.editId)})
                .isValid())
            throw DbError(QStringLiteral("Already This Area is Entered"));
        // Drawn only after the duplicate test and under the lock. The number shown earlier by
        // proposeAreaId may have been used by another workstation in the meantime, which is why
        // the caller must use the returned id.
        if (id == 0)
            id = nextNumber(db, QStringLiteral("AreaMaster"), QStringLiteral("Areaid"));
        callLogged(db, session, QStringLiteral("sp_insertAreaMaster"),
                   {{QStringLiteral("Areaid"), id},
                    {QStringLiteral("AreaName"), name},
                    {QStringLiteral("AreaAmount"), fare->toVariant()},
                    {QStringLiteral("Active"), area.active ? QStringLiteral("Y") : QStringLiteral("N")}});
    });
    return id;
}

std::optional<AreaRow> loadArea(QSqlDatabase db, int areaId)
{
    // The amount travels as text and through Money, so it is not rounded by a floating point value
    // on the way. An Active that is NULL reads as not active.
    QSqlQuery q = execQuery(db, QStringLiteral("select Areaid, coalesce(AreaName, ''), cast(AreaAmount as text), "
                                          "coalesce(Active, '') = 'Y' from AreaMaster where Areaid = ? limit 1"),
                           {areaId});
    if (!nextRow(q))
        return std::nullopt;
    return AreaRow{q.value(0).toInt(), q.value(1).toString(), Money::fromText(q.value(2).toString()).toString(),
                   q.value(3).toBool()};
}

void updateAreaAmount(QSqlDatabase db, const school::SessionContext& session, int areaId, const QString& amount)
{
    // Same rule as in saveArea, so a fare that could not be entered there cannot be set from the
    // list either.
    const std::optional<Money> fare = typedFare(amount);
    if (!fare)
        throw MasterRefusal(kAreaAmount, MasterField::AreaAmount);
    runInTransaction(db, [&] {
        executeLogged(db, QStringLiteral("update AreaMaster set AreaAmount = ? where Areaid = ?"), {fare->toVariant(), areaId}, session.logStatements);
    });
}

QString proposeAccountId(QSqlDatabase db, const QString& accountName)
{
    return school::proposedAccountId(db, accountName);
}

// The account is resolved before the bus is written because both the insert and the update store
// its id. An editId of 0 chooses the procedure, any other value the update statement.
QString saveBus(QSqlDatabase db, const school::SessionContext& session, const BusInput& bus)
{
    const QString name = bus.name.trimmed();
    const QString account = bus.account.trimmed();
    if (name.isEmpty())
        throw DbError(QStringLiteral("Please Enter Bus Name"));
    if (account.isEmpty())
        throw DbError(QStringLiteral("Enter Account Name"));
    checkTextLengths({{QStringLiteral("Bus Name"), name, kNameLength}, {QStringLiteral("Account Name"), account, kNameLength}});
    qint64 seats = 0;
    // Blank seats skip the parser and stay 0; anything typed must parse and be at most 100000.
    if (!bus.seats.trimmed().isEmpty()) {
        const std::optional<qint64> typed = parseTypedQuantity(bus.seats);
        if (!typed || *typed > 100000)
            throw DbError(QStringLiteral("Invalid Amount"));
        seats = *typed;
    }
    QString accountId;
    runInTransaction(db, [&] {
        // Runs inside the transaction so that an account made here for a new name is undone if the
        // bus write after it fails.
        accountId = school::accountForName(db, account, session.logStatements);
        if (bus.editId == 0) {
            QList<ProcArg> args{{QStringLiteral("BusName"), name},
                                {QStringLiteral("BusSeat"), seats},
                                {QStringLiteral("Acctid"), accountId}};
            // The procedure's parameter names differ in case from the table columns (LifeTaxDt,
            // NextServiceDt), hence a second list. Its order must still follow bus.dates.
            const char* const params[] = {"InsuranceDt", "FcDate",  "LifeTaxDt", "RoadTaxDt",
                                          "GreenTax",    "Permit",  "Emission",  "NextServiceDt"};
            for (int i = 0; i < 8; ++i)
                args << ProcArg{QLatin1String(params[i]), dateOrNull(bus.dates[i])};
            callLogged(db, session, QStringLiteral("sp_insertBusMaster"), args);
            // Leaves only the lambda: the transaction then completes and saveBus still returns
            // accountId.
            return;
        }
        // Placeholders and values grow in step: name, seats, account, the eight dates, and last
        // the bus id for the where clause. Only column names from the fixed array are put into the
        // text; typed values are bound.
        QString set = QStringLiteral("BusName = ?, BusSeat = ?, Acctid = ?");
        QVariantList values{name, seats, accountId};
        for (int i = 0; i < 8; ++i) {
            set += QStringLiteral(", %1 = ?").arg(QLatin1String(kBusDateColumns[i]));
            values << dateOrNull(bus.dates[i]);
        }
        values << bus.editId;
        // An update that matches no row is no error in SQL, so a bus deleted meanwhile is detected
        // here. The throw also undoes an account created above.
        if (queryValue(db, QStringLiteral("select 1 from BusMaster where Busid = ?"), {bus.editId}).isNull())
            throw DbError(kNothingToSave);
        executeLogged(db, QStringLiteral("update BusMaster set ") + set + QStringLiteral(" where Busid = ?"), values, session.logStatements);
    });
    return accountId;
}

std::optional<BusRow> loadBus(QSqlDatabase db, int busId)
{
    // The account name comes from a subquery limited to one row, so accounts sharing an id cannot
    // multiply the bus, and a bus without an account still loads with an empty name. The dates
    // fill columns 5 to 12, which the loop below relies on.
    QSqlQuery q = execQuery(db, 
        QStringLiteral("select b.Busid, coalesce(b.BusName, ''), coalesce(b.BusSeat, 0), coalesce(b.Acctid, ''), "
                       "  coalesce((select AcctName from AccountMaster where Acctid = b.Acctid order by AcctName limit 1), ''), "
                       "  cast(b.InsuranceDt as date), cast(b.FcDate as date), cast(b.LifetaxDt as date), "
                       "  cast(b.RoadTaxDt as date), cast(b.GreenTax as date), cast(b.Permit as date), "
                       "  cast(b.Emission as date), cast(b.nextServiceDt as date) "
                       "from BusMaster as b where b.Busid = ? limit 1"),
        {busId});
    if (!nextRow(q))
        return std::nullopt;
    BusRow r;
    r.id = q.value(0).toInt();
    r.name = q.value(1).toString();
    r.seats = q.value(2).toLongLong();
    r.accountId = q.value(3).toString();
    r.accountName = q.value(4).toString();
    for (int i = 0; i < 8; ++i)
        r.dates[i] = q.value(5 + i).toDate();
    return r;
}

// Works in one of two ways. An amount above zero writes input.name and the typed dates for each
// pair of ticked area and bus; a blank or zero amount takes names and dates from the ticked sets
// and ignores input.buses.
int savePeriods(QSqlDatabase db, const school::SessionContext& session, const PeriodInput& input)
{
    std::optional<Money> amount;
    if (!input.amount.trimmed().isEmpty()) {
        amount = parseTypedMoney(input.amount);
        if (!amount)
            throw DbError(QStringLiteral("Invalid Amount"));
        // The typed name is used only with an amount above zero, so its length matters only then.
        if (*amount > Money())
            checkTextLengths({{QStringLiteral("Fees Name"), input.name, kNameLength}});
    }
    int written = 0;
    const int year = session.studyYearId;
    auto period = [&](const QString& bus, const QString& area, const QString& name, const QVariant& entry,
                      const QVariant& last, const Money& fare) {
        // Bus and area are passed by name, not id; the period always belongs to the session's
        // working year.
        callLogged(db, session, QStringLiteral("sp_InsertBusFeesPeriod"),
                   {{QStringLiteral("BusName"), bus},
                    {QStringLiteral("AreaName"), area},
                    {QStringLiteral("BusFeesName"), name},
                    {QStringLiteral("EntryDate"), entry},
                    {QStringLiteral("LastDate"), last},
                    {QStringLiteral("FeesAmount"), fare.toVariant()},
                    {QStringLiteral("StudyYearid"), year}});
        // Counts procedure calls, which is the number savePeriods returns and tests for zero.
        ++written;
    };
    runInTransaction(db, [&] {
        written = 0;
        if (amount && *amount > Money()) {
            // Two areas and three buses give six periods. With either list empty nothing is
            // called, and the test below refuses.
            for (const QString& area : input.areas)
                for (const QString& bus : input.buses)
                    period(bus, area, input.name, input.entryDate, input.lastDate, *amount);
            if (written == 0)
                throw DbError(kNothingToSave);
            return;
        }
        for (qint64 set : input.sets) {
            QSqlQuery s = execQuery(db, QStringLiteral("select BusFeesName, EntryDate, LastDate from BusFeesSetting "
                                                  "where BusFeesSetID = ?"),
                                   {set});
            // A ticked set that no longer exists is passed over; the remaining sets still produce
            // periods.
            if (!nextRow(s))
                continue;
            const QString name = s.value(0).toString();
            const QVariant entry = s.value(1);
            const QVariant last = s.value(2);
            for (const QString& area : input.areas) {
                // the buses serving the area (one area row of that name), a bus without a row skipped
                QSqlQuery b = execQuery(db, 
                    QStringLiteral("select bm.BusName from BusTravelArea as t join BusMaster as bm on bm.Busid = t.Busid "
                                   "where t.AreaId = (select Areaid from AreaMaster where AreaName = ? "
                                   "  order by Areaid desc limit 1) and coalesce(bm.BusName, '') <> '' "
                                   "order by bm.Busid"),
                    {area});
                // The names are read to the end before the first procedure call, so the writes do
                // not run while this query is still being fetched.
                QStringList buses;
                while (nextRow(b))
                    buses << b.value(0).toString();
                // Periods made from a set are sent with a zero fare, as a set holds only a name
                // and dates. One set and one area served by two buses give two periods.
                for (const QString& bus : buses)
                    period(bus, area, name, entry, last, Money());
            }
        }
        // Reached with zero when no set was ticked or found, no area was ticked, or none of the
        // areas has a named bus serving it.
        if (written == 0)
            throw DbError(kNothingToSave);
    });
    return written;
}

int saveTravelAreas(QSqlDatabase db, const school::SessionContext& session, const QString& bus, const QStringList& areas)
{
    if (bus.trimmed().isEmpty())
        throw MasterRefusal(QStringLiteral("Please Select the Bus Name"), MasterField::BusName);
    if (areas.isEmpty())
        throw DbError(kNothingToSave);
    // One transaction covers all areas, so a failure on the third also drops the first two. That
    // is why the size of the list can be returned as the count.
    runInTransaction(db, [&] {
        for (const QString& area : areas)
            callLogged(db, session, QStringLiteral("sp_InsertBusTravelArea"),
                       {{QStringLiteral("BusName"), bus.trimmed()}, {QStringLiteral("AreaName"), area}});
    });
    return int(areas.size());
}

void saveFeeSet(QSqlDatabase db, const school::SessionContext& session, const QString& name, const QDate& entryDate, const QDate& lastDate)
{
    if (name.trimmed().isEmpty())
        throw DbError(QStringLiteral(" Enter the Bus fees Set Name "));
    checkTextLengths({{QStringLiteral("Fees Name"), name.trimmed(), kNameLength}});
    runInTransaction(db, [&] {
        // Stored under the session's working year, the same year by which the FeeSet list filters,
        // so a set appears only in the year it was made in.
        executeLogged(db, QStringLiteral("insert into BusFeesSetting (BusFeesName, EntryDate, LastDate, Studyyearid, Userid, "
                                  "LastUpdate) values (?, ?, ?, ?, ?, current_date)"),
                   {name.trimmed(), entryDate, lastDate, session.studyYearId, session.userId}, session.logStatements);
    });
}

void deletePeriod(QSqlDatabase db, const school::SessionContext& session, qint64 busFeesId)
{
    requireDeleteRight();
    runInTransaction(db, [&] {
        // Locks the period row before looking for references, so another transaction that wants to
        // lock or change that row waits until this one ends.
        execQuery(db, QStringLiteral("select 1 from BusFeesPeriod where BusFeesid = ? for update"), {busFeesId});
        // One collection or one concession is enough to refuse; the id is bound twice, once for
        // each table.
        if (queryValue(db,
                       QStringLiteral("select 1 where exists (select 1 from BusFeesCollection where BusFeesid = ?) "
                                      "or exists (select 1 from BusFeesConcession where BusFeesid = ?)"),
                       {busFeesId, busFeesId})
                .isValid())
            throw DbError(QStringLiteral("This Period has Collections or Concessions"));
        executeLogged(db, QStringLiteral("delete from BusFeesPeriod where BusFeesid = ?"), {busFeesId}, session.logStatements);
    });
}

void deleteTravelArea(QSqlDatabase db, const school::SessionContext& session, qint64 busId, qint64 areaId)
{
    requireDeleteRight();
    runInTransaction(db, [&] {
        // A link is identified by the pair. With the bus id alone, every area of that bus would be
        // removed.
        executeLogged(db, QStringLiteral("delete from BusTravelArea where Busid = ? and AreaId = ?"), {busId, areaId}, session.logStatements);
    });
}

void deleteFeeSet(QSqlDatabase db, const school::SessionContext& session, qint64 setId)
{
    requireDeleteRight();
    runInTransaction(db, [&] {
        executeLogged(db, QStringLiteral("delete from BusFeesSetting where BusFeesSetID = ?"), {setId}, session.logStatements);
    });
}

// In every list the first column, #key, carries the id that the deletes and loads take. Travel
// rows need #Area as well, since their key is a pair. Period and FeeSet bind the working year; the
// other three show all rows.
BoundSql masterListSql(const school::SessionContext& session, MasterTab tab)
{
    switch (tab) {
    case MasterTab::Area:
        return {QStringLiteral("select Areaid as \"#key\", Areaid as \"Areaid\", AreaName as \"AreaName\", "
                               "AreaAmount as \"AreaAmount\", case when Active = 'Y' then 'YES' else 'NO' end as \"Active\" "
                               "from AreaMaster order by Areaid, AreaName"),
                {}};
    case MasterTab::Bus:
        return {QStringLiteral("select Busid as \"#key\", Busid as \"Busid\", BusName as \"BusName\", BusSeat as \"BusSeat\", "
                               "to_char(FcDate, 'DD/MM/YYYY') as \"FCDate\", to_char(InsuranceDt, 'DD/MM/YYYY') as \"Insurance\", "
                               "to_char(LifetaxDt, 'DD/MM/YYYY') as \"LifeTax\", to_char(RoadTaxDt, 'DD/MM/YYYY') as \"RoadTax\", "
                               "to_char(nextServiceDt, 'DD/MM/YYYY') as \"Service\" from BusMaster order by Busid"),
                {}};
    case MasterTab::Period:
        // Left joins keep a period in the list, with an empty name, when its bus or area row is
        // gone, so it can still be selected and deleted.
        return {QStringLiteral("select p.BusFeesid as \"#key\", p.BusFeesid as \"BusFeesid\", b.BusName as \"BusName\", "
                               "a.AreaName as \"AreaName\", to_char(p.EntryDate, 'DD/MM/YYYY') as \"Entry Date\", "
                               "to_char(p.LastDate, 'DD/MM/YYYY') as \"Last Date\", p.FeesAmount as \"FeesAmount\" "
                               "from BusFeesPeriod as p left join BusMaster as b on b.Busid = p.Busid "
                               "left join AreaMaster as a on a.Areaid = p.Areaid where p.Studyyearid = ? "
                               "order by b.BusName, p.EntryDate, a.AreaName, p.BusFeesid"),
                {session.studyYearId}};
    case MasterTab::Travel:
        return {QStringLiteral("select t.Busid as \"#key\", t.AreaId as \"#Area\", b.BusName as \"BusName\", "
                               "a.AreaName as \"AreaName\" from BusTravelArea as t "
                               "left join BusMaster as b on b.Busid = t.Busid left join AreaMaster as a on a.Areaid = t.AreaId "
                               "order by b.BusName, a.AreaName"),
                {}};
    case MasterTab::FeeSet:
        return {QStringLiteral("select BusFeesSetID as \"#key\", BusFeesSetID as \"BusFeesSetID\", BusFeesName as \"BusFeesName\", "
                               "to_char(EntryDate, 'DD/MM/YYYY') as \"EntryDate\", to_char(LastDate, 'DD/MM/YYYY') as \"LastDate\" "
                               "from BusFeesSetting where Studyyearid = ? order by BusFeesSetID"),
                {session.studyYearId}};
    }
    // Reached only by a value outside the enum; the caller then gets an empty statement.
    return {};
}

} // namespace vx::transport
