/*
 * Builds and runs the hostel master form: a page of rooms, a page of fee periods and the settings
 * page that the base class supplies. The constructor lays out the first two pages and hands them
 * to buildTabs, while the overrides tell the base what to list, clear, refresh and save. Saving
 * reads the boxes of the chosen tab into an input struct and passes it with the session's context
 * to saveRoom, savePeriods or saveSetting. Input that is refused leaves as a DbError before the
 * database call it was meant for.
 */
#include "hostel/frmHostelMaster.h"

#include "accounts/LiveRows.h"
#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "school/IncomeAccounts.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/TickList.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <climits>

namespace vx::hostel {

namespace {

// Reads a whole number from a box. An empty or blank box counts as 0, text that parseTypedQuantity
// cannot read is refused, and so is a number above INT_MAX: 2147483647 passes the range check,
// 2147483648 does not.
qint64 typedCount(const QLineEdit* box)
{
    const QString text = box->text().trimmed();
    const std::optional<qint64> n = text.isEmpty() ? std::optional<qint64>(0) : parseTypedQuantity(text);
    if (!n || *n > INT_MAX)
        throw DbError(QStringLiteral("Invalid Amount"));
    return *n;
}

} // namespace

frmHostelMaster::frmHostelMaster(QWidget* parent)
    : FamilyMaster(parent, "frmHostelMaster", "Hostel Details", "SSTHostel", Family::Hostel)
{
    // The tab strip comes from the base class; SSTHostel is a second pointer to it and serves as
    // the parent of both pages built below.
    SSTHostel = tabStrip();

    auto* rooms = new QWidget(SSTHostel);
    txtRoomID = makeEdit(rooms, "txtRoomID");
    txtRoomID->setReadOnly(true);
    txtRoomID->setFocusPolicy(Qt::NoFocus); // shown only
    txtRoomNo = makeEdit(rooms, "txtRoomNo");
    txtRoomNo->setMaxLength(10);
    txtRoomName = makeEdit(rooms, "txtRoomName");
    txtRoomName->setMaxLength(30);
    txtRoomAmount = makeEdit(rooms, "txtRoomAmount");
    txtMembers = makeEdit(rooms, "txtMembers");
    txtHostelAcctid = makeEdit(rooms, "txtHostelAcctid");
    txtHostelAcctid->setReadOnly(true);
    txtHostelAcctid->setFocusPolicy(Qt::NoFocus); // shown only
    auto* roomForm = new QFormLayout(rooms);
    roomForm->addRow(QStringLiteral("Room ID"), txtRoomID);
    roomForm->addRow(QStringLiteral("Room No"), txtRoomNo);
    roomForm->addRow(QStringLiteral("Room Name"), txtRoomName);
    roomForm->addRow(QStringLiteral("Room Rent"), txtRoomAmount);
    roomForm->addRow(QStringLiteral("No of Members"), txtMembers);
    roomForm->addRow(QStringLiteral("Account ID"), txtHostelAcctid);

    auto* periods = new QWidget(SSTHostel);
    lstRoomNo = makeChoiceList(periods, "lstRoomNo");
    lstHostelFeesSetting = makeChoiceList(periods, "lstHostelFeesSetting");
    txtHostelFeesname = makeEdit(periods, "txtHostelFeesname");
    txtHostelFeesname->setMaxLength(50);
    dtpEntryDate = makeDate(periods, "dtpEntryDate");
    dtpLastDate = makeDate(periods, "dtpLastDate");
    txtFeesAmt = makeEdit(periods, "txtFeesAmt");
    auto* periodGrid = new QGridLayout(periods);
    periodGrid->addWidget(new QLabel(QStringLiteral("Room No"), periods), 0, 0);
    periodGrid->addWidget(new QLabel(QStringLiteral("Hostel Fees Setting"), periods), 0, 1);
    periodGrid->addWidget(lstRoomNo, 1, 0);
    periodGrid->addWidget(lstHostelFeesSetting, 1, 1);
    auto* typed = new QHBoxLayout;
    typed->addWidget(new QLabel(QStringLiteral("Fees Name"), periods));
    typed->addWidget(txtHostelFeesname, 1);
    periodGrid->addLayout(typed, 2, 0, 1, 2);
    auto* dates = new QHBoxLayout;
    // The fields are listed in the order they appear from left to right. The pointers are copied
    // here, so the three widgets must have been made before this table.
    const std::pair<const char*, QWidget*> dateFields[] = {
        {"Entry Date", dtpEntryDate}, {"Last Date", dtpLastDate}, {"Fees", txtFeesAmt}};
    for (const auto& [caption, field] : dateFields) {
        dates->addWidget(new QLabel(QString::fromLatin1(caption), periods));
        dates->addWidget(field);
    }
    dates->addStretch();
    periodGrid->addLayout(dates, 3, 0, 1, 2);
    buildTabs(rooms, "Hostel Room Details", periods, "Hostel Fees Detail", "Hostel Fees Setting",
              "txtHostelSetName",
              {{MasterButton::Save, "Save"},
               {MasterButton::Cancel, "&Cancel"},
               {MasterButton::Print, "&Print"},
               {MasterButton::Excel, "&Excel"},
               {MasterButton::Exit, "E&xit"}});
    // Stays at the end of the constructor, because the list copies the pointers as they stand now
    // and the pages must be complete. The first two are the last editable fields of their pages.
    // Called from this constructor's body, any virtual method it uses already resolves to this
    // class's override, which would not hold inside the base constructor.
    finishTabbedLoad({txtMembers, txtFeesAmt, setting.lastDate}, {820, 640});
}

QWidget* frmHostelMaster::tabField(int tab) const
{
    // The cast gives the conditional a common type, since a line edit and a list widget pointer do
    // not convert to each other. The settings tab gets null.
    return tab == TabRooms ? static_cast<QWidget*>(txtRoomNo) : tab == TabPeriods ? lstRoomNo : nullptr;
}

void frmHostelMaster::tabChosen(int tab)
{
    // Filled again on each visit, not only in ClearForm, so that the list can pick up a room saved
    // on the first tab in the meantime.
    if (tab == TabPeriods)
        fillTargets(lstRoomNo, Family::Hostel, false);
}

void frmHostelMaster::ClearForm()
{
    // Clearing comes first because it works on the whole form; run later, it could wipe the
    // proposed ids and dates set below.
    ClearFormControls(this);
    // Only a preview of the next room number: saveTab does not pass this box to saveRoom.
    txtRoomID->setText(QString::number(GetMaxId(gConn(), QStringLiteral("HostelRooms"), QStringLiteral("Roomid"))));
    txtHostelAcctid->setText(school::nextAccountId(gConn()));
    fillTargets(lstRoomNo, Family::Hostel, false);
    fillSettings(lstHostelFeesSetting, Family::Hostel, gStudyYearId.toInt());
    for (QDateEdit* d : {dtpEntryDate, dtpLastDate, setting.entryDate, setting.lastDate})
        d->setDate(QDate::currentDate());
    ViewGrid();
}

QString frmHostelMaster::masterListSql() const
{
    // Roomid is selected twice, once under the alias #key and once under its own name. The quotes
    // keep the aliases' letter case, which PostgreSQL would otherwise fold to lower case.
    return QStringLiteral("select Roomid as \"#key\", Roomid as \"Roomid\", RoomNo as \"RoomNo\", RoomName as \"RoomName\", "
                          "Members as \"Members\", RoomAmount as \"RoomAmount\", Acctid as \"Acctid\", Userid as \"Userid\", "
                          "LastUpdate as \"LastUpdate\" from HostelRooms order by Roomid");
}

void frmHostelMaster::saveTab(int tab)
{
    const MasterContext context = sessionMasterContext();
    switch (tab) {
    case TabRooms: {
        // Trimming serves the test only: a name of blanks is refused, but an accepted text goes to
        // saveRoom as typed.
        if (txtRoomName->text().trimmed().isEmpty())
            throw DbError(QStringLiteral("Enter Room Name"));
        if (txtRoomNo->text().trimmed().isEmpty())
            throw DbError(QStringLiteral("Enter Room NO"));
        // The values are positional: number, name, members, rent. A braced list is evaluated from
        // left to right, so a bad member count is reported before a bad rent, and either one stops
        // the save before saveRoom runs.
        RoomInput room{txtRoomNo->text(), txtRoomName->text(), typedCount(txtMembers), accounts::typedStoredAmount(txtRoomAmount->text())};
        const SavedRoom saved = saveRoom(gConn(), context, room);
        // Shows the account id the save returned, which replaces the one ClearForm had proposed.
        txtHostelAcctid->setText(saved.accountId);
        break;
    }
    case TabPeriods: {
        PeriodsInput p;
        p.family = Family::Hostel;
        // Rooms are passed by their list text, settings by their id.
        p.targets = tickedTexts(lstRoomNo);
        p.settingIds = tickedIds(lstHostelFeesSetting);
        p.amount = accounts::typedStoredAmount(txtFeesAmt->text());
        p.name = txtHostelFeesname->text();
        p.entryDate = dtpEntryDate->date();
        p.lastDate = dtpLastDate->date();
        savePeriods(gConn(), context, p);
        break;
    }
    // Every tab number other than the two above lands here, which for this form means the settings
    // tab.
    default: saveSetting(gConn(), context, settingInput(Family::Hostel, setting)); break;
    }
}

} // namespace vx::hostel
