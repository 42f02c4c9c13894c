// Bus users: join orders and what they leave, relieves that address one row, the batch all or
// none, free seats, the list, and the window's main road by keyboard.
#include "TransportFixture.h"
#include "transport/BusRegister.h"
#include "transport/frmBusComer.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>

using namespace vx;
using namespace vx::test;
using namespace vx::transport;
using namespace vx::school;

namespace {

class BusRegisterTest : public TransportFixture {
protected:
    // Built before SetUp() runs, so it takes its session from constants and not from the globals
    // set there. The connection is already usable because the base class, with its test database,
    // is constructed before this member.
    BusRegister reg{gConn(), school::SessionContext{.userId = 7, .studyYearId = kYear, .yearFrom = {}, .yearTo = {}, .logStatements = false}};

    void SetUp() override
    {
        TransportFixture::SetUp();
        // Relieving needs the delete right, and the base SetUp() switches it off, so this line
        // must follow that call.
        gCanDelete = true;
    }

public:
    // Public because the case lambdas call it through a BusRegisterTest reference. It goes through
    // BusRegister, so the join rules apply, while busJoin() writes the row directly and applies
    // none.
    void join(const char* bus, const char* area, const QDate& joined, bool single = false, qint64 no = 1001)
    {
        reg.join({no, QLatin1String(area), QLatin1String(bus), joined, single});
    }
};

// One sequence of joins for student 1001 and the rows it must leave, in the text form and order of
// enrolments().
struct JoinCase {
    const char* name;
    std::function<void(BusRegisterTest&)> joins;
    QStringList rows;
};

TEST_F(BusRegisterTest, JoinOrdersLeaveTheseRows)
{
    // The new join date is compared with that of the open enrolment. A later one, 1 July after 1
    // June, closes the old row on 30 June with the reason Transfer; an equal one replaces the row;
    // an earlier one leaves both open. In the last case the second join is listed first because
    // the rows come back by join date.
    const JoinCase cases[] = {
        {"LaterJoinClosesTheEarlierTheDayBefore",
         [](BusRegisterTest& t) {
             t.join("Bus One", "North", QDate(2024, 6, 1));
             t.join("Bus Two", "South", QDate(2024, 7, 1), true);
         },
         {"1|1|2024-06-01|2024-06-30|Transfer|N|3", "2|2|2024-07-01|||Y|3"}},
        {"SameDateReplaces",
         [](BusRegisterTest& t) {
             t.join("Bus One", "North", QDate(2024, 6, 1));
             t.join("Bus Two", "South", QDate(2024, 6, 1));
         },
         {"2|2|2024-06-01|||N|3"}},
        {"EarlierJoinLeavesBothOpen",
         [](BusRegisterTest& t) {
             t.join("Bus One", "North", QDate(2024, 7, 1));
             t.join("Bus Two", "South", QDate(2024, 6, 1));
         },
         {"2|2|2024-06-01|||N|3", "1|1|2024-07-01|||N|3"}},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must start without enrolments, since an open one from the case before would be
        // closed or replaced by the first join.
        sql("delete from BusComer");
        c.joins(*this);
        EXPECT_EQ(enrolments(1001), c.rows);
    }
}

TEST_F(BusRegisterTest, JoinRefusalsWriteNothing)
{
    for (const auto& [bus, area, message] :
         {std::tuple{"No Such Bus", "North", "Please Select Valid Bus"}, std::tuple{"Bus One", "Nowhere", "Please Select Valid Area"}}) {
        try {
            join(bus, area, QDate(2024, 6, 1));
            // Reached only if join() did not throw; without it an accepted join would pass
            // unnoticed.
            ADD_FAILURE() << "accepted " << bus;
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QLatin1String(message));
        }
    }
    EXPECT_TRUE(enrolments(1001).isEmpty());
}

TEST_F(BusRegisterTest, RelieveAddressesOneEnrolment)
{
    // the same student and join date in two years, and a second student on the same date
    busJoin(1001, "2024-06-01", QVariant(), 1, 1, "N", 3);
    // Differs from the first row only in year, bus and area, so a relieve that matched just
    // student and join date would hit both.
    busJoin(1001, "2024-06-01", QVariant(), 2, 2, "N", 2);
    busJoin(1002, "2024-06-01");
    const EnrolmentKey key{1001, 3, QDate(2024, 6, 1), {1, 1}};

    // A date after the join date marks the row as relieved and keeps it, with the 40 characters of
    // the reason stored whole.
    EXPECT_EQ(reg.relieve(key, QDate(2024, 9, 1), QString(40, QLatin1Char('r'))), RelieveOutcome::Marked);
    EXPECT_EQ(enrolments(1001), (QStringList{"2|2|2024-06-01|||N|2",
                                             "1|1|2024-06-01|2024-09-01|" + QString(40, QLatin1Char('r')) + "|N|3"}));
    // A relieve on the join date itself deletes the row, and the key still finds it although it
    // was marked before.
    EXPECT_EQ(reg.relieve(key, QDate(2024, 6, 1), QString()), RelieveOutcome::Deleted);
    EXPECT_EQ(enrolments(1001), QStringList{"2|2|2024-06-01|||N|2"});
    EXPECT_EQ(enrolments(1002).size(), 1);
}

TEST_F(BusRegisterTest, BatchFailingPartWayRelievesNone)
{
    busJoin(1001, "2024-06-01");
    busJoin(1002, "2024-06-01");
    sql("create function pg_temp.refuse_1002() returns trigger language plpgsql as $$ begin "
        "if new.StudentNo = 1002 then raise exception 'refused'; end if; return new; end $$");
    sql("create trigger refuse_1002 before update on BusComer for each row execute function pg_temp.refuse_1002()");
    const QList<EnrolmentKey> keys{{1001, kYear, QDate(2024, 6, 1), {1, 1}}, {1002, kYear, QDate(2024, 6, 1), {1, 1}}};
    // The trigger refuses the update of 1002, the second key. Student 1001 must still be open
    // afterwards, which holds only if the batch is undone as a whole.
    EXPECT_THROW(reg.relieveBatch(keys, QDate(2024, 6, 1)), DbError);
    EXPECT_EQ(enrolments(1001), QStringList{"1|1|2024-06-01|||N|3"});
    sql("drop trigger refuse_1002 on BusComer");
    reg.relieveBatch(keys, QDate(2024, 6, 1));
    // Unlike a single relieve on the join date, the batch marks the row and keeps it. enrolments()
    // shows a null reason and an empty one alike, so the query below tells them apart.
    EXPECT_EQ(enrolments(1001), QStringList{"1|1|2024-06-01|2024-06-01||N|3"});
    // no reason given: the empty text, as a single relieve stores it
    EXPECT_EQ(firstColumn(QStringLiteral("select StudentNo || '|' || coalesce(CancelReason, 'NULL') from BusComer order by 1")),
              (QStringList{"1001|", "1002|"}));
}

TEST_F(BusRegisterTest, FreeSeatsCountTheBusOpenEnrolmentsOfTheYear)
{
    for (int i = 0; i < 3; ++i)
        busJoin(2000 + i, "2024-06-01");
    busJoin(2010, "2024-06-01", QStringLiteral("2024-07-01"));
    busJoin(2011, "2023-06-01", QVariant(), 1, 1, "N", 2);
    busJoin(2012, "2024-06-01", QVariant(), 2, 2);
    // 40 seats less the three open enrolments of this year give 37. The relieved one, the one of
    // year 2 and the one on Bus Two do not count.
    EXPECT_EQ(reg.freePlaces(QStringLiteral("North"), QStringLiteral("Bus One")), std::optional<qint64>(37));
    // An unknown bus gives a definite 0 and not an empty optional.
    EXPECT_EQ(reg.freePlaces(QStringLiteral("North"), QStringLiteral("Nothing")), std::optional<qint64>(0));
    // The area is matched without regard to case. Old Town has no bus linked to it, so its list is
    // empty.
    EXPECT_EQ(reg.dependentChoices(QStringLiteral("north")), (QStringList{"Bus One", "Bus Two"}));
    EXPECT_TRUE(reg.dependentChoices(QStringLiteral("Old Town")).isEmpty());
}

TEST_F(BusRegisterTest, WindowJoinsByKeyboardAndListsTheYear)
{
    student(1001, "Asha");
    student(1002, "Binu", 42, 52);
    student(1003, "Chitra", 41, 51, kYear, "N"); // withdrawn this year
    busJoin(1002, "2024-06-01", QStringLiteral("2024-07-01"), 2, 2);
    busJoin(1003, "2024-06-01");
    gCanDelete = true;
    frmBusComer w;
    w.show();
    QApplication::setActiveWindow(&w);
    // the list: relieved rows too, not the withdrawn student; captions from the settings
    EXPECT_EQ(w.msfView->textMatrix(0, 7), QStringLiteral("Std Class"));
    // Rows are searched by name because the test does not depend on where a student stands in the
    // list.
    bool binu = false, chitra = false;
    for (int r = 1; r < w.msfView->rows(); ++r) {
        binu = binu || w.msfView->textMatrix(r, 3) == QLatin1String("Binu");
        chitra = chitra || w.msfView->textMatrix(r, 3) == QLatin1String("Chitra");
    }
    EXPECT_TRUE(binu);
    EXPECT_FALSE(chitra);

    w.txtStudentNo->setFocus();
    typeText(QStringLiteral("1001"));
    pressKey(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w.txtMaster);
    typeText(QStringLiteral("nor"));
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w.cboDependent);
    // Choosing the area has already selected the first of the buses that serve it, so Return alone
    // accepts Bus One.
    EXPECT_EQ(w.cboDependent->currentText(), QStringLiteral("Bus One"));
    pressKey(Qt::Key_Return);
    // 40 seats less one: the open enrolment of 1003 still takes a seat, although the list leaves
    // that student out.
    EXPECT_EQ(w.txtPlaces->text(), QStringLiteral("39"));
    w.dtpDOJ->setDate(QDate(2024, 6, 10));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(enrolments(1001), QStringList{"1|1|2024-06-10|||N|3"});

    // F5: class order groups by the class column
    w.msfView->view()->setFocus();
    pressKey(Qt::Key_F5);
    EXPECT_TRUE(w.alternateOrder());
    // Once the rows are grouped by class, the class column is hidden by giving it zero width.
    EXPECT_EQ(w.msfView->colWidth(7), 0);
}

} // namespace
