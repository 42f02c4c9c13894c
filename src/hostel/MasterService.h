#pragma once
// Saves of the hostel and activity masters: rooms with their accounts, activities with theirs,
// the fee settings of a year and the fee periods written from them. Each save is one
// transaction on the given connection; a refusal is a DbError with the message to show and
// nothing is written (counters included). A text longer than its column is refused naming the
// field ("Room No can hold at most 10 characters").
//
// Room numbers and activity names identify their rows: the periods and enrolments find them by
// it. A number or name another row has (case and trailing blanks ignored) is refused under the
// table lock the creating procedure takes.
#include "school/SessionContext.h"
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace vx::hostel {

inline constexpr const char* kRoomNoExists = "This Room No is Already Exists";
inline constexpr const char* kNameExists = "This Name is Already Exists";
inline constexpr const char* kNothingToSave = "Nothing to save";

// The two families of the subsystem: hostel rooms and activities.
enum class Family { Hostel, Activity };

// Who saves: the session context (the master windows still name it MasterContext).
using MasterContext = school::SessionContext;

struct RoomInput {
    QString roomNo;   // at most 10 characters
    QString roomName; // at most 30; also the name of the room's new account
    qint64 members = 0;
    Money rent;
};

struct SavedRoom {
    qint64 roomId = 0;
    QString accountId;
};

// A new room with a new account in group 20 (the Accountid counter drawn in the transaction).
// Refusals: "Enter Room Name", "Enter Room NO", kRoomNoExists.
SavedRoom saveRoom(QSqlDatabase db, const school::SessionContext& context, const RoomInput& room);

struct ActivityInput {
    qint64 editId = 0;   // the activity loaded by Edit; 0 adds one under the next id
    QString name;        // at most 50
    Money amount;        // the default amount of its periods
    QString accountName; // an existing account of that name (any group), else a new one in group 20
    bool active = true;
};

struct SavedActivity {
    qint64 activityId = 0;
    QString accountId;
};

// Refusals: "Enter Activiry Name", "Enter Account Name", kNameExists.
SavedActivity saveActivity(QSqlDatabase db, const school::SessionContext& context, const ActivityInput& activity);

struct SettingInput {
    Family family = Family::Hostel;
    QString name; // at most 50
    QDate entryDate;
    QDate lastDate;
};

// A fee setting of the working year. Refusals: "Enter Hostel fees Name", "Enter Activiry fees
// setting Name".
void saveSetting(QSqlDatabase db, const school::SessionContext& context, const SettingInput& setting);

struct PeriodsInput {
    Family family = Family::Hostel;
    QStringList targets;      // room numbers or activity names, in list order
    QList<qint64> settingIds; // settings of the working year, in list order
    // Hostel only: an amount above 0 writes this period for every target and ignores the settings.
    Money amount;
    QString name;
    QDate entryDate;
    QDate lastDate;
};

// Writes (or rewrites, keeping its id) the period of each target and entry date, from the typed
// period or from each setting; an amount of 0 makes the procedure take the room's rent or the
// activity's amount. Returns the periods written; none is refused with kNothingToSave.
int savePeriods(QSqlDatabase db, const school::SessionContext& context, const PeriodsInput& periods);

} // namespace vx::hostel
