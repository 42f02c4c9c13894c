// Management units and their accounts against a fresh school database.
#include "ShellTestSupport.h"

#include "ui/Grid.h"
#include "shell/MDIVexaroEdu.h"
#include "shell/frmCompanyMaster.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

// Each test starts with no units, no assignments and the four accounts T01 to T04. The static
// helpers write straight to the tables or fill the window's widgets, and the tests then call the
// window's slots directly and compare the tables, the grid and the last message. Rows put before a
// frmCompanyMaster is constructed are there when it first loads; rows changed afterwards imitate
// another workstation.
class CompanyMasterTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Assignments go before the units they refer to, so no assignment is left pointing at a
        // deleted unit between the two statements.
        runQuery(QStringLiteral("delete from CompanyAccGroup"));
        runQuery(QStringLiteral("delete from CompanyMaster"));
        // Tests pick accounts by name and check them by id, so the pairs must stay as they are:
        // choosing "Bus Ledger" is expected to store T02.
        for (const auto& [id, name] : {std::pair{"T01", "Tuition Ledger"}, std::pair{"T02", "Bus Ledger"},
                                       std::pair{"T03", "Hostel Ledger"}, std::pair{"T04", "Library Ledger"}})
            runQuery(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid, InTB) values (?, ?, 1, 'N')"),
                     {QString::fromLatin1(id), QString::fromLatin1(name)});
    }
    static void putUnit(int id, const QString& name)
    {
        runQuery(QStringLiteral("insert into CompanyMaster (Companyid, CompanyName) values (?, ?)"), {id, name});
    }
    // A plain insert: unlike a save in the window it does not take the account away from a unit
    // that already has it.
    static void assign(int unit, const QString& acct)
    {
        runQuery(QStringLiteral("insert into CompanyAccGroup (Companyid, Acctid) values (?, ?)"), {unit, acct});
    }
    static int units() { return queryValue(gConn(), QStringLiteral("select count(*) from CompanyMaster")).toInt(); }
    // "unit id/account id" of every assignment, sorted.
    static QStringList assignments()
    {
        // The database does the sorting, by unit id and then account id. Unit 1 with T02 and T01
        // gives "1/T01", "1/T02", whatever the order of saving.
        QStringList rows;
        QSqlQuery q = runQuery(QStringLiteral("select Companyid, Acctid from CompanyAccGroup order by Companyid, Acctid"));
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        return rows;
    }
    // "unit/account" of the detail rows of tab 1's grid, sorted.
    static QStringList gridAssignments(const frmCompanyMaster& w)
    {
        QStringList rows;
        // Row 0 holds the captions. A row with an empty first cell, or with the same text in both
        // cells, is not taken as an assignment, so test data must not give an account the name of
        // its unit.
        for (int r = 1; r < w.msfView->rows(); ++r) {
            const QString unit = w.msfView->textMatrix(r, 0);
            const QString account = w.msfView->textMatrix(r, 1);
            if (!unit.isEmpty() && unit != account)
                rows << unit + QLatin1Char('/') + account;
        }
        // Sorted by text here, so that expected lists do not depend on the order in which the grid
        // shows its rows.
        rows.sort();
        return rows;
    }
    static void selectUnitRow(frmCompanyMaster& w, const QString& id)
    {
        // The loop runs to the end, so the last matching row wins. If no row matches, the current
        // row stays where it was and the assertion below reports it.
        for (int r = 1; r < w.msfView->rows(); ++r) {
            if (w.msfView->textMatrix(r, 0) == id)
                w.msfView->setRow(r);
        }
        // A failed ASSERT returns from this helper only. The calling test is marked as failed but
        // carries on with its next statement.
        ASSERT_EQ(w.msfView->textMatrix(w.msfView->row(), 0), id);
    }
    static void selectAccounts(frmCompanyMaster& w, const QStringList& names)
    {
        // Adds to whatever is already selected. A test that reuses one window has to clear the
        // selection itself, unless a successful save has done so.
        for (const QString& name : names) {
            const auto items = w.lstAcctDetail->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << qPrintable(name);
            items.first()->setSelected(true);
        }
    }
    // Fills in the accounts tab but does not save. The unit is set as edit text and not by index,
    // so a test can also enter a name in another case or one that matches no unit.
    static void planTab(frmCompanyMaster& w, const QString& unit, const QStringList& accounts)
    {
        w.SSTCompanyMaster->setCurrentIndex(1);
        w.cboCompany->setEditText(unit);
        selectAccounts(w, accounts);
    }
};

TEST_F(CompanyMasterTest, FirstIdIsOneAndNewUnitsAreListed)
{
    frmCompanyMaster w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Management Accounts"));
    EXPECT_EQ(w.txtCompanyID->text(), QStringLiteral("1"));
    EXPECT_FALSE(w.txtCompanyID->isEnabled());
    EXPECT_EQ(w.SSTCompanyMaster->currentIndex(), 0);

    // The name is still empty, so the save is refused with a message and no row is written.
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Enter Company Name"));
    EXPECT_EQ(units(), 0);

    w.txtCompanyName->setText(QStringLiteral("Main School"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // The row is read back whole: userid stays null, LastUpdated is filled in by the save, and the
    // second next() proves that one row was written.
    QSqlQuery q = runQuery(QStringLiteral("select Companyid, CompanyName, userid, LastUpdated from CompanyMaster"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Main School"));
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_FALSE(q.value(3).isNull());
    EXPECT_FALSE(q.next());

    // A successful save prepares the next entry: the id moves on to 2 and the name is emptied.
    EXPECT_EQ(w.txtCompanyID->text(), QStringLiteral("2"));
    EXPECT_TRUE(w.txtCompanyName->text().isEmpty());
    // Three rows for a single unit: the captions, "Main School" and one more row below it.
    ASSERT_EQ(w.msfView->rows(), 3);
    EXPECT_EQ(w.msfView->textMatrix(0, 0), QStringLiteral("Companyid"));
    EXPECT_EQ(w.msfView->textMatrix(0, 1), QStringLiteral("CompanyName"));
    EXPECT_EQ(w.msfView->textMatrix(1, 1), QStringLiteral("Main School"));
    // The combo box of the accounts tab is refilled by the same save, but nothing is chosen in it.
    ASSERT_EQ(w.cboCompany->count(), 1);
    EXPECT_EQ(w.cboCompany->itemText(0), QStringLiteral("Main School"));
    EXPECT_TRUE(w.cboCompany->currentText().isEmpty());
}

TEST_F(CompanyMasterTest, EditRenamesUnitThreeInPlaceAndKeepsItsAccounts)
{
    // The ids have gaps on purpose. The next id must be 6, the highest id plus one; counting the
    // three units would give 4, and filling the first gap would give 2.
    putUnit(1, QStringLiteral("North"));
    putUnit(3, QStringLiteral("Old Name"));
    putUnit(5, QStringLiteral("South"));
    assign(3, QStringLiteral("T02"));
    frmCompanyMaster w;
    EXPECT_EQ(w.txtCompanyID->text(), QStringLiteral("6"));
    selectUnitRow(w, QStringLiteral("3"));
    w.cmdEdit_Click();
    ASSERT_TRUE(w.editMode());
    EXPECT_EQ(w.txtCompanyID->text(), QStringLiteral("3"));
    EXPECT_FALSE(w.txtCompanyID->isEnabled());
    EXPECT_EQ(w.txtCompanyName->text(), QStringLiteral("Old Name"));

    w.txtCompanyName->setText(QStringLiteral("New Name"));
    // Were the box read on saving, "North" would be renamed in place of unit 3.
    w.txtCompanyID->setText(QStringLiteral("1")); // the box only shows the id
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_FALSE(w.editMode());
    EXPECT_EQ(units(), 3);
    // string_agg joins the names of all rows with id 3 into one value, so a second row under that
    // id would show up as "Old Name,New Name" and fail the comparison.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select string_agg(CompanyName, ',') from CompanyMaster where Companyid = 3"))
                  .toString(),
              QStringLiteral("New Name"));
    // The rename must leave the unit's id alone, because the assignment refers to the unit by that
    // id only.
    EXPECT_EQ(assignments(), QStringList{QStringLiteral("3/T02")});
    // Changing the tab loads the grid anew, and the assignment appears under the new name.
    w.SSTCompanyMaster->setCurrentIndex(1);
    EXPECT_EQ(gridAssignments(w), QStringList{QStringLiteral("New Name/Bus Ledger")});

    // the next save is a new unit again
    w.SSTCompanyMaster->setCurrentIndex(0);
    w.txtCompanyName->setText(QStringLiteral("West"));
    ASSERT_TRUE(w.cmdSave_Click());
    // Unit 6 is the id offered when the window opened. The rename used up no id, and the "1" typed
    // into the box has no effect here either.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select CompanyName from CompanyMaster where Companyid = 6")).toString(),
              QStringLiteral("West"));
    EXPECT_EQ(units(), 4);
}

TEST_F(CompanyMasterTest, SavingAnEditedUnitThatWentAwayWritesNothing)
{
    putUnit(2, QStringLiteral("Gone"));
    frmCompanyMaster w;
    selectUnitRow(w, QStringLiteral("2"));
    w.cmdEdit_Click();
    ASSERT_TRUE(w.editMode());
    // The unit disappears between Edit and Save. The save must fail and not fall back to an
    // insert, which would bring the unit back.
    runQuery(QStringLiteral("delete from CompanyMaster"));
    w.txtCompanyName->setText(QStringLiteral("Back"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_FALSE(shown().contains(QStringLiteral("Insert Successfully")));
    EXPECT_EQ(units(), 0);
    // The typed name stays in the box after the refusal, so the user does not lose it.
    EXPECT_EQ(w.txtCompanyName->text(), QStringLiteral("Back"));
}

TEST_F(CompanyMasterTest, EditOnTheAccountsTabDoesNothing)
{
    putUnit(1, QStringLiteral("North"));
    assign(1, QStringLiteral("T01"));
    frmCompanyMaster w;
    // Both tabs use the same grid. On this tab its rows show assignments and not units, so there
    // is no unit row for Edit to pick up.
    w.SSTCompanyMaster->setCurrentIndex(1);
    // The test needs rows 1 and 2 below the captions. Edit is tried on both, as the grid mixes
    // assignment rows with other rows.
    ASSERT_GE(w.msfView->rows(), 3);
    w.msfView->setRow(1);
    w.cmdEdit_Click();
    w.msfView->setRow(2);
    w.cmdEdit_Click();
    EXPECT_FALSE(w.editMode());
    // 2 is the id for a new unit, one above the only existing unit, so the window is still set for
    // adding.
    EXPECT_EQ(w.txtCompanyID->text(), QStringLiteral("2"));
    EXPECT_TRUE(w.txtCompanyName->text().isEmpty());
}

TEST_F(CompanyMasterTest, AssigningAnAccountToAnotherUnitMovesIt)
{
    putUnit(1, QStringLiteral("Unit A"));
    putUnit(2, QStringLiteral("Unit B"));
    putUnit(3, QStringLiteral("Unit C")); // no accounts: not on the accounts tab
    frmCompanyMaster w;
    planTab(w, QStringLiteral("Unit A"), {QStringLiteral("Bus Ledger"), QStringLiteral("Tuition Ledger")});
    ASSERT_TRUE(w.cmdSave_Click());
    // One save stores all selected accounts for the unit.
    EXPECT_EQ(assignments(), (QStringList{QStringLiteral("1/T01"), QStringLiteral("1/T02")}));

    // T02 belongs to unit 1 at this point. Saving it for unit 2 has to remove 1/T02 as well as add
    // 2/T02, while T01, which is not selected, stays with unit 1.
    planTab(w, QStringLiteral("unit b"), {QStringLiteral("Bus Ledger")}); // names match in any case
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_EQ(assignments(), (QStringList{QStringLiteral("1/T01"), QStringLiteral("2/T02")}));
    EXPECT_EQ(gridAssignments(w),
              (QStringList{QStringLiteral("Unit A/Tuition Ledger"), QStringLiteral("Unit B/Bus Ledger")}));
    // After a successful save the entry is cleared, so the accounts just saved are not carried
    // into the next assignment.
    EXPECT_TRUE(w.cboCompany->currentText().isEmpty());
    EXPECT_TRUE(w.lstAcctDetail->selectedItems().isEmpty());
}

TEST_F(CompanyMasterTest, SeveralAccountsAreOneTransaction)
{
    putUnit(1, QStringLiteral("Unit A"));
    putUnit(2, QStringLiteral("Unit B"));
    // T04 starts out with unit 1. Both refused saves must leave exactly this row, and the accepted
    // one must move it to unit 2.
    assign(1, QStringLiteral("T04"));
    const QStringList three{QStringLiteral("Tuition Ledger"), QStringLiteral("Bus Ledger"), QStringLiteral("Library Ledger")};

    {
        // a unit name that matches no unit: nothing is assigned, the entry stays
        frmCompanyMaster w;
        planTab(w, QStringLiteral("Nowhere"), three);
        EXPECT_FALSE(w.cmdSave_Click());
        EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Account"));
        EXPECT_EQ(assignments(), QStringList{QStringLiteral("1/T04")});
        EXPECT_EQ(w.cboCompany->currentText(), QStringLiteral("Nowhere"));
        EXPECT_EQ(w.lstAcctDetail->selectedItems().size(), 3);
    }
    {
        // the last account went away after the list was filled: the first two are undone
        frmCompanyMaster w;
        planTab(w, QStringLiteral("Unit B"), three);
        // Deleted after the window was constructed, so the list still offers the account and
        // planTab could select it. Its assignment row 1/T04 outlives the account.
        runQuery(QStringLiteral("delete from AccountMaster where Acctid = 'T04'"));
        EXPECT_FALSE(w.cmdSave_Click());
        EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Account"));
        EXPECT_EQ(assignments(), QStringList{QStringLiteral("1/T04")});
    }
    {
        // The account is put back before a new window is opened, because the list is filled from
        // AccountMaster.
        runQuery(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values ('T04', 'Library Ledger', 1)"));
        frmCompanyMaster w;
        planTab(w, QStringLiteral("Unit B"), three);
        ASSERT_TRUE(w.cmdSave_Click());
        EXPECT_EQ(assignments(), (QStringList{QStringLiteral("2/T01"), QStringLiteral("2/T02"), QStringLiteral("2/T04")}));
    }
}

TEST_F(CompanyMasterTest, AccountsTabRefusesAnEmptyEntry)
{
    putUnit(1, QStringLiteral("Unit A"));
    assign(1, QStringLiteral("T01"));
    frmCompanyMaster w;
    struct Case {
        const char* unit;
        bool anAccount;
        const char* message;
    };
    // The second case lacks both unit and account and expects the message about the unit, which
    // fixes the order of the checks: unit first, then accounts.
    const Case cases[] = {
        {"", true, "select Company Name"},
        {"", false, "select Company Name"},
        {"Unit A", false, "No account selected; nothing was saved"},
    };
    for (const Case& c : cases) {
        // One window serves all cases and a refused save keeps the entry. Messages, selection and
        // unit are therefore set anew each time, so that shown() holds just this case's message.
        MessageService::instance().reset();
        w.SSTCompanyMaster->setCurrentIndex(1);
        w.lstAcctDetail->clearSelection();
        w.cboCompany->setEditText(QString::fromLatin1(c.unit));
        if (c.anAccount)
            selectAccounts(w, {QStringLiteral("Bus Ledger")});
        EXPECT_FALSE(w.cmdSave_Click());
        EXPECT_EQ(shown(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(assignments(), QStringList{QStringLiteral("1/T01")});
    }
}

TEST_F(CompanyMasterTest, AccountsTabWithoutAssignmentsKeepsTheGrid)
{
    putUnit(1, QStringLiteral("Unit A"));
    frmCompanyMaster w;
    ASSERT_EQ(w.msfView->rows(), 3);
    // With no assignments to list, the change of tab leaves the list of units in the grid:
    // captions, "Unit A" and one more row.
    w.SSTCompanyMaster->setCurrentIndex(1);
    EXPECT_EQ(w.msfView->rows(), 3);
    EXPECT_EQ(w.msfView->textMatrix(1, 1), QStringLiteral("Unit A"));
}

TEST_F(CompanyMasterTest, EnterMovesAsTheWindowSays)
{
    frmCompanyMaster w;
    // Qt reports a focus widget only for the active window, so the window is shown and activated
    // and the pending events are handled before any focus check.
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    // Focuses the widget, checks that the focus arrived and sends it one Return press. The ASSERT
    // leaves the lambda only, not the test.
    const auto enterOn = [](QWidget* target) {
        target->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), target);
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
        QApplication::processEvents();
    };
    enterOn(w.txtCompanyName);
    EXPECT_EQ(QApplication::focusWidget(), w.cmdSave);
    // Enter on the tab bar goes to the first entry field of the open tab: the unit name on tab 0,
    // the unit combo box on tab 1.
    enterOn(w.SSTCompanyMaster->tabBar());
    EXPECT_EQ(QApplication::focusWidget(), w.txtCompanyName);
    w.SSTCompanyMaster->setCurrentIndex(1);
    QApplication::processEvents();
    enterOn(w.SSTCompanyMaster->tabBar());
    EXPECT_EQ(QApplication::focusWidget(), w.cboCompany);
    enterOn(w.lstAcctDetail);
    EXPECT_EQ(QApplication::focusWidget(), w.cmdSave);
}

TEST_F(CompanyMasterTest, TwoConnectionsAddingAtOnceGetTwoIds)
{
    // The table is empty when the window opens, so 1 is the id it would give out if nobody else
    // were adding.
    frmCompanyMaster w;
    w.txtCompanyName->setText(QStringLiteral("Here"));

    bool saved = false;
    // The first lambda adds a unit over the other connection, the second saves in this window. The
    // returned text is the other side's error, empty if it succeeded.
    const QString otherError = raceAnotherWorkstation(
        *tdb,
        [](QSqlDatabase& db) {
            insertNextUnderLock(db, QStringLiteral("CompanyMaster"), QStringLiteral("Companyid"),
                                QStringLiteral("insert into CompanyMaster (Companyid, CompanyName) values (?, 'There')"));
        },
        [&] { saved = w.cmdSave_Click(); });
    EXPECT_TRUE(otherError.isEmpty()) << qPrintable(otherError);
    ASSERT_TRUE(saved);
    EXPECT_EQ(units(), 2);
    // The other connection gets 1 and this window 2, so the id has to be settled while saving and
    // not taken from the one worked out when the window opened.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select Companyid from CompanyMaster where CompanyName = 'There'")).toInt(), 1);
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select Companyid from CompanyMaster where CompanyName = 'Here'")).toInt(), 2);
}

TEST_F(CompanyMasterTest, MenuEntryOpensItInsideTheMainWindow)
{
    MDIVexaroEdu main;
    registerShellWindows();
    main.runEntry(QStringLiteral("mnuManagementAccount"));
    // The cast gives null if the menu entry opened something other than a frmCompanyMaster, so one
    // check covers both the opening and the type.
    auto* w = qobject_cast<frmCompanyMaster*>(openWindowInstance(QStringLiteral("frmCompanyMaster")));
    ASSERT_NE(w, nullptr);
    EXPECT_NE(shell::subWindowOf(w), nullptr);
    EXPECT_EQ(main.lblHeading->text(), QStringLiteral("Management Account Setting"));
    // Closes the opened window while the main window that holds it still exists; main is destroyed
    // when the test ends.
    closeOpenWindows();
}
