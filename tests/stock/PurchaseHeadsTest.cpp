// Purchase add/less heads: numbers, types, their accounts and refusals that leave no account.
#include "StockFixture.h"
#include "db/AccessSettings.h"
#include "shell/ShellTestSupport.h"
#include "stock/PurchaseHeads.h"
#include "stock/frmOtherMaster.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QLineEdit>
#include "db/Connection.h"

using namespace vx;
using namespace vx::test;
using namespace vx::stock;

namespace {

using PurchaseHeadsTest = StockFixture;

// The inner join lists a head only if its account row exists, so a matching list proves that both
// were written.
QStringList heads()
{
    return StockFixture::rowsOf("select h.Otherid || '|' || h.OtherName || '|' || h.OtherType || '|' || a.AcctName || '|' || "
                                "a.AcctGroupid from OtherMaster h join AccountMaster a on a.Acctid = h.Acctid order by h.Otherid");
}

TEST_F(PurchaseHeadsTest, HeadsTakeNumbersTypesAndAccounts)
{
    // Counted beforehand so that the check does not depend on which accounts are already there.
    const qint64 accounts = rowsOf("select count(*) from AccountMaster").value(0).toLongLong();
    EXPECT_EQ(saveOtherHead(gConn(), clerk(), QStringLiteral("Freight"), HeadType::Addition), 1);
    // The repeated name still gets an account of its own, hence two more accounts at the end.
    EXPECT_EQ(saveOtherHead(gConn(), clerk(), QStringLiteral("Freight"), HeadType::Deduction), 2); // names may repeat
    EXPECT_EQ(heads(), (QStringList{"1|Freight|A|Freight|5", "2|Freight|D|Freight|5"}));
    EXPECT_EQ(rowsOf("select count(*) from AccountMaster").value(0).toLongLong(), accounts + 2);
}

TEST_F(PurchaseHeadsTest, RefusalsLeaveNoAccount)
{
    const QStringList accounts = rowsOf("select count(*) from AccountMaster");
    // The account counter is kept as well as the row count, because a refused save could use up a
    // number without leaving a row.
    const QString counter = GetAccessSetting(QStringLiteral("Accountid"), QString());
    // An empty name and a name of blanks are refused with different texts, and the wording is
    // compared exactly as it stands.
    struct Case {
        const char* name;
        HeadType type;
        const char* refusal;
    } cases[] = {
        {"", HeadType::Addition, "Ente Other Name"},
        {"Freight", HeadType::None, "Select Other Type"},
        {"   ", HeadType::Addition, "Please Enter Other Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalOf([&] { saveOtherHead(gConn(), clerk(), QLatin1String(c.name), c.type); }), QLatin1String(c.refusal));
    }
    // A name of 31 characters is refused too; here it matters that a refusal came, not how it is
    // worded.
    EXPECT_FALSE(refusalOf([] { saveOtherHead(gConn(), clerk(), QString(31, QLatin1Char('x')), HeadType::Addition); }).isEmpty());
    EXPECT_EQ(heads(), QStringList());
    EXPECT_EQ(rowsOf("select count(*) from AccountMaster"), accounts);
    EXPECT_EQ(GetAccessSetting(QStringLiteral("Accountid"), QString()), counter);
}

TEST_F(PurchaseHeadsTest, TwoWorkstationsAddingHeadsKeepBoth)
{
    // Both sides want the next head number. Theirs is inserted under the lock and takes 1, so our
    // save has to read the number after that and take 2.
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            shelltest::insertNextUnderLock(db, QStringLiteral("OtherMaster"), QStringLiteral("Otherid"),
                                           QStringLiteral("insert into OtherMaster (Otherid, OtherName, Acctid, OtherType) "
                                                          "values (?, 'Theirs', 'X1', 'A')"));
        },
        [] { EXPECT_EQ(saveOtherHead(gConn(), clerk(), QStringLiteral("Mine"), HeadType::Deduction), 2); });
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
    // Reads OtherMaster alone, without the join in heads(), so their row counts whether or not
    // account X1 has a row.
    EXPECT_EQ(rowsOf("select Otherid || '|' || OtherName from OtherMaster order by 1"), (QStringList{"1|Theirs", "2|Mine"}));
}

} // namespace

namespace {

TEST_F(PurchaseHeadsTest, WindowSavesTheChosenType)
{
    frmOtherMaster w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stock Other Master"));
    EXPECT_EQ(w.txtOtherID->text(), QStringLiteral("1"));
    EXPECT_FALSE(w.cboOtherType->isEditable());
    w.txtOtherName->setText(QStringLiteral("Freight"));
    // Name filled but no type chosen: the save reports failure and the head number is not used, as
    // the saved row below still gets 1.
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Select Other Type"));
    // Index 1 is the deduction, as the D in the saved row shows.
    w.cboOtherType->setCurrentIndex(1);
    EXPECT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // a later save starts with no type chosen again
    EXPECT_EQ(w.cboOtherType->currentIndex(), -1);
    // The window is ready for the next head after a save, with the following number already
    // proposed.
    EXPECT_EQ(w.txtOtherID->text(), QStringLiteral("2"));
    EXPECT_EQ(heads(), QStringList{"1|Freight|D|Freight|5"});
    // The grid row carries the head number as a qint64 key, not as its displayed text.
    EXPECT_EQ(w.msfView->rowKey(1), QVariant(qint64(1)));
}

} // namespace
