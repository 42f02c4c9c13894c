/*
 * Builds and fills the widgets that the hostel and activity masters have in common. The family
 * argument picks between two parallel sets of tables, so one function serves both screens. Lists
 * carry the name as text and the row id as item data, which lets a save take either from the
 * ticked items. Lists and grids read the global connection, and the year is passed in by the
 * caller. The setting tab hands back its three inputs, and settingInput later turns their contents
 * into what saveSetting expects.
 */
#include "hostel/MasterParts.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/TickList.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace vx::hostel {

namespace {
constexpr int kRowHeight = 350;

// Every item with a check box, none ticked; the first item current.
void fillChoices(QListWidget* list, const QString& sql, const QVariantList& values = {})
{
    // Column 0 of the query becomes the item text and column 1 its data, so a query passed here
    // must select the name first and the id second.
    fillTickList(list, sql, values, 0, 1);
    if (list->count() > 0)
        list->setCurrentRow(0);
}
} // namespace

// The widgets belong to the page and the page to the tab widget, so the returned struct only
// points at them and must not outlive the tabs.
SettingFields addSettingTab(QTabWidget* tabs, const char* caption, const char* nameBox)
{
    auto* page = new QWidget(tabs);
    SettingFields f;
    f.name = makeEdit(page, nameBox);
    // The same limit saveSetting checks, so a name that fits the box is not refused there for its
    // length.
    f.name->setMaxLength(50);
    f.entryDate = makeDate(page, "dtpSetEntryDate");
    f.lastDate = makeDate(page, "DtpSetLastDate");
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Fees Name"), f.name);
    form->addRow(QStringLiteral("Entry Date"), f.entryDate);
    form->addRow(QStringLiteral("Last Date"), f.lastDate);
    tabs->addTab(page, QString::fromLatin1(caption));
    return f;
}

// The text goes over untrimmed; saveSetting trims it and refuses a blank one.
SettingInput settingInput(Family family, const SettingFields& fields)
{
    return {family, fields.name->text(), fields.entryDate->date(), fields.lastDate->date()};
}

QListWidget* makeChoiceList(QWidget* owner, const char* name)
{
    return named(new QListWidget(owner), name);
}

// The flag affects activities alone; rooms are listed in full either way. An activity whose Active
// is null counts as active: coalesce turns null into '', which differs from 'N', while a bare
// comparison with null would drop the row.
void fillTargets(QListWidget* list, Family family, bool activeOnly)
{
    QString sql = family == Family::Hostel
        ? QStringLiteral("select RoomNo, Roomid from HostelRooms order by Roomid")
        : QStringLiteral("select ActivityFeesName, ActivityFeesid from ActivityFees %1 order by ActivityFeesid")
              .arg(activeOnly ? QStringLiteral("where coalesce(Active, '') <> 'N'") : QString());
    fillChoices(list, sql);
}

void fillSettings(QListWidget* list, Family family, int studyYearId)
{
    const QString sql = family == Family::Hostel
        ? QStringLiteral("select HostelFeesName, HostelFeesSetID from HostelFeesSetting where Studyyearid = ? "
                         "order by HostelFeesSetID")
        : QStringLiteral("select ActivityFeesName, ActivityFeesSetID from ActivityFeesSetting where Studyyearid = ? "
                         "order by ActivityFeesSetID");
    fillChoices(list, sql, {studyYearId});
}

// The left joins keep a period in the list even when its room or activity row is gone. Sorting by
// the id after the name holds the rows of one room together, also where the number is null, as
// grouping with subtotals needs.
void showPeriods(Grid* grid, Family family, int studyYearId)
{
    const QString sql = family == Family::Hostel
        ? QStringLiteral("select r.RoomNo as \"RoomNo\", r.RoomName as \"RoomName\", h.HostelFeesName as \"HostelFeesName\", "
                         "cast(h.EntryDate as date) as \"EntryDate\", cast(h.LastDate as date) as \"LastDate\", "
                         "h.FeesAmount as \"FeesAmount\" "
                         "from HostelFeesPeriod as h left join HostelRooms as r on r.Roomid = h.Roomid "
                         "where h.Studyyearid = ? order by r.RoomNo, h.Roomid, h.EntryDate")
        : QStringLiteral("select a.ActivityFeesName as \"ActivityFeesName\", cast(h.EntryDate as date) as \"Entry Date\", "
                         "cast(h.LastDate as date) as \"Last Date\", h.FeesAmount as \"FeesAmount\" "
                         "from ActivityFeesPeriod as h left join ActivityFees as a on a.ActivityFeesid = h.ActivityFeesid "
                         "where h.Studyyearid = ? order by a.ActivityFeesName, h.ActivityFeesid, h.EntryDate");
    // The grid is emptied before the check below, because a year without periods skips the fill
    // and would otherwise go on showing the rows of the previous list.
    grid->clear();
    grid->setRows(1);
    grid->setCols(1);
    const QString any = family == Family::Hostel
        ? QStringLiteral("select 1 from HostelFeesPeriod where Studyyearid = ? limit 1")
        : QStringLiteral("select 1 from ActivityFeesPeriod where Studyyearid = ? limit 1");
    // The probe selects the constant 1, so a valid value means that at least one period exists for
    // the year.
    if (queryValue(gConn(), any, {studyYearId}).isValid())
        FillGridWithSubTotals(grid, sql, {studyYearId}, 0, 1, {}, kRowHeight, 7000, -1);
}

void showSettings(Grid* grid, Family family, int studyYearId)
{
    const QString sql = family == Family::Hostel
        ? QStringLiteral("select HostelFeesSetID as \"HostelFeesSetID\", HostelFeesName as \"HostelFeesName\", "
                         "cast(EntryDate as date) as \"EntryDate\", cast(LastDate as date) as \"LastDate\", "
                         "Studyyearid as \"Studyyearid\", Userid as \"Userid\", cast(LastUpdate as date) as \"LastUpdate\" "
                         "from HostelFeesSetting where Studyyearid = ? order by HostelFeesSetID")
        : QStringLiteral("select ActivityFeesSetID as \"ActivityFeesSetid\", ActivityFeesName as \"ActivityFeesName\", "
                         "cast(EntryDate as date) as \"Entry Date\", cast(LastDate as date) as \"Last Date\" "
                         "from ActivityFeesSetting where Studyyearid = ? order by EntryDate, ActivityFeesSetID");
    FillGridFromSql(grid, sql, {studyYearId}, kRowHeight, -1, 7000, false);
}

MasterContext sessionMasterContext()
{
    return school::sessionContext();
}

} // namespace vx::hostel
