// The bus user list: a re-enrolled student's payments counted once, a back-dated join owing a
// period once, two rows of one enrolment counted once, the single trip halving the enrolment's
// sum, one row a student adding up as the enrolments' rows do, the relieved and current-pending
// switches, the level and bus filters under a two-word class caption, and the heading.
#include "TransportFixture.h"
#include "output/LevelFilterBar.h"
#include "transport/frmBusComerRpt.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>

using namespace vx;
using namespace vx::test;
using namespace vx::transport;

namespace {

// Each test writes joins, payments and concessions to the database, ticks the wanted columns
// through view() and compares whole rows. After the ticked columns come the sum owed, paid,
// conceded and the balance, with zero left blank. On bus 1 the periods are June 800.00, July
// 100.01 and August 300.00, together 1200.01; bus 2 comes to 1200.00. Ticking DateofJoin or
// RelieveDate gives a row per enrolment, otherwise a student's enrolments are added into one.
class BusComerRptTest : public TransportFixture {
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        student(1001, "Asha");
        // The ids 42 and 52 put Binu in class IX while Asha is listed under X, which gives the
        // class filter something to separate.
        student(1002, "Binu", 42, 52);
        student(1003, "Chitra", 41, 51, kYear, "N");
    }

    QStringList view(frmBusComerRpt& w, const QStringList& fields, bool relieved = false, bool pending = false)
    {
        w.tickFields(fields);
        w.chkRelieveStudent->setChecked(relieved);
        w.chkCurrentPending->setChecked(pending);
        // Messages are cleared just before the click, so a caller that checks them sees those of
        // this view only.
        MessageService::instance().clearShown();
        w.cmdView_Click();
        return plainListRows(w.msfView);
    }
};

// The first stay owes June and the second August. The 40.00 entered beside the June payment does
// not change the 800.00 shown as paid. July's concession lies between the stays and goes to the
// later one: 300.00 - 300.00 - 50.00 = -50.00.
TEST_F(BusComerRptTest, PaymentsAndConcessionsCountOncePerStudent)
{
    // a transfer out and back onto the same bus and area
    busJoin(1001, "2024-06-01", QStringLiteral("2024-06-30"));
    busJoin(1001, "2024-08-01");
    periodPaid(QStringLiteral("BusFeesCollection"), 1001, 501, "800.00", kYear, "N", "40.00");
    periodPaid(QStringLiteral("BusFeesCollection"), 1001, 503, "300.00");
    periodPaid(QStringLiteral("BusFeesCollection"), 1001, 503, "300.00", kYear, "Y"); // cancelled
    periodPaid(QStringLiteral("BusFeesConcession"), 1001, 502, "50.00"); // July: in neither span
    frmBusComerRpt w;
    EXPECT_EQ(view(w, {"StudentName", "DateofJoin"}, true),
              (QStringList{"Asha|01/06/2024|800.00|800.00||", "Asha|01/08/2024|300.00|300.00|50.00|-50.00"}));
    // RelieveDate also splits by enrolment, but without the relieved switch the June stay drops
    // out and only the open one is left.
    EXPECT_EQ(view(w, {"StudentName", "DateofJoin", "RelieveDate"}),
              QStringList{"Asha|01/08/2024||300.00|300.00|50.00|-50.00"});
    // the total row adds the groups
    EXPECT_EQ(w.msfView->textMatrix(w.msfView->rows() - 1, w.msfView->cols() - 1), QStringLiteral("-50.00"));
}

TEST_F(BusComerRptTest, BackDatedJoinOwesEachPeriodOnceAndSingleTripHalvesTheSum)
{
    busJoin(1002, "2024-07-01", QVariant(), 1, 1, "Y");
    // Entered second but starting first, so the result must follow the join dates and not the
    // order of entry. Both joins cover July and August, and the later join is the one that owes
    // them.
    busJoin(1002, "2024-06-01"); // back-dated: both stay open
    frmBusComerRpt w;
    // June on the full-fare join; July and August on the later single trip: (100.01 + 300.00) / 2
    EXPECT_EQ(view(w, {"StudentNo", "DateofJoin"}),
              (QStringList{"1002|01/06/2024|800.00|||800.00", "1002|01/07/2024|200.01|||200.01"}));
}

TEST_F(BusComerRptTest, TwoRowsOfOneEnrolmentOweAndPayOnce)
{
    // the same join twice, as a register written by hand may hold it
    busJoin(1001, "2024-06-01");
    busJoin(1001, "2024-06-01");
    periodPaid(QStringLiteral("BusFeesCollection"), 1001, 501, "800.00");
    frmBusComerRpt w;
    // Counting both rows would give 2400.02 owed and 1600.00 paid.
    EXPECT_EQ(view(w, {"StudentName"}), QStringList{"Asha|1200.01|800.00||400.01"});
    EXPECT_EQ(view(w, {"StudentName", "DateofJoin"}), QStringList{"Asha|01/06/2024|1200.01|800.00||400.01"});
}

// Asha owes 800.00 for June at full fare and 200.01 for the halved rest, 1000.01 in all. Less
// 950.00 paid and 50.00 conceded, 0.01 is left. Binu owes 1200.00 and has 600.00 paid, as the
// cancelled row does not count. The balances add up to 600.01 with or without the relieved stay,
// because that stay is fully paid.
TEST_F(BusComerRptTest, OneRowAStudentOrAnEnrolmentAddUpAlike)
{
    // a relieved full-fare stay and a single-trip return to the same route; a second student
    busJoin(1001, "2024-06-01", QStringLiteral("2024-06-30"));
    busJoin(1001, "2024-07-01", QVariant(), 1, 1, "Y");
    busJoin(1002, "2024-06-01", QVariant(), 2, 2);
    periodPaid(QStringLiteral("BusFeesCollection"), 1001, 501, "800.00", kYear, "N", "40.00");
    periodPaid(QStringLiteral("BusFeesCollection"), 1001, 503, "150.00");
    periodPaid(QStringLiteral("BusFeesConcession"), 1001, 502, "50.00");
    periodPaid(QStringLiteral("BusFeesCollection"), 1002, 511, "600.00");
    periodPaid(QStringLiteral("BusFeesCollection"), 1002, 512, "600.00", kYear, "Y"); // cancelled
    struct Case {
        const char* name;
        QStringList fields;
        bool relieved;
        const char* bus; // typed into cboBus
        QStringList rows;
        const char* balance; // the total row's
    };
    const Case cases[] = {
        {"by student, the relieved stay too", {"StudentNo", "StudentName"}, true, "",
         {"1001|Asha|1000.01|950.00|50.00|0.01", "1002|Binu|1200.00|600.00||600.00"}, "600.01"},
        {"by enrolment, the relieved stay too", {"StudentNo", "DateofJoin"}, true, "",
         {"1001|01/06/2024|800.00|800.00||", "1001|01/07/2024|200.01|150.00|50.00|0.01",
          "1002|01/06/2024|1200.00|600.00||600.00"},
         "600.01"},
        {"by student, without the relieved stay", {"StudentNo", "Std Class"}, false, "",
         {"1001|X|200.01|150.00|50.00|0.01", "1002|IX|1200.00|600.00||600.00"}, "600.01"},
        {"by student and bus, without the relieved stay", {"StudentNo", "BusName"}, false, "",
         {"1001|Bus One|200.01|150.00|50.00|0.01", "1002|Bus Two|1200.00|600.00||600.00"}, "600.01"},
        {"by student and bus, the relieved stay too", {"StudentNo", "BusName"}, true, "",
         {"1001|Bus One|1000.01|950.00|50.00|0.01", "1002|Bus Two|1200.00|600.00||600.00"}, "600.01"},
        {"by enrolment, without the relieved stay", {"StudentNo", "RelieveDate"}, false, "",
         {"1001||200.01|150.00|50.00|0.01", "1002||1200.00|600.00||600.00"}, "600.01"},
        {"by student of one bus", {"StudentName"}, true, "Bus One", {"Asha|1000.01|950.00|50.00|0.01"}, "0.01"},
        {"by enrolment of one bus", {"StudentName", "RelieveDate"}, true, "Bus One",
         {"Asha|30/06/2024|800.00|800.00||", "Asha||200.01|150.00|50.00|0.01"}, "0.01"},
    };
    frmBusComerRpt w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves all the cases, so the bus is set even when empty; otherwise the filter
        // of the case before would stay on.
        w.cboBus->setEditText(QLatin1String(c.bus));
        EXPECT_EQ(view(w, c.fields, c.relieved), c.rows);
        EXPECT_EQ(w.msfView->textMatrix(w.msfView->rows() - 1, w.msfView->cols() - 1), QLatin1String(c.balance));
        EXPECT_TRUE(MessageService::instance().shown().isEmpty());
    }
}

TEST_F(BusComerRptTest, CurrentPendingCountsPeriodsBegunByToday)
{
    // The date is reckoned from today, so this period is still to come whenever the test runs.
    const QDate later = QDate::currentDate().addDays(30);
    sql("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, EntryDate, FeesAmount, Studyyearid) "
        "values (1, 1, 504, 'Later bus', ?, 1000.00, 3)",
        {later});
    busJoin(1001, "2024-06-01");
    periodPaid(QStringLiteral("BusFeesCollection"), 1001, 504, "1000.00");
    frmBusComerRpt w;
    EXPECT_EQ(view(w, {"StudentName"}), QStringList{"Asha|2200.01|1000.00||1200.01"});
    // The later period's payment has to drop out together with its charge. Were it still counted,
    // the balance would be 1200.01 - 1000.00 = 200.01.
    EXPECT_EQ(view(w, {"StudentName"}, false, true), QStringList{"Asha|1200.01|||1200.01"});
}

TEST_F(BusComerRptTest, FiltersCaptionsAndHeading)
{
    busJoin(1001, "2024-06-01");
    busJoin(1002, "2024-06-01", QVariant(), 2, 2);
    busJoin(1003, "2024-06-01"); // withdrawn this year: never listed
    frmBusComerRpt w;
    QStringList items;
    for (int i = 0; i < w.lstView->count(); ++i)
        items << w.lstView->item(i)->text();
    EXPECT_EQ(items, (QStringList{"StudentNo", "StudentName", "ContactNo1", "BusName", "AreaName", "DateofJoin",
                                  "RelieveDate", "Std Class", "Section"}));
    EXPECT_EQ(view(w, {"StudentName", "BusName", "Std Class"}),
              (QStringList{"Asha|Bus One|X|1200.01|||1200.01", "Binu|Bus Two|IX|1200.00|||1200.00"}));
    // Three columns are ticked and the third is found at index 3, so the ticked columns start at
    // 1, not 0.
    EXPECT_EQ(w.msfView->textMatrix(0, 3), QStringLiteral("Std Class"));

    w.cboBus->setCurrentIndex(w.cboBus->findText(QStringLiteral("Bus Two")));
    EXPECT_EQ(view(w, {"StudentName"}), QStringList{"Binu|1200.00|||1200.00"});
    // The bus filter is emptied before the class is set, because Bus Two and class X together
    // would match neither student.
    w.cboBus->setEditText(QString());
    w.levels->combo(LevelClass)->setEditText(QStringLiteral("X"));
    EXPECT_EQ(view(w, {"StudentName"}), QStringList{"Asha|1200.01|||1200.01"});
    // The heading names the class filter now in force and nothing of the bus filter just emptied.
    EXPECT_EQ(mainHeading(), QStringLiteral(" Bus Comer List CLASS : X"));
}

} // namespace
