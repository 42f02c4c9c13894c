#pragma once
// The transport masters (saves take the session: user, working year, statement log): areas with their fares, buses with their income accounts, the areas
// each bus serves, the bus fee periods and the named period sets of the year. Each save is one
// transaction on the main connection and refuses with the window's messages before writing;
// a name longer than its column is refused naming the field ("Area name can hold at most 50
// characters").
#include "db/LookupQueries.h"
#include "db/Sql.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vx::transport {

inline const QString kNothingToSave = QStringLiteral("Nothing to save");

// The field a save's refusal is about, for the window's cursor.
enum class MasterField { None, AreaName, AreaAmount, BusName };

// A refusal (the message to show) naming its field.
class MasterRefusal : public DbError {
public:
    MasterRefusal(const QString& message, MasterField field) : DbError(message), m_field(field) {}
    MasterField field() const { return m_field; }

private:
    MasterField m_field;
};

// The field a refusal names; None for any other failure.
MasterField refusedField(const DbError& error);

struct AreaInput {
    int editId = 0; // 0: a new area
    QString name;
    QString amount; // as typed
    bool active = false;
};

struct AreaRow {
    int id = 0;
    QString name;
    QString amount;
    bool active = false;
};

// The next area number (a proposal: the save takes it again under the lock).
int proposeAreaId(QSqlDatabase db);
// A new area takes the next number under the table's lock; a name another area has (case and
// trailing blanks ignored) is refused for new and edited areas alike. Returns the area's id.
int saveArea(QSqlDatabase db, const school::SessionContext& session, const AreaInput& area);
std::optional<AreaRow> loadArea(QSqlDatabase db, int areaId);
// The fare of one area (Insert on the list).
void updateAreaAmount(QSqlDatabase db, const school::SessionContext& session, int areaId, const QString& amount);

// The bus's eight dates in the order InsuranceDt, FcDate, LifetaxDt, RoadTaxDt, GreenTax,
// Permit, Emission, nextServiceDt; a null date is stored NULL.
using BusDates = std::array<QDate, 8>;

struct BusInput {
    int editId = 0; // 0: a new bus
    QString name;
    QString seats;   // as typed; empty is 0
    QString account; // the income account's name: found, else made in group 20
    BusDates dates;
};

struct BusRow {
    int id = 0;
    QString name;
    qint64 seats = 0;
    QString accountId;
    QString accountName;
    BusDates dates;
};

// The account named, or the number a new one would take (a preview; nothing is drawn).
QString proposeAccountId(QSqlDatabase db, const QString& accountName);
// Returns the account id used.
QString saveBus(QSqlDatabase db, const school::SessionContext& session, const BusInput& bus);
std::optional<BusRow> loadBus(QSqlDatabase db, int busId);

struct PeriodInput {
    QStringList areas; // ticked, in list order
    QStringList buses; // ticked, in list order
    QString name;
    QString amount;    // as typed: above 0 makes periods of every ticked bus and area
    QDate entryDate;
    QDate lastDate;
    QList<qint64> sets; // otherwise: each ticked set for the buses serving each ticked area
};
// Returns the number of periods written; nothing written is refused with kNothingToSave.
int savePeriods(QSqlDatabase db, const school::SessionContext& session, const PeriodInput& input);
// Returns the number of links written; nothing written is refused with kNothingToSave.
int saveTravelAreas(QSqlDatabase db, const school::SessionContext& session, const QString& bus, const QStringList& areas);
void saveFeeSet(QSqlDatabase db, const school::SessionContext& session, const QString& name, const QDate& entryDate, const QDate& lastDate);

// Grid deletes, by key, with the delete right ("Access Denied"). A period that collections or
// concessions name is refused.
void deletePeriod(QSqlDatabase db, const school::SessionContext& session, qint64 busFeesId);
void deleteTravelArea(QSqlDatabase db, const school::SessionContext& session, qint64 busId, qint64 areaId);
void deleteFeeSet(QSqlDatabase db, const school::SessionContext& session, qint64 setId);

// The lists of the five tabs (keyed).
enum class MasterTab { Area = 0, Bus, Period, Travel, FeeSet };
BoundSql masterListSql(const school::SessionContext& session, MasterTab tab);

} // namespace vx::transport
