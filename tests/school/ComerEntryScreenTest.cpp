// The enrolment window over a register that records what it is asked: picks by keyboard, the
// found-student rule of Save, the relieve rule, the batch and the rights of Delete.
#include "school/ComerEntryScreen.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"
#include "ui/Messages.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>

using namespace vx;
using namespace vx::test;
using namespace vx::school;

namespace {

// Drives an enrolment window by typed text, key presses and its command methods, then checks what
// reached the register. The fixture owns one Calls, which open() passes by reference through
// SampleComer to StubRegister; the stub's join, delete and relieve overrides append to it and
// write to no table. The lists are real queries over literal rows, and the student look-up reads
// the rows that SetUp inserts. Messages are scripted, so an answer has to be queued before the key
// or call that raises its question. Rights and the study year are globals, set before the window
// opens.
struct Calls {
    QList<JoinRequest> joins;
    QList<EnrolmentKey> deleted;
    QList<std::pair<EnrolmentKey, QString>> marked;
};

// Two bus users of bus 1: Anu at North (area 10), Ben at South (area 11).
const QString kRows = QStringLiteral(
    "from (values ('Bus A', 'North', cast(1001 as bigint), 'Anu', date '2024-06-01', 1, 10), "
    "             ('Bus A', 'South', cast(1002 as bigint), 'Ben', date '2024-06-02', 1, 11)) "
    "  as t(bus, area, sno, name, joined, m1, m2) ");
// Follows the visible columns in both layouts, so each row carries its own enrolment key. For Ben
// that is 1002, year 3, 2024-06-02 and masters 1 and 11, the benKey the relieve test expects back.
// The t. names resolve only when kRows comes after it.
const QString kKeys = QStringLiteral(
    ", t.sno as \"#key\", 3 as \"#Year\", t.joined as \"#Joined\", t.m1 as \"#Master1\", t.m2 as \"#Master2\", "
    "t.name as \"#Name\", t.area as \"#MasterName\" ");

class StubRegister : public EnrolmentRegister {
public:
    // Year 3 has to agree with gStudyYearId and with the Studyyearid of the rows in SetUp. Calls
    // is held by reference, so it must outlive the window that owns this register.
    StubRegister(Calls& calls) : EnrolmentRegister(gConn(), SessionContext{.userId = 7, .studyYearId = 3, .yearFrom = {}, .yearTo = {}, .logStatements = false}), m_calls(calls) {}

    BoundSql masterSearchSql(const QString& prefix) const override
    {
        // LIKE with the prefix bound as a value: "No" gives Nobel, then North, and leaves South
        // out. The ordering matters, as the keyboard test counts rows down to North.
        return {QStringLiteral("select n as \"AreaName\" from unnest(cast(? as text[])) as n where n like ? order by n"),
                {QStringLiteral("{North,Nobel,South}"), prefix + QLatin1Char('%')}};
    }
    QStringList dependentChoices(const QString& master) const override
    {
        // Bus A comes first because the test expects it to be the current choice as soon as North
        // is picked.
        return master == QLatin1String("North") ? QStringList{QStringLiteral("Bus A"), QStringLiteral("Bus B")}
                                                : QStringList();
    }
    std::optional<qint64> freePlaces(const QString& master, const QString& dependent) const override
    {
        // Only the pair North and Bus A gives 12, so a 12 in the window proves that both picks
        // were passed on. Other pairs give zero, not an empty optional.
        return master == QLatin1String("North") && dependent == QLatin1String("Bus A") ? 12 : 0;
    }
    void join(const JoinRequest& request) override { m_calls.joins << request; }
    EnrolmentListLayout listLayout(bool, const QString&) const override
    {
        EnrolmentListLayout s;
        s.sql.sql = QStringLiteral("select t.bus as \"BusName\", t.area as \"AreaName\", t.sno as \"StudentNo\", "
                                   "t.name as \"StudentName\"")
                  + kKeys + kRows + QStringLiteral("order by 1, 2");
        // Bus and area become group rows, which is why the query sorts by those two columns.
        // Column 2, the student number, is hidden, and the relieve test checks that its width is
        // 0.
        s.groupCols = {0, 1};
        s.hiddenCols = {2};
        return s;
    }
    EnrolmentListLayout batchLayout(bool) const override
    {
        EnrolmentListLayout s;
        // The third column starts blank and holds the Y that Space sets. Sorting by student number
        // puts Ben in row 2, where the batch test looks for him.
        s.sql.sql = QStringLiteral("select t.bus as \"BusName\", t.name as \"StudentName\", '' as \"Relieve\"") + kKeys
                  + kRows + QStringLiteral("order by t.sno");
        return s;
    }

protected:
    int deleteEnrolment(const EnrolmentKey& key) override
    {
        m_calls.deleted << key;
        return 1;
    }
    int markRelieved(const EnrolmentKey& key, const QDate&, const QString& reason) override
    {
        // The date is not recorded. Its effect shows only in whether this method or
        // deleteEnrolment was called.
        m_calls.marked.append({key, reason});
        return 1;
    }

private:
    Calls& m_calls;
};

ComerScreenDesign design()
{
    ComerScreenDesign d;
    d.name = "frmSampleComer";
    d.caption = "Sample Comer";
    d.dependentBox = "cboBus";
    d.dependentLabel = "Bus";
    d.optionBox = "ChkSingleTrip";
    d.optionLabel = "Single Trip";
    d.placesBox = "txtSeats";
    d.placesLabel = "Available Seats";
    d.classFilters = true;
    d.batch = true;
    return d;
}

class SampleComer : public ComerEntryScreen {
public:
    explicit SampleComer(Calls& calls) : ComerEntryScreen(nullptr, design(), std::make_unique<StubRegister>(calls)) {}
    int prints = 0;

protected:
    void cmdPrint_Click() override { ++prints; }
    void cmdExcel_Click() override {}
};

class ComerEntryScreenTest : public ::testing::Test {
protected:
    TestDatabase tdb;
    Calls calls;

    void SetUp() override
    {
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        gStudyYearId = QStringLiteral("3");
        gShowClass = gShowSection = true;
        gCanDelete = true;
        // Both tables get each student, and the second places them as active in year 3. Number
        // 1003 is left out, so the look-up test can use it as a student who is not found.
        for (int no : {1001, 1002}) {
            runQuery(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName) values (?, ?, ?)"),
                     {no, no, no == 1001 ? QStringLiteral("Anu") : QStringLiteral("Ben")});
            runQuery(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid, Active) "
                                    "values (?, ?, ?, 3, 'Y')"),
                     {no, no, no == 1001 ? QStringLiteral("Anu") : QStringLiteral("Ben")});
        }
    }
    // The right is a global that outlives the fixture, so it is withdrawn again for whatever test
    // runs next.
    void TearDown() override { gCanDelete = false; }

    std::unique_ptr<SampleComer> open()
    {
        auto w = std::make_unique<SampleComer>(calls);
        w->show();
        // Qt gives keyboard focus only inside the active window, so without this the focus checks
        // and the simulated keys would have no dependable target.
        QApplication::setActiveWindow(w.get());
        return w;
    }

    // Group rows sit between the students in the main list, so a student's row is found by key and
    // not by a fixed number. Gives -1 when no row has the key.
    static int rowOf(const Grid* g, qint64 student)
    {
        for (int r = 1; r < g->rows(); ++r)
            if (g->rowKey(r).toLongLong() == student)
                return r;
        return -1;
    }
};

TEST_F(ComerEntryScreenTest, KeyboardPicksStudentMasterAndDependentThenSaves)
{
    auto w = open();
    EXPECT_EQ(w->objectName(), QStringLiteral("frmSampleComer"));
    EXPECT_EQ(w->txtMaster->objectName(), QStringLiteral("txtAreaName"));
    w->txtStudentNo->setFocus();
    typeText(QStringLiteral("Be"));
    EXPECT_EQ(w->msfSearch->textMatrix(1, 1), QStringLiteral("Ben"));
    // The first Down only moves from the text box into the grid, on its first row; Return then
    // takes that row and moves on to the master box.
    pressKey(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), w->msfSearch->view());
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w->txtStudentNo->text(), QStringLiteral("1002"));
    EXPECT_EQ(w->txtStudentName->text(), QStringLiteral("Ben"));
    EXPECT_EQ(w->foundStudent(), std::optional<qint64>(1002));
    ASSERT_EQ(QApplication::focusWidget(), w->txtMaster);

    typeText(QStringLiteral("No"));
    EXPECT_EQ(w->msfSearch->textMatrix(1, 0), QStringLiteral("Nobel"));
    // Two presses are needed here: the first enters the grid on Nobel, the second steps to North
    // in row 2.
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w->txtMaster->text(), QStringLiteral("North"));
    ASSERT_EQ(QApplication::focusWidget(), w->cboDependent);
    EXPECT_EQ(w->cboDependent->currentText(), QStringLiteral("Bus A"));
    // Return on the bus box is what fills the free places and passes the focus to the join date.
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w->txtPlaces->text(), QStringLiteral("12"));
    EXPECT_EQ(QApplication::focusWidget(), w->dtpDOJ);

    w->dtpDOJ->setDate(QDate(2024, 6, 5));
    w->chkOption->setChecked(true);
    ASSERT_TRUE(w->cmdSave_Click());
    ASSERT_EQ(calls.joins.size(), 1);
    const JoinRequest& j = calls.joins.first();
    EXPECT_EQ(j.studentNo, 1002);
    EXPECT_EQ(j.master, QStringLiteral("North"));
    EXPECT_EQ(j.dependent, QStringLiteral("Bus A"));
    EXPECT_EQ(j.joined, QDate(2024, 6, 5));
    EXPECT_TRUE(j.option);
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_TRUE(w->txtStudentNo->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w->cboClass);
}

TEST_F(ComerEntryScreenTest, SaveTakesOnlyTheStudentTheLookUpFound)
{
    auto w = open();
    w->txtStudentNo->setFocus();
    typeText(QStringLiteral("1001"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w->txtStudentName->text(), QStringLiteral("Anu"));
    EXPECT_EQ(w->foundStudent(), std::optional<qint64>(1001));

    // a number typed afterwards is no found student
    w->txtStudentNo->setFocus();
    // Any edit after a successful look-up has to drop the found student, even though the name was
    // already filled in; otherwise Save could enrol 1001 under a changed number.
    typeText(QStringLiteral("9"));
    EXPECT_FALSE(w->foundStudent());
    EXPECT_FALSE(w->cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Student No"));
    EXPECT_TRUE(calls.joins.isEmpty());

    // a number of nobody placed this year: the search grid is offered instead
    w->txtStudentNo->clear();
    typeText(QStringLiteral("100"));
    // Unlike typing, setText does not emit textEdited, so the number changes here without a
    // keystroke before Return looks it up.
    w->txtStudentNo->setText(QStringLiteral("1003"));
    pressKey(Qt::Key_Return);
    EXPECT_FALSE(w->foundStudent());
    EXPECT_EQ(QApplication::focusWidget(), w->msfSearch->view());
}

TEST_F(ComerEntryScreenTest, RelieveNeedsTheDeleteRightAndFollowsTheJoinDateRule)
{
    auto w = open();
    const int ben = rowOf(w->msfView, 1002);
    ASSERT_GT(ben, 0);
    EXPECT_EQ(w->msfView->colWidth(2), 0);

    // Without the right the key is ignored silently: no frame opens and no message is shown.
    gCanDelete = false;
    w->msfView->setCurrentCell(ben, 3);
    w->msfView->view()->setFocus();
    pressKey(Qt::Key_Delete);
    EXPECT_FALSE(w->fraReleave->isVisible());
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());

    gCanDelete = true;
    w->msfView->setCurrentCell(1, 0); // the bus's group row names no enrolment
    pressKey(Qt::Key_Delete);
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());

    const EnrolmentKey benKey{1002, 3, QDate(2024, 6, 2), {1, 11}};
    // The question comes up while the Delete key is being handled, so the answer must already be
    // waiting.
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    w->msfView->setCurrentCell(ben, 3);
    pressKey(Qt::Key_Delete);
    ASSERT_TRUE(w->fraReleave->isVisible());
    EXPECT_EQ(w->txtReleaveStudent->text(), QStringLiteral("Ben"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtReason);
    typeText(QStringLiteral("Moved"));
    // Later than the join date of 2024-06-02, so the enrolment is marked as relieved and its
    // record kept.
    w->dtpCancelDate->setDate(QDate(2024, 9, 1));
    ASSERT_TRUE(w->cmdUpdate_Click());
    ASSERT_EQ(calls.marked.size(), 1);
    EXPECT_EQ(calls.marked.first().first, benKey);
    EXPECT_EQ(calls.marked.first().second, QStringLiteral("Moved"));
    EXPECT_FALSE(w->fraReleave->isVisible());

    // relieved on the join day: deleted
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    // The row is looked up afresh after the update. Ben is still listed, because the stub's rows
    // are literals that marking does not change.
    w->msfView->setCurrentCell(rowOf(w->msfView, 1002), 3);
    w->msfView->view()->setFocus();
    pressKey(Qt::Key_Delete);
    w->dtpCancelDate->setDate(QDate(2024, 6, 2));
    ASSERT_TRUE(w->cmdUpdate_Click());
    EXPECT_EQ(calls.deleted, QList<EnrolmentKey>{benKey});
}

TEST_F(ComerEntryScreenTest, BatchMarksTheChosenRows)
{
    auto w = open();
    w->msfView->view()->setFocus();
    pressKey(Qt::Key_M);
    ASSERT_TRUE(w->fraDelete->isVisible());
    EXPECT_EQ(w->fraDelete->geometry(), w->rect());
    w->msfMultiDel->setCurrentCell(2, 0);
    w->msfMultiDel->view()->setFocus();
    pressKey(Qt::Key_Space);
    EXPECT_EQ(w->msfMultiDel->textMatrix(2, 2), QStringLiteral("Y"));
    // This is Ben's join date, the same day that led to a deletion in the single relieve.
    w->DtpMultiDel->setDate(QDate(2024, 6, 2));
    // without the delete right refused before the question
    gCanDelete = false;
    EXPECT_FALSE(w->cmdMultiUpdate_Click());
    // The whole list of messages is compared, so a question asked before the refusal would fail
    // here too.
    EXPECT_EQ(MessageService::instance().shown(), QStringList{"Access Denied"});
    gCanDelete = true;
    // Answering No must leave the register untouched while the Y mark stays, so the next call can
    // go ahead with the same row.
    MessageService::instance().queueAnswer(QMessageBox::No);
    EXPECT_FALSE(w->cmdMultiUpdate_Click());
    EXPECT_TRUE(calls.marked.isEmpty());
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    ASSERT_TRUE(w->cmdMultiUpdate_Click());
    // the batch marks even on the join date, with no reason
    ASSERT_EQ(calls.marked.size(), 1);
    EXPECT_EQ(calls.marked.first().first.studentNo, 1002);
    EXPECT_TRUE(calls.marked.first().second.isEmpty());
    EXPECT_TRUE(calls.deleted.isEmpty());
    w->cmdMultiExit_Click();
    EXPECT_FALSE(w->fraDelete->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->msfView->view());
}

} // namespace
