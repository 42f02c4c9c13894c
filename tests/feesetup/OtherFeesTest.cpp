// Other-fee heads: created with their account, renamed with it, refusals that write nothing,
// and the window's main road.
#include "../shell/ShellTestSupport.h"
#include "feesetup/OtherFeesService.h"
#include "feesetup/frmOtherFeesmaster.h"
#include "installer/ProcTestSupport.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QLineEdit>
#include "db/Connection.h"

using namespace vx;
using namespace vx::feesetup;
using vx::test::exec;
using vx::test::rows;

namespace {

class OtherFeesTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines after it already write settings and rows
        // through the database.
        ShellTest::SetUp();
        gUserId = QStringLiteral("7");
        // Accountid holds the last account number drawn, so the first head a test creates gets
        // account 501 and the next one 502.
        shelltest::setSetting(QStringLiteral("Accountid"), QStringLiteral("500"));
        // Head 3 and account 90 are tied by Acctid alone. A rename has to reach both rows while
        // the head keeps its number and the account its group 5.
        exec(QStringLiteral("insert into OtherFeesMaster (OtherFeesID, Acctid, OtherFeesName, ShortName, DefAmount, inTB) "
                            "values (3, '90', 'UNIFORM', 'UNI', 250, 'Y')"));
        exec(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid, InTB) values ('90', 'UNIFORM', 5, 'Y')"));
    }

    // An editId of 0 asks for a new head; another value names the head to rename. The 12050 cents
    // read back as 120.5 in the listing.
    static OtherFeeHeadInput head(const QString& name, qint64 editId = 0)
    {
        OtherFeeHeadInput h;
        h.editId = editId;
        h.name = name;
        h.shortName = QStringLiteral("SHORT");
        h.defaultAmount = Money::fromCents(12050);
        h.inTrialBalance = false;
        h.userId = 7;
        return h;
    }

    // Gives the refusal's text, or an empty string when the save raised nothing. The bool returned
    // by the save is dropped, so a head that was not found would also give an empty string.
    static QString refusalOf(const OtherFeeHeadInput& h)
    {
        try {
            saveOtherFeeHead(gConn(), h);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }

    // The left join keeps a head that has no account, such as LAB in the refusal test, in the
    // listing with nulls for the account's columns.
    static QStringList heads()
    {
        return rows(QStringLiteral("select h.OtherFeesID, h.Acctid, h.OtherFeesName, h.ShortName, h.DefAmount, h.inTB, "
                                   "a.AcctName, a.AcctGroupid, a.InTB from OtherFeesMaster h "
                                   "left join AccountMaster a on a.Acctid = h.Acctid order by h.OtherFeesID"));
    }
};

TEST_F(OtherFeesTest, CreatesWithAnAccountAndRenamesBoth)
{
    EXPECT_TRUE(saveOtherFeeHead(gConn(), head(QStringLiteral("  EXAM FEES  "))));
    OtherFeeHeadInput rename = head(QStringLiteral("Uniform Set"), 3);
    // One cent differs from the stored 250 on purpose: the expected row still shows 250, so a
    // rename stores the name and short name but not this amount.
    rename.defaultAmount = Money::fromCents(1);
    rename.inTrialBalance = true;
    EXPECT_TRUE(saveOtherFeeHead(gConn(), rename));
    // a name of 50 characters, its account's too, is kept whole (a longer one is refused)
    EXPECT_TRUE(saveOtherFeeHead(gConn(), head(QString(50, QLatin1Char('L')))));
    EXPECT_SAME(heads(), QStringList({
                             QStringLiteral("3|90|Uniform Set|SHORT|250|Y|Uniform Set|5|Y"),
                             QStringLiteral("4|501|EXAM FEES|SHORT|120.5|N|EXAM FEES|5|N"),
                             QStringLiteral("5|502|%1|SHORT|120.5|N|%1|5|N").arg(QString(50, QLatin1Char('L'))),
                         }));
    // Two heads were created, so the counter went from 500 to 502; the rename drew no number.
    EXPECT_EQ(test::setting(QStringLiteral("Accountid")), QStringLiteral("502"));
    // a head gone meanwhile: nothing to rename
    EXPECT_FALSE(saveOtherFeeHead(gConn(), head(QStringLiteral("GONE"), 9)));
}

TEST_F(OtherFeesTest, RefusalsWriteNothingAndDrawNoAccount)
{
    exec(QStringLiteral("insert into OtherFeesMaster (OtherFeesID, OtherFeesName) values (4, 'LAB')"));
    const QStringList before = heads();
    // An empty name and one of blanks get different messages. Duplicates are found after trimming
    // and without regard to case: "uniform " meets UNIFORM, and renaming head 3 to "Lab" meets
    // LAB.
    struct Case {
        OtherFeeHeadInput input;
        QString refusal;
    } cases[] = {
        {head(QString()), QStringLiteral("Enter fees Name")},
        {head(QStringLiteral("   ")), QStringLiteral("Please Enter OtherFees Name")},
        {head(QStringLiteral("   "), 3), QStringLiteral("Please Enter OtherFees Name")},
        {head(QStringLiteral("uniform ")), QStringLiteral("This Name is Already Exists")},
        {head(QStringLiteral("Lab"), 3), QStringLiteral("This Name is Already Exists")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.name.toStdString());
        EXPECT_SAME(refusalOf(c.input), c.refusal);
        EXPECT_SAME(heads(), before);
        EXPECT_EQ(test::setting(QStringLiteral("Accountid")), QStringLiteral("500"));
    }
    // its own name, case changed, is no duplicate
    EXPECT_SAME(refusalOf(head(QStringLiteral("Uniform"), 3)), QString());
}

TEST_F(OtherFeesTest, DefaultAmountReadsPlainNumbersExactlyAndOthersByTheirLeadingNumber)
{
    // A thousands comma is accepted, so "1,250.75" gives 125075 cents. "12.5.3" is not a plain
    // number and gives 1200, the whole 12 and not 12.5.
    const struct {
        const char* typed;
        qint64 cents;
    } cases[] = {{"1,250.75", 125075}, {"40x", 4000}, {"", 0}, {"abc", 0}, {"12.5.3", 1200}};
    for (const auto& c : cases)
        EXPECT_EQ(otherFeeDefaultAmount(QString::fromLatin1(c.typed)).cents(), c.cents) << c.typed;
}

TEST_F(OtherFeesTest, WindowCreatesThenRenamesTheHeadLoadedByEdit)
{
    auto& messages = MessageService::instance();
    messages.setScripted(true);
    frmOtherFeesmaster w;
    // The box starts ticked, which is why BOOKS is stored with Y further down.
    EXPECT_TRUE(w.chkTrialBalance->isChecked());
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(messages.lastShown(), QStringLiteral("Enter fees Name"));

    w.txtOtherFeesName->setText(QStringLiteral("BOOKS"));
    w.txtFeesAmt->setText(QStringLiteral("75"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(messages.lastShown(), QStringLiteral("Insert Successfully"));
    // Two heads make four grid rows: UNIFORM is in row 1 and BOOKS in row 2, so rows 0 and 3 hold
    // no head.
    ASSERT_EQ(w.msfView->rows(), 4);
    EXPECT_EQ(w.msfView->textMatrix(2, 2), QStringLiteral("BOOKS"));

    // Edit loads the grid's current row, so the row has to be set before the click.
    w.msfView->setRow(1);
    w.cmdEdit_Click();
    ASSERT_TRUE(w.editMode());
    EXPECT_EQ(w.txtOtherFeesName->text(), QStringLiteral("UNIFORM"));
    w.txtOtherFeesName->setText(QStringLiteral("UNIFORMS"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_FALSE(w.editMode());
    // BOOKS has an empty short name because none was typed. UNI and 250 survive the rename of head
    // 3.
    EXPECT_SAME(heads(), QStringList({QStringLiteral("3|90|UNIFORMS|UNI|250|Y|UNIFORMS|5|Y"),
                                      QStringLiteral("4|501|BOOKS||75|Y|BOOKS|5|Y")}));
}

} // namespace
