// The fee master's saves over its tabs: rows written, accounts linked or created, duplicate
// names refused under the table lock, refusals that write nothing; and the window's main road.
#include "FeeSetupSchool.h"
#include "feesetup/FeeMasterService.h"
#include "feesetup/frmFeesMaster.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace vx;
using namespace vx::test;
using namespace vx::feesetup;

namespace {

// Runs the fee master's save functions against seeded tables and then drives the entry window. The
// service tests hold a save as a function object: one table runs the saves in order and compares
// the rows written, the other expects a DbError and compares masters() before and after. The
// fixture sets the account counter to 300 and adds two accounts, a plan and a concession category
// to the base school's data. The expected ids follow from this, so a change to the seeded rows
// changes them too. The window tests fill fields, move the focus and press Save or Enter, then
// read the message, the tables or the focus.
class FeeMasterTest : public FeeSetupSchool {
protected:
    void SetUp() override
    {
        FeeSetupSchool::SetUp();
        setSetting(QStringLiteral("Accountid"), QStringLiteral("300"));
        exec(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid, InTB) values "
                            "('101', 'TUITION A/C', 5, 'Y'), ('201', 'Bank Charges', 3, 'N')"));
        exec(QStringLiteral("insert into FeesPlan (FeesPlanId, FeesPlanName) values (1, 'MONTHLY')"));
        exec(QStringLiteral("insert into concessMaster (concessid, concessName) values (1, 'STAFF WARD')"));
    }

    // Gives the message of the DbError, or a null text when the save went through, so a missing
    // refusal shows up as a mismatch. Exceptions of other types are not caught and fail the test.
    static QString refusalOf(const std::function<void()>& save)
    {
        try {
            save();
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }

    // Builds a new head, as editId is left unset; a test that edits sets it afterwards. The trial
    // balance flag is off here, so an N read back comes from this input.
    static FeeHeadInput head(const char* name, const char* account)
    {
        FeeHeadInput h;
        h.name = QString::fromLatin1(name);
        h.shortName = QStringLiteral("SF");
        h.defAmount = Money::fromCents(150050);
        h.dispOrder = 3;
        h.accountName = QString::fromLatin1(account);
        h.inTrialBalance = false;
        h.userId = 7;
        return h;
    }

    // Every master's rows and the account counter, to compare before and after.
    static QStringList masters()
    {
        QStringList out;
        out << rows(QStringLiteral("select FeesTermID, FeesTermName, coalesce(FeesPlanid, -1), Active from FeesTermMaster order by 1"));
        out << rows(QStringLiteral("select FeesID, FeesName, ShortName, DefAmount, InTB, DispOrder, Acctid, Active "
                                   "from FeesMaster order by 1"));
        out << rows(QStringLiteral("select Acctid, AcctName, AcctGroupid, InTB from AccountMaster order by 1"));
        out << rows(QStringLiteral("select FeesID, FromDay, ToDay, FinePer, FineAmt from FeesFineMaster order by 1, 2, 3"));
        out << rows(QStringLiteral("select FeesTermid, to_char(EntryDate, 'YYYY-MM-DD'), Studyyearid from FeesTermSetting order by 1, 3"));
        out << rows(QStringLiteral("select FeesPlanId, FeesPlanName from FeesPlan order by 1"));
        out << rows(QStringLiteral("select concessid, concessName from concessMaster order by 1"));
        out << setting(QStringLiteral("Accountid"));
        return out;
    }
};

// Each save is followed by its own query. Ids continue from the seeded rows, so BUS FEES becomes
// head 3 and EXAM FEES head 4; moving or removing a case shifts the ids the later ones expect.
TEST_F(FeeMasterTest, SavesWriteTheirRowsAndLinkOrCreateAccounts)
{
    const struct Case {
        const char* name;
        std::function<void()> save;
        QString query;
        QStringList expected;
    } cases[] = {
        {"new term with its plan", [] { saveFeeTerm({0, QStringLiteral(" TERM III "), QStringLiteral("monthly"), false, 7}); },
         QStringLiteral("select FeesTermName, FeesPlanid, Active, Userid from FeesTermMaster where FeesTermID = 3"),
         {QStringLiteral("TERM III|1|N|7")}},
        {"term edit keeps its plan", [] {
             // The plan is set directly first, then the term is saved with an empty plan name. The
             // 1 read back shows that an edit leaves the stored plan alone, while name, active
             // mark and user are replaced.
             exec(QStringLiteral("update FeesTermMaster set FeesPlanid = 1 where FeesTermID = 2"));
             saveFeeTerm({2, QStringLiteral("term ii"), QString(), false, 8});
         },
         QStringLiteral("select FeesTermName, FeesPlanid, Active, Userid from FeesTermMaster where FeesTermID = 2"),
         {QStringLiteral("term ii|1|N|8")}},
        {"head linking an account of another group", [] { saveFeeHead(head("BUS FEES", "bank charges ")); },
         QStringLiteral("select f.FeesName, f.ShortName, f.DefAmount, f.InTB, f.DispOrder, f.Acctid, a.AcctGroupid, "
                        "(select Value from AccessControl where Accessid = 'Accountid') "
                        "from FeesMaster f join AccountMaster a on a.Acctid = f.Acctid where f.FeesID = 3"),
         {QStringLiteral("BUS FEES|SF|1500.5|N|3|201|3|300")}},
        {"head creating its account", [] { saveFeeHead(head("EXAM FEES", "EXAM FEES A/C")); },
         QStringLiteral("select f.Acctid, a.AcctName, a.AcctGroupid, a.InTB, "
                        "(select Value from AccessControl where Accessid = 'Accountid') "
                        "from FeesMaster f join AccountMaster a on a.Acctid = f.Acctid where f.FeesID = 4"),
         {QStringLiteral("301|EXAM FEES A/C|5|N|301")}},
        {"head edit keeps its default amount", [] {
             // An edit takes the new name, account and trial balance flag but not the default
             // amount: the 99 cents are ignored and the stored null is read as -1.
             FeeHeadInput h = head("Tuition Fees", "TUITION A/C");
             h.editId = 1;
             h.defAmount = Money::fromCents(99);
             saveFeeHead(h);
         },
         QStringLiteral("select FeesName, coalesce(DefAmount, -1), Acctid, InTB from FeesMaster where FeesID = 1"),
         {QStringLiteral("Tuition Fees|-1|101|N")}},
        {"fine slab replaced on the same range", [] {
             // The same fee head and range, 1 to 10, replaces the earlier slab, here an amount of
             // 5.00 by a percentage of 2.50. The head is matched without regard to case.
             saveFineSlab({QStringLiteral("lab fees"), 1, 10, Money(), Money::fromCents(500), 7});
             saveFineSlab({QStringLiteral("LAB FEES"), 1, 10, Money::fromCents(250), Money(), 7});
             // The range 5 to 20 overlaps the first but is not equal to it, so it is kept as a
             // second slab.
             saveFineSlab({QStringLiteral("LAB FEES"), 5, 20, Money(), Money::fromCents(1000), 7});
         },
         QStringLiteral("select FeesID, FromDay, ToDay, FinePer, FineAmt from FeesFineMaster order by FromDay"),
         {QStringLiteral("2|1|10|2.50|0.00"), QStringLiteral("2|5|20|0.00|10.00")}},
        {"term dates replaced in the working year only", [] {
             // A row of year 2 for the same term, which the save for year 3 must leave as it is.
             exec(QStringLiteral("insert into FeesTermSetting (FeesTermid, EntryDate, LastDate, Studyyearid) "
                                 "values ('1', '2023-06-10', '2023-07-10', 2)"));
             saveTermDates({QStringLiteral("term i"), QDate(2024, 6, 1), QDate(2024, 5, 1), 3, 7});
         },
         QStringLiteral("select FeesTermid, to_char(EntryDate, 'YYYY-MM-DD'), to_char(LastDate, 'YYYY-MM-DD'), Studyyearid "
                        "from FeesTermSetting where FeesTermid = '1' order by Studyyearid"),
         {QStringLiteral("1|2023-06-10|2023-07-10|2"), QStringLiteral("1|2024-06-01|2024-05-01|3")}},
        {"plan", [] { saveFeePlan(QStringLiteral(" TERMLY ")); },
         QStringLiteral("select FeesPlanId, FeesPlanName from FeesPlan order by 1"),
         {QStringLiteral("1|MONTHLY"), QStringLiteral("2|TERMLY")}},
        {"concession category", [] { saveConcessionCategory(QStringLiteral("SIBLING"), 7); },
         QStringLiteral("select concessid, concessName, userid from concessMaster order by 1"),
         {QStringLiteral("1|STAFF WARD|~"), QStringLiteral("2|SIBLING|7")}},
    };
    // in order: each case adds to what the earlier ones wrote
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, which would otherwise point only to the
        // shared lines of this loop.
        SCOPED_TRACE(c.name);
        c.save();
        EXPECT_SAME(rows(c.query), c.expected);
    }
}

// Names are compared without regard to case or surrounding blanks, so a lower-case term i with
// trailing blanks clashes with TERM I. An edit may not take the name of another row either.
TEST_F(FeeMasterTest, RefusalsWriteNothingAndLeaveTheCounter)
{
    // Taken once for the whole table: no case may change anything, so the same state is expected
    // after each of them.
    const QStringList before = masters();
    const struct Case {
        const char* name;
        std::function<void()> save;
        const char* refusal;
    } cases[] = {
        {"empty term name", [] { saveFeeTerm({0, QStringLiteral("  "), QString(), true, 7}); }, "Enter Term FeesName"},
        {"term name of another term", [] { saveFeeTerm({0, QStringLiteral("term i  "), QString(), true, 7}); }, kNameExists},
        {"term renamed onto another", [] { saveFeeTerm({2, QStringLiteral("TERM I"), QString(), true, 7}); }, kNameExists},
        {"empty fee name", [] { saveFeeHead(head(" ", "X A/C")); }, "Enter Fees Name"},
        {"empty account name", [] { saveFeeHead(head("NEW FEES", " ")); }, "Enter Account Name"},
        {"fee name of another head, new account", [] { saveFeeHead(head("Lab Fees ", "LAB A/C")); }, kNameExists},
        {"no fee head for the slab", [] { saveFineSlab({QString(), 1, 5, Money(), Money::fromCents(100), 7}); },
         "Select Fees Name"},
        {"slab of no fee head", [] { saveFineSlab({QStringLiteral("GONE"), 1, 5, Money(), Money::fromCents(100), 7}); },
         "Invalid FeesName"},
        {"slab without percent or amount", [] { saveFineSlab({QStringLiteral("LAB FEES"), 1, 5, Money(), Money(), 7}); },
         "Please Enter Fine Per or Fine Amount"},
        {"no term for the dates", [] { saveTermDates({QString(), QDate(2024, 6, 1), QDate(2024, 7, 1), 3, 7}); },
         "Select Fees Team Name"},
        {"dates of no term", [] { saveTermDates({QStringLiteral("TERM IX"), QDate(2024, 6, 1), QDate(2024, 7, 1), 3, 7}); },
         "Please Select Valid Fees Term"},
        {"empty plan", [] { saveFeePlan(QString()); }, "Enter plan Name"},
        {"plan name taken", [] { saveFeePlan(QStringLiteral("monthly ")); }, kNameExists},
        {"empty concession category", [] { saveConcessionCategory(QStringLiteral(" "), 7); }, "Please Enter Concession Name"},
        {"concession category taken", [] { saveConcessionCategory(QStringLiteral("Staff Ward"), 7); }, kNameExists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is checked as well as the refusal, so a case turned down for a different reason
        // than the one it is about fails.
        EXPECT_SAME(refusalOf(c.save), QString::fromLatin1(c.refusal));
        EXPECT_SAME(masters(), before);
    }
}

TEST_F(FeeMasterTest, AccountProposalAndDefaultName)
{
    // An existing account is found despite case and blanks and gives its own id. An unknown name
    // gives the counter plus one, 301.
    EXPECT_SAME(proposedAccountId(QStringLiteral("tuition a/c ")), QStringLiteral("101"));
    EXPECT_SAME(proposedAccountId(QStringLiteral("NEW A/C")), QStringLiteral("301"));
    // Proposing does not use up the number: the counter stays at 300 until a save creates the
    // account.
    EXPECT_SAME(setting(QStringLiteral("Accountid")), QStringLiteral("300"));
    // Fifty characters plus the suffix would be 54, so the result is cut to 50. A shorter name is
    // trimmed before the suffix is added.
    EXPECT_EQ(defaultAccountName(QString(50, QLatin1Char('X'))).size(), 50);
    EXPECT_SAME(defaultAccountName(QStringLiteral(" GAMES ")), QStringLiteral("GAMES A/C"));
}

TEST_F(FeeMasterTest, WindowSavesAFeeHeadWithItsProposedAccount)
{
    frmFeesMaster w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.SSTFees->setCurrentIndex(frmFeesMaster::TabHeads);
    // The name box must hold the focus first, as the account is proposed when the focus leaves it.
    w.txtFeesName->setFocus();
    QApplication::processEvents();
    w.txtFeesName->setText(QStringLiteral("GAMES FEES"));
    // The amount has a trailing letter and is refused as a whole, while 4th in the order box is
    // accepted and stored as 4.
    w.txtFeesAmt->setText(QStringLiteral("250x"));
    w.txtDispOrder->setText(QStringLiteral("4th"));
    w.cboAcctName->setFocus(); // leaving the name proposes the account
    QApplication::processEvents();
    EXPECT_SAME(w.cboAcctName->currentText(), QStringLiteral("GAMES FEES A/C"));
    // the default amount is stored: no number, nothing saved
    const QStringList before = masters();
    w.cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Invalid Amount"));
    EXPECT_SAME(masters(), before);
    w.txtFeesAmt->setText(QStringLiteral("250"));
    w.cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // The account got the proposed number 301, which shows that the refused attempt before did not
    // use it up. The trial balance and active marks were not touched here and are saved as Y.
    EXPECT_SAME(one(QStringLiteral("select FeesName, DefAmount, DispOrder, Acctid, InTB, Active from FeesMaster where FeesID = 3")),
                QStringLiteral("GAMES FEES|250|4|301|Y|Y"));
    EXPECT_SAME(w.msfView->textMatrix(3, 2), QStringLiteral("GAMES FEES"));
    // the default amount (a floating column) lists as an amount
    EXPECT_SAME(w.msfView->textMatrix(3, 4), QStringLiteral("250.00"));
    // The cell holds a Money value besides its text, so 250.00 is also available as 25000 cents.
    EXPECT_EQ(w.msfView->cellValue(3, 4).value<Money>(), Money::fromCents(25000));

    // Edit, then Save on the same tab updates that head
    w.msfView->setCurrentCell(3, 1);
    w.cmdEdit->click();
    EXPECT_EQ(w.editHeadId(), 3);
    w.txtFeesName->setText(QStringLiteral("GAMES"));
    w.cmdSave->click();
    // Still three heads: the save went to the head being edited and added none.
    EXPECT_SAME(rows(QStringLiteral("select FeesID, FeesName from FeesMaster order by 1")),
                (QStringList{QStringLiteral("1|TUITION FEES"), QStringLiteral("2|LAB FEES"), QStringLiteral("3|GAMES")}));

    w.SSTFees->setCurrentIndex(frmFeesMaster::TabFine);
    w.cboFeesName->setEditText(QStringLiteral("GAMES"));
    // text that is no number, and a day or amount its column cannot hold
    const std::pair<QLineEdit*, const char*> typedCases[] = {
        {w.txtFineAmt, "10x"}, {w.txtFromDay, "10x"}, {w.txtFromDay, "2147483648"}, {w.txtFineAmt, "10000000000000"}};
    for (const auto& [typed, text] : typedCases) {
        SCOPED_TRACE(text);
        // Both boxes get a good value before the bad one is set, so the refusal can only come from
        // the box the case names. Setting the bad text first would overwrite it.
        w.txtFineAmt->setText(QStringLiteral("10"));
        w.txtFromDay->setText(QStringLiteral("1"));
        typed->setText(QString::fromLatin1(text));
        w.cmdSave->click();
        EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Invalid Amount"));
        // No slab has been saved in this test, so the table stays empty through all the cases.
        EXPECT_EQ(count(QStringLiteral("FeesFineMaster")), 0);
    }
}

TEST_F(FeeMasterTest, EnterOnTheLastFieldOfATabGoesToSave)
{
    frmFeesMaster w;
    w.show();
    QApplication::setActiveWindow(&w);
    // Pairs each tab with the field from which Enter must go to Save; the widget differs by tab,
    // being a check box, a date or a text box.
    const std::pair<int, QWidget*> lastFields[] = {
        {frmFeesMaster::TabTerms, w.chkFeesTermActive}, {frmFeesMaster::TabHeads, w.chkFeesMasterActive},
        {frmFeesMaster::TabFine, w.txtFineAmt},         {frmFeesMaster::TabTermDates, w.dtpLastDate},
        {frmFeesMaster::TabPlans, w.txtFeesPlanName},   {frmFeesMaster::TabConcessions, w.txtConcessName}};
    for (const auto& [tab, field] : lastFields) {
        SCOPED_TRACE(field->objectName().toStdString());
        // The tab is opened before its field is focused, because a widget on a hidden page cannot
        // hold the keyboard focus.
        w.SSTFees->setCurrentIndex(tab);
        field->setFocus();
        QApplication::processEvents();
        pressKey(Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(QApplication::focusWidget(), w.cmdSave);
    }
    // The one category is the one seeded in SetUp.
    EXPECT_EQ(count(QStringLiteral("concessMaster")), 1) << "Enter moves to Save, it does not save";
    // other fields move on to the next one
    w.SSTFees->setCurrentIndex(frmFeesMaster::TabFine);
    // The percentage is not the last field of the fine tab, so Enter has to go on to the amount
    // and not to Save.
    w.txtFinePer->setFocus();
    pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(QApplication::focusWidget(), w.txtFineAmt);
}

// The limit is read from the database column and not written here as a number, so the test follows
// a change of the schema.
TEST_F(FeeMasterTest, NameBoxesStopAtTheirColumnLength)
{
    frmFeesMaster w;
    // The combo boxes are tested through their inner line edit, which exists only while the combo
    // is editable.
    const std::tuple<QLineEdit*, const char*, const char*> boxes[] = {
        {w.cboFeesName->lineEdit(), "FeesMaster", "FeesName"},
        {w.cboFeesPlan->lineEdit(), "FeesPlan", "FeesPlanName"},
        {w.txtBusAcctID, "AccountMaster", "Acctid"}};
    for (const auto& [box, table, column] : boxes) {
        const int length = textColumnLength(QLatin1String(table), QLatin1String(column));
        // Qt cuts text set by code at the box's maximum length too, so the five surplus characters
        // must be gone. A box without a limit would keep them and fail.
        box->setText(QString(length + 5, QLatin1Char('W')));
        EXPECT_EQ(box->text().size(), length) << column;
    }
}

} // namespace
