/*
 * Checks the functions that turn database rows into global level flags, account ids and filled
 * combo boxes. Tests on the LookupsTest fixture put rows in place with ExecuteSql or a generated
 * query, call a function and compare what it returns or leaves in a widget or global. The globals
 * outlive a single test, so the fixture resets the level flags and ids.
 */
#include "ui/FormUtils.h"
#include "core/Globals.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QListWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace vx;

namespace {

void clearLevelFlags()
{
    // The list holds addresses, so the loop writes to the globals themselves. Loading does not
    // turn a flag off, so one left true would show up in the next test.
    for (bool* f : {&gShowYear, &gShowSemester, &gShowDepartment, &gShowClass, &gShowSection, &gSubYear,
                    &gSubSemester, &gSubDepartment, &gSubClass, &gSubSection})
        *f = false;
}

QStringList items(const QComboBox& combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

class LookupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageService::instance().reset();
        clearLevelFlags();
    }
    void TearDown() override
    {
        clearLevelFlags();
        gStudyYearId.clear();
        gUserId.clear();
    }
    test::TestDatabase tdb;

    void addEntry(int id, const QString& name, int group)
    {
        ExecuteSql(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values (?, ?, ?)"),
                   {id, name, group});
    }
};

} // namespace

TEST_F(LookupsTest, LevelFlagsAreOnlyEverSet)
{
    // Groups 1 to 5 are year, semester, department, class and section. Null in Active counts as
    // on, 'N' as off, and a small 'n' in SubActive as off too, so the shown flags come out true,
    // false, false, true, true.
    ExecuteSql(QStringLiteral("update StGroup set Active = 'N' where StGroupId in (2, 3)"));
    ExecuteSql(QStringLiteral("update StGroup set Active = null where StGroupId = 1"));
    ExecuteSql(QStringLiteral("update StGroup set SubActive = 'n' where StGroupId = 5"));
    LoadGroupLevelFlags();
    EXPECT_EQ((QList<bool>{gShowYear, gShowSemester, gShowDepartment, gShowClass, gShowSection}),
              (QList<bool>{true, false, false, true, true}));
    EXPECT_EQ((QList<bool>{gSubYear, gSubSemester, gSubDepartment, gSubClass, gSubSection}),
              (QList<bool>{true, false, false, true, false}));
    // Class is already true from the first load; switching group 4 off and loading again must
    // leave it so.
    ExecuteSql(QStringLiteral("update StGroup set Active = 'N' where StGroupId = 4"));
    LoadGroupLevelFlags();
    EXPECT_TRUE(gShowClass);
}

TEST_F(LookupsTest, AccountLookups)
{
    // The higher id is inserted first, so taking the first row stored would give A101 where the
    // pay mode lookup expects A100.
    ExecuteSql(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values ('A101', 'State Bank', 2), "
                              "('A100', 'STATE BANK  ', 2)"));
    struct Case {
        QString payMode, account, result;
    } cases[] = {
        {QString(), QStringLiteral("State Bank"), QStringLiteral("CASH")},
        {QStringLiteral("CASH"), QStringLiteral("State Bank"), QStringLiteral("CASH")},
        {QStringLiteral(" Cash "), QStringLiteral("State Bank"), QStringLiteral("CASH")},
        {QStringLiteral("CHEQUE"), QStringLiteral("Nowhere"), QStringLiteral("BANK")},
        // letter case and blanks at the end ignored; of two, the lowest id
        {QStringLiteral("cheque"), QStringLiteral("state bank "), QStringLiteral("A100")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPayModeAccountId(gConn(), c.payMode, c.account), c.result) << c.payMode.toStdString();
    // This lookup ignores letter case too, but finds A101 and not A100, whose stored name ends in
    // two blanks.
    EXPECT_EQ(GetAccountId(QStringLiteral("STATE BANK")), QStringLiteral("A101"));
    EXPECT_EQ(GetAccountId(QStringLiteral("It's")), QString());
}

TEST_F(LookupsTest, CombosOfLevelsAndManagementAccounts)
{
    // III goes in before I, so the expected order does not come from the order of insertion.
    addEntry(12, QStringLiteral("III"), 4);
    addEntry(10, QStringLiteral("I"), 4);
    addEntry(20, QStringLiteral("A"), 5);
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    FillComboFromGroup(4, &combo);
    EXPECT_EQ(items(combo), QStringList({"I", "III"}));
    FillComboFromGroup(3, &combo);
    EXPECT_EQ(combo.count(), 0);
    QListWidget list;
    FillComboFromGroup(5, &list);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("A"));

    QComboBox company;
    // An empty company table leaves the designed item in place, while a level without entries
    // empties its combo; once companies exist they replace it.
    company.addItem(QStringLiteral("designed"));
    FillCompanyCombo(&company);
    EXPECT_EQ(items(company), QStringList({"designed"}));
    ExecuteSql(QStringLiteral("insert into Companymaster (Companyid, CompanyName) values (2, 'Trust'), (1, 'School')"));
    FillCompanyCombo(&company);
    EXPECT_EQ(items(company), QStringList({"School", "Trust"}));
}

TEST_F(LookupsTest, ComboFillStopsAtAFailingRow)
{
    QComboBox combo;
    // n = 1 gives 10 / 2 = 5, n = 2 gives 10 / 1 = 10, and n = 3 divides by zero. runQuery stands
    // outside EXPECT_THROW, so the error has to surface while rows are read. Column 1 supplies the
    // item data, hence 2 for the second item.
    QSqlQuery rs = runQuery(QStringLiteral("select (10 / (3 - n))::text, n from generate_series(1, 4) n"));
    EXPECT_THROW(FillComboFromRecordset(&combo, rs, 0, 1), DbError);
    EXPECT_EQ(items(combo), QStringList({"5", "10"}));
    EXPECT_EQ(combo.itemData(1).toLongLong(), 2);
}

TEST_F(LookupsTest, FilledCombosStartWithNoCurrentItem)
{
    addEntry(10, QStringLiteral("I"), 4);
    addEntry(12, QStringLiteral("III"), 4);
    ExecuteSql(QStringLiteral("insert into Companymaster (Companyid, CompanyName) values (1, 'School')"));
    // A plain QComboBox makes the first item added to it current, so each fill has to end with
    // none selected, even when it throws halfway.
    const std::pair<const char*, std::function<void(QComboBox*)>> fills[] = {
        {"level", [](QComboBox* c) { FillComboFromGroup(4, c); }},
        {"company", [](QComboBox* c) { FillCompanyCombo(c); }},
        {"texts", [](QComboBox* c) { FillComboItems(c, {QStringLiteral("Admin"), QStringLiteral("Clerk")}); }},
        {"failing read", [](QComboBox* c) {
             QSqlQuery rs = runQuery(QStringLiteral("select (10 / (3 - n))::text from generate_series(1, 4) n"));
             EXPECT_THROW(FillComboFromRecordset(c, rs, 0, -1), DbError);
         }},
    };
    for (const auto& [what, fill] : fills) {
        for (bool editable : {false, true}) {
            SCOPED_TRACE(std::string(what) + (editable ? " editable" : ""));
            QComboBox combo;
            combo.setEditable(editable);
            fill(&combo);
            // An empty combo has index -1 anyway, so without this the next check could pass on a
            // fill that added nothing.
            EXPECT_GT(combo.count(), 0);
            EXPECT_EQ(combo.currentIndex(), -1);
            EXPECT_EQ(combo.currentText(), QString());
        }
    }
}

TEST_F(LookupsTest, UserIdArgumentAndOrdinalWords)
{
    gUserId = QStringLiteral("5");
    const ProcArg arg = GetUserIdParam();
    EXPECT_EQ(arg.name, QStringLiteral("@Userid"));
    EXPECT_EQ(arg.value.toString(), QStringLiteral("5"));
    EXPECT_NO_THROW(callProcedure(QStringLiteral("sp_CancelUpdate"), {{QStringLiteral("@Tranrefno"), QStringLiteral("X1")},
                                                                      GetUserIdParam()}));

    // Index n holds the nth word, with 0 filled as well, so 0 to 31 makes 32 entries.
    InitOrdinalWords();
    ASSERT_EQ(gOrdinalWords.size(), 32);
    EXPECT_EQ(gOrdinalWords[0], QStringLiteral("Zero"));
    EXPECT_EQ(gOrdinalWords[22], QStringLiteral("Twenty-Second"));
    EXPECT_EQ(gOrdinalWords[31], QStringLiteral("Thirty-First"));
}
