// The transport masters: area numbers under two workstations, area names and fares as a table,
// bus accounts and dates, periods typed and from sets, guarded deletes, and the window's road.
#include "TransportFixture.h"
#include "db/QueryRows.h"
#include "shell/ShellTestSupport.h"
#include "transport/BusMasterService.h"
#include "transport/frmBusMaster.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/Messages.h"
#include "ui/KeyInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include "db/Connection.h"
#include "school/SessionContext.h"

using namespace vx;
using namespace vx::test;
using namespace vx::transport;

namespace {

using BusMasterTest = TransportFixture;

// Areas 1 to 3 exist beforehand. The other workstation takes number 4 while this one is saving, so
// this save must number itself after that insert and get 5; a number worked out too early would
// collide with theirs.
TEST_F(BusMasterTest, TwoWorkstationsAddingAreasKeepBoth)
{
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            shelltest::insertNextUnderLock(db, QStringLiteral("AreaMaster"), QStringLiteral("Areaid"),
                                           QStringLiteral("insert into AreaMaster (Areaid, AreaName, AreaAmount, Active) "
                                                          "values (?, 'Theirs', 300, 'Y')"));
        },
        [] { EXPECT_EQ(saveArea(gConn(), school::sessionContext(), {0, QStringLiteral("Mine"), QStringLiteral("400"), true}), 5); });
    // The text carries the other side's error, if it had one, and must be empty before the rows
    // mean anything.
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
    EXPECT_EQ(firstColumn(QStringLiteral("select Areaid || '|' || AreaName from AreaMaster where Areaid > 3 order by 1")),
              (QStringList{"4|Theirs", "5|Mine"}));
}

// The cases run in order against the same table, and an empty refusal means the save went through.
// The listing at the end then proves two things: accepted names are stored without their outer
// blanks, and the refused saves left no row and used no number, since East gets 4.
TEST_F(BusMasterTest, AreaNamesAndFares)
{
    struct Case {
        int editId;
        const char* name;
        const char* amount;
        const char* refusal;
    } cases[] = {
        {0, " north  ", "500", "Already This Area is Entered"}, // case and blanks ignored, inactive areas too
        {0, "old town", "500", "Already This Area is Entered"},
        {2, "NORTH", "500", "Already This Area is Entered"},    // an edit takes no other area's name
        {0, "  ", "500", "Please Enter the Area Name"},
        {0, "East", "abc", "Please Enter the Area Amount"},
        {0, "East", "0", "Please Enter the Area Amount"},
        {0, "East", "12.345", "Please Enter the Area Amount"},
        {1, "North ", "550", ""},                               // its own name
        {0, " East ", "-25.50", ""},                            // a negative fare is taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalOf([&] { saveArea(gConn(), school::sessionContext(), {c.editId, QLatin1String(c.name), QLatin1String(c.amount), true}); }),
                  QLatin1String(c.refusal));
    }
    EXPECT_EQ(firstColumn(QStringLiteral("select Areaid || '|' || AreaName || '|' || AreaAmount || '|' || Active "
                                  "from AreaMaster order by Areaid")),
              (QStringList{"1|North|550.00|Y", "2|South|600.00|Y", "3|Old Town|450.00|N", "4|East|-25.50|Y"}));
    // The amount holds the letter O twice, not zeros, and is refused by the same check as in
    // saveArea.
    EXPECT_EQ(refusalOf([] { updateAreaAmount(gConn(), vx::school::sessionContext(), 2, QStringLiteral("6OO")); }), QStringLiteral("Please Enter the Area Amount"));
    updateAreaAmount(gConn(), vx::school::sessionContext(), 2, QStringLiteral("650"));
    // A fare typed without decimals is read back with two.
    EXPECT_EQ(loadArea(gConn(), 2)->amount, QStringLiteral("650.00"));
}

// Follows the account counter through refused, new and known account names. The counter may move
// only when an account is really made: it stays at 120 through both refusals, goes to 121 for the
// new name and stays there when a known name is used.
TEST_F(BusMasterTest, BusAccountsAndDates)
{
    ensureSetting(QStringLiteral("Accountid"), QStringLiteral("0"));
    SetAccessSetting(QStringLiteral("Accountid"), QStringLiteral("120"));
    BusInput bus;
    bus.name = QStringLiteral("Bus Three");
    bus.seats = QStringLiteral("45");
    // Blanks alone count as no account name.
    bus.account = QStringLiteral("  ");
    EXPECT_EQ(refusalOf([&] { saveBus(gConn(), school::sessionContext(), bus); }), QStringLiteral("Enter Account Name"));
    bus.account = QStringLiteral("BUS THREE A/C");
    // The account name is now a new one but the bus name is blank. The refusal must come before
    // the account is written, or a bus that was never saved would leave an account behind and use
    // up 121.
    bus.name = QStringLiteral(" ");
    EXPECT_EQ(refusalOf([&] { saveBus(gConn(), school::sessionContext(), bus); }), QStringLiteral("Please Enter Bus Name"));
    EXPECT_EQ(GetAccessSetting(QStringLiteral("Accountid"), QString()), QStringLiteral("120"));
    EXPECT_TRUE(firstColumn(QStringLiteral("select Acctid from AccountMaster where AcctName = 'BUS THREE A/C'")).isEmpty());

    // a new account name makes one account in group 20 with the next number
    bus.name = QStringLiteral("Bus Three");
    // Only the first date is filled; the others stay invalid and are checked further down.
    bus.dates[0] = QDate(2025, 1, 31);
    // The save returns the id of the linked account, not of the bus. It is text, because ids such
    // as B001 exist beside the numeric ones.
    EXPECT_EQ(saveBus(gConn(), school::sessionContext(), bus), QStringLiteral("121"));
    EXPECT_EQ(GetAccessSetting(QStringLiteral("Accountid"), QString()), QStringLiteral("121"));
    EXPECT_EQ(firstColumn(QStringLiteral("select Acctid || '|' || AcctGroupid from AccountMaster where AcctName = 'BUS THREE A/C'")),
              QStringList{"121|20"});
    // a known name (case and trailing blank ignored) links the bus to that account
    bus.name = QStringLiteral("Bus One");
    bus.account = QStringLiteral("bus one a/c ");
    EXPECT_EQ(saveBus(gConn(), school::sessionContext(), bus), QStringLiteral("B001"));
    EXPECT_EQ(GetAccessSetting(QStringLiteral("Accountid"), QString()), QStringLiteral("121"));
    // No edit id was set, so this added a second bus named Bus One: a bus name, unlike an area
    // name, may be used twice.
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from BusMaster where BusName = 'Bus One'")), QStringList{"2"});

    // dates left empty load empty and an edit keeps them empty
    const std::optional<BusRow> three = loadBus(gConn(), 3);
    // The bus saved first above got number 3. The test stops here if it is not found, since the
    // next lines read through the optional.
    ASSERT_TRUE(three);
    EXPECT_EQ(three->seats, 45);
    EXPECT_EQ(three->accountName, QStringLiteral("BUS THREE A/C"));
    EXPECT_EQ(three->dates[0], QDate(2025, 1, 31));
    EXPECT_FALSE(three->dates[1].isValid());
    BusInput edit;
    edit.editId = 3;
    edit.name = QStringLiteral("Bus Three B");
    // The letter O again, not a zero, so the seats are no number and the edit is refused.
    edit.seats = QStringLiteral("4O");
    edit.account = three->accountName;
    // The loaded dates are handed back unchanged, so the invalid ones must be written as null and
    // not as some default day.
    edit.dates = three->dates;
    EXPECT_EQ(refusalOf([&] { saveBus(gConn(), school::sessionContext(), edit); }), QStringLiteral("Invalid Amount"));
    edit.seats = QStringLiteral("40");
    saveBus(gConn(), school::sessionContext(), edit);
    EXPECT_EQ(firstColumn(QStringLiteral("select BusName || '|' || BusSeat || '|' || coalesce(FcDate::text, 'null') "
                                  "from BusMaster where Busid = 3")),
              QStringList{"Bus Three B|40|null"});
}

// Periods come about in two ways. Typed ones are made for each ticked bus and area pair with the
// amount given; those from a set are made for the buses that serve the ticked area, at that area's
// fare.
TEST_F(BusMasterTest, PeriodsTypedAndFromSetsKeepTheirIds)
{
    PeriodInput typed;
    typed.areas = {QStringLiteral("North"), QStringLiteral("South")};
    typed.buses = {QStringLiteral("Bus One"), QStringLiteral("Bus Two")};
    typed.name = QStringLiteral("Sep bus");
    typed.amount = QStringLiteral("500");
    typed.entryDate = QDate(2024, 9, 1);
    typed.lastDate = QDate(2024, 9, 15);
    // Two areas times two buses give 4 rows. That includes Bus One with South, a pair that is not
    // among the travel areas, so ticking is enough here.
    EXPECT_EQ(savePeriods(gConn(), school::sessionContext(), typed), 4); // every ticked bus for every ticked area
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from BusFeesPeriod where BusFeesName = 'Sep bus' and FeesAmount = 500")),
              QStringList{"4"});

    // a set for North, which both buses serve, at North's fare; saved again it keeps the ids
    saveFeeSet(gConn(), school::sessionContext(), QStringLiteral("Oct bus"), QDate(2024, 10, 1), QDate(2024, 10, 15));
    const qint64 set = firstColumn(QStringLiteral("select BusFeesSetID from BusFeesSetting")).first().toLongLong();
    PeriodInput fromSet;
    fromSet.areas = {QStringLiteral("North")};
    fromSet.sets = {set};
    // No bus is ticked: the 2 rows come from the two buses that serve North.
    EXPECT_EQ(savePeriods(gConn(), school::sessionContext(), fromSet), 2);
    const QString octRows = QStringLiteral("select BusFeesid || '|' || Busid || '|' || FeesAmount from BusFeesPeriod "
                                           "where BusFeesName = 'Oct bus' order by Busid");
    const QStringList first = firstColumn(octRows);
    EXPECT_EQ(first.size(), 2);
    // The fare changes between the two saves, so the second save has something to update in rows
    // that already exist.
    sql("update AreaMaster set AreaAmount = 520 where Areaid = 1");
    savePeriods(gConn(), school::sessionContext(), fromSet);
    QStringList again = firstColumn(octRows);
    // The new fare is put back to the old one in the text, so that the comparison is about the
    // ids, the buses and the number of rows. Deleting and inserting the periods again would give
    // new ids and fail here.
    for (QString& r : again)
        r.replace(QStringLiteral("520.00"), QStringLiteral("500.00"));
    EXPECT_EQ(again, first);

    EXPECT_EQ(refusalOf([] { savePeriods(gConn(), school::sessionContext(), PeriodInput{}); }), kNothingToSave);
    typed.amount = QStringLiteral("5OO");
    EXPECT_EQ(refusalOf([&] { savePeriods(gConn(), school::sessionContext(), typed); }), QStringLiteral("Invalid Amount"));
    EXPECT_EQ(refusalOf([] { saveTravelAreas(gConn(), school::sessionContext(), QStringLiteral(" "), {QStringLiteral("North")}); }),
              QStringLiteral("Please Select the Bus Name"));
    EXPECT_EQ(refusalOf([] { saveTravelAreas(gConn(), school::sessionContext(), QStringLiteral("Nobody"), {QStringLiteral("North")}); }),
              QStringLiteral("Please Select Valid Bus"));
    // The message is compared to the letter, including its leading and trailing blank. The dates
    // are invalid as well, so this also shows that the name is refused first.
    EXPECT_EQ(refusalOf([] { saveFeeSet(gConn(), school::sessionContext(), QStringLiteral(" "), QDate(), QDate()); }), QStringLiteral(" Enter the Bus fees Set Name "));
}

// Guards against a save that reads the signed-in session by itself instead of using its argument:
// the row would then carry 7 and 3 where 9 and 2 are expected.
TEST_F(BusMasterTest, SavesTakeTheSessionTheyAreGiven)
{
    // the signed-in session says user 7 of year 3; the saves are given user 9 of year 2
    const school::SessionContext other{.userId = 9, .studyYearId = 2, .yearFrom = {}, .yearTo = {}, .logStatements = false};
    saveFeeSet(gConn(), other, QStringLiteral("Given set"), QDate(2024, 10, 1), QDate(2024, 10, 15));
    EXPECT_EQ(firstColumn(QStringLiteral("select Userid || '|' || Studyyearid from BusFeesSetting where BusFeesName = 'Given set'")),
              QStringList{"9|2"});
    const int area = saveArea(gConn(), other, {0, QStringLiteral("Given area"), QStringLiteral("300"), true});
    EXPECT_EQ(firstColumn(QStringLiteral("select Userid from AreaMaster where Areaid = ?"), {area}), QStringList{"9"});
    // the period list shows the given year's sets only
    const BoundSql sets = masterListSql(other, MasterTab::FeeSet);
    // The year travels as a bound value, so checking the values is enough and the list need not be
    // run.
    EXPECT_EQ(sets.values, QVariantList{2});
}

// Period 502 carries only a concession and no collection, which is already enough to keep it.
// Period 503 has neither and goes.
TEST_F(BusMasterTest, DeletesByKeyAndAPeriodWithMoneyStays)
{
    gCanDelete = true;
    student(1001, "Asha");
    periodPaid(QStringLiteral("BusFeesConcession"), 1001, 502, "10.00");
    EXPECT_EQ(refusalOf([] { deletePeriod(gConn(), vx::school::sessionContext(), 502); }), QStringLiteral("This Period has Collections or Concessions"));
    deletePeriod(gConn(), vx::school::sessionContext(), 503);
    // Bus 2 with area 1 is removed by its pair of keys; bus 2 keeps area 2, and area 1 keeps bus
    // 1.
    deleteTravelArea(gConn(), vx::school::sessionContext(), 2, 1);
    EXPECT_EQ(firstColumn(QStringLiteral("select BusFeesid from BusFeesPeriod where Busid = 1 order by 1")),
              (QStringList{"501", "502"}));
    EXPECT_EQ(firstColumn(QStringLiteral("select Busid || '-' || AreaId from BusTravelArea order by 1")),
              (QStringList{"1-1", "2-2"}));
}

// Presses Delete three times on the same period: without the right, with the right but answering
// No, and answering Yes. Only the last may remove the row, and the test relies on the right being
// off at the start.
TEST_F(BusMasterTest, WindowDeleteNeedsTheRightAndAsksFirst)
{
    frmBusMaster w;
    w.show();
    // The key presses go to the focused widget, which needs an active window.
    QApplication::setActiveWindow(&w);
    w.SSTBus->setCurrentIndex(2);
    // Finds a period by its row key, as its position in the list may change. Row 0 is skipped in
    // the search, so 0 can stand for "not listed".
    auto rowOfPeriod = [&](qint64 id) {
        for (int r = 1; r < w.msfView->rows(); ++r)
            if (w.msfView->rowKey(r).toLongLong() == id)
                return r;
        return 0;
    };
    const QString periods = QStringLiteral("select BusFeesid from BusFeesPeriod where Busid = 1 order by 1");
    ASSERT_GT(rowOfPeriod(503), 0);
    w.msfView->setCurrentCell(rowOfPeriod(503), 1);
    w.msfView->view()->setFocus();
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(MessageService::instance().shown(), QStringList{"Access Denied"});

    gCanDelete = true;
    // Drops "Access Denied" from the record, so the next check sees the question alone.
    MessageService::instance().clearShown();
    // The answer has to be queued before the key is pressed, because the question is asked while
    // the key is being handled.
    MessageService::instance().queueAnswer(QMessageBox::No);
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(MessageService::instance().shown(), QStringList{"Do You Want to Delete?"});
    EXPECT_EQ(firstColumn(periods), (QStringList{"501", "502", "503"}));
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(firstColumn(periods), (QStringList{"501", "502"}));
    // The list on the window must have been refreshed too, not just the table.
    EXPECT_EQ(rowOfPeriod(503), 0);
}

// Goes from saving an area to editing a bus to the period tab on one window, so it also shows that
// a tab picks up what was saved on another.
TEST_F(BusMasterTest, WindowSavesAnAreaAndTheTabEndsEditMode)
{
    frmBusMaster w;
    EXPECT_EQ(w.SSTBus->count(), 5);
    // The new area's number is already shown before the save: areas 1 to 3 exist, so it is 4.
    EXPECT_EQ(w.txtAreaID->text(), QStringLiteral("4"));
    w.txtAreaName->setText(QStringLiteral("East"));
    w.txtAreaAmount->setText(QStringLiteral("700"));
    w.ChkAreaActive->setChecked(true);
    EXPECT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(firstColumn(QStringLiteral("select AreaName || '|' || AreaAmount || '|' || Active from AreaMaster where Areaid = 4")),
              QStringList{"East|700.00|Y"});

    w.SSTBus->setCurrentIndex(1);
    w.msfView->setCurrentCell(1, 1);
    w.cmdEdit_Click();
    EXPECT_TRUE(w.editMode());
    EXPECT_EQ(w.txtBusName->text(), QStringLiteral("Bus One"));
    EXPECT_EQ(w.txtBusAcctID->text(), QStringLiteral("B001"));
    EXPECT_FALSE(w.busDates[0]->value().isValid()); // an empty date loads empty
    w.SSTBus->setCurrentIndex(2);
    // Changing the tab has to drop the edit; otherwise the next save could still be aimed at the
    // bus loaded on the tab before.
    EXPECT_FALSE(w.editMode());
    // the period tab lists every area, the inactive one too
    EXPECT_EQ(w.lstAreaName->count(), 4);
}

// Enters an area with keys alone. Both Tab and Return move on to the next field, Space ticks the
// active box and F2 saves. The focus checks stop the test at the first wrong step, since the later
// keys would land in the wrong field.
TEST_F(BusMasterTest, AreaAddedByKeyboard)
{
    frmBusMaster w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.txtAreaName->setFocus();
    typeText(QStringLiteral("East"));
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.txtAreaAmount);
    typeText(QStringLiteral("700"));
    pressKey(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w.ChkAreaActive);
    pressKey(Qt::Key_Space, QStringLiteral(" "));
    pressKey(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w.cmdSave);
    pressKey(Qt::Key_F2);
    EXPECT_EQ(firstColumn(QStringLiteral("select AreaName || '|' || AreaAmount || '|' || Active from AreaMaster where Areaid = 4")),
              QStringList{"East|700.00|Y"});
}


// The fare box opens over the list only in the fare column of the area tab. Return leaves the
// number of rows as it was, and it is Insert that writes the fare.
TEST_F(BusMasterTest, FareTypedOnTheAreaListIsSavedByInsert)
{
    frmBusMaster w;
    w.show();
    QApplication::setActiveWindow(&w);
    // The row is looked up by area id 1, so the test does not depend on how the list is sorted.
    int north = 0;
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (w.msfView->rowKey(r).toInt() == 1)
            north = r;
    ASSERT_GT(north, 0);
    const int rows = w.msfView->rows();
    // Starts in column 0, so the first Right reaches the name in column 1 and the second the fare
    // in column 2.
    w.msfView->setCurrentCell(north, 0);
    w.msfView->view()->setFocus();
    pressKey(Qt::Key_Right);
    EXPECT_FALSE(w.txtFare->isVisible()); // the name column takes no typing
    pressKey(Qt::Key_Right);
    ASSERT_EQ(QApplication::focusWidget(), w.txtFare);
    typeText(QStringLiteral("6x5")); // the cell's text is replaced; only digits are taken
    EXPECT_EQ(w.txtFare->text(), QStringLiteral("65"));
    pressKey(Qt::Key_Return); // the list gets no new row
    EXPECT_EQ(w.msfView->rows(), rows);
    pressKey(Qt::Key_Insert);
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Updated"));
    EXPECT_EQ(firstColumn(QStringLiteral("select AreaAmount from AreaMaster where Areaid = 1")), QStringList{"65.00"});
    EXPECT_EQ(QApplication::focusWidget(), w.txtFare); // back on the fare, ready for the next one

    // the other tabs' lists take no typing
    w.SSTBus->setCurrentIndex(1);
    w.msfView->setCurrentCell(1, 1);
    w.msfView->view()->setFocus();
    pressKey(Qt::Key_Right);
    // Right moves to column 2, the same number as the fare's column on the area tab, and still no
    // box opens: the tab decides as well as the column.
    EXPECT_EQ(w.msfView->col(), 2);
    EXPECT_FALSE(w.txtFare->isVisible());
}

// A refusal carries the field it is about along with its text. MasterField::None is expected where
// no single field is named, as for a name that is already taken or when no area is ticked.
TEST_F(BusMasterTest, RefusalsNameTheFieldTheyAreAbout)
{
    const struct {
        const char* name;
        std::function<void()> act;
        MasterField field;
    } cases[] = {
        {"no area name", [] { saveArea(gConn(), school::sessionContext(), {0, QStringLiteral(" "), QStringLiteral("5"), true}); }, MasterField::AreaName},
        {"area amount", [] { saveArea(gConn(), school::sessionContext(), {0, QStringLiteral("East"), QStringLiteral("x"), true}); }, MasterField::AreaAmount},
        {"fare on the list", [] { updateAreaAmount(gConn(), vx::school::sessionContext(), 1, QStringLiteral("0")); }, MasterField::AreaAmount},
        {"taken name", [] { saveArea(gConn(), school::sessionContext(), {0, QStringLiteral("North"), QStringLiteral("5"), true}); }, MasterField::None},
        {"no bus", [] { saveTravelAreas(gConn(), school::sessionContext(), QStringLiteral(" "), {QStringLiteral("North")}); }, MasterField::BusName},
        {"nothing ticked", [] { saveTravelAreas(gConn(), school::sessionContext(), QStringLiteral("Bus One"), {}); }, MasterField::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.act();
            // Reached only if nothing was thrown. It records the failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            EXPECT_EQ(refusedField(e), c.field);
        }
    }
}

} // namespace
