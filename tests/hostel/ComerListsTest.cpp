// The resident and participant lists: dues between joining and relieving, payments less
// discount, the two check boxes, the room and activity filters, keys and headings.
#include "HostelFixture.h"
#include "hostel/ComerLists.h"
#include "output/LevelFilterBar.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using namespace vx;
using namespace vx::test;
using namespace vx::hostel;

namespace {

// The sums checked below all rest on the rows SetUp adds: ASHA (1001) stays in Rose, room 7, and
// BALU (1002) in Lily, room 8. A changed amount or date there shifts the expected lines of several
// tests.
class ComerListsTest : public HostelFixture {
protected:
    void SetUp() override
    {
        HostelFixture::SetUp();
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        // These globals decide which level fields the windows offer. With class and section on and
        // the other three off, the field list has seven entries.
        gShowYear = gShowSemester = gShowDepartment = false;
        gShowClass = gShowSection = true;
        exec(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values "
                            "(41, 'Class One', 4), (42, 'Two', 4), (51, 'A', 5)"));
        exec(QStringLiteral("update StudentEduDet set ClassID = 41, SectionID = 51 where StudentNo = 1001"));
        addStudent(1002, 12, QStringLiteral("BALU"), kDuesYear, 42, 51);
        // a second room of the same name, and Lily
        exec(QStringLiteral("insert into HostelRooms (Roomid, RoomNo, RoomName, Acctid) values (8, 'R8', 'Lily', 'HOS8'), "
                            "(9, 'R9', 'Rose', 'HOS9')"));
        // Far off lies in 2099 so that it stays in the future: it adds 100.00 to ASHA's dues only
        // when periods yet to come are counted.
        exec(QStringLiteral("insert into HostelFeesPeriod (Roomid, HostelFeesid, HostelFeesName, EntryDate, FeesAmount, "
                            "Studyyearid) values (8, 603, 'June lily', '2024-06-01', 2500.00, 3), "
                            "(8, 604, 'July lily', '2024-07-01', 2500.00, 3), (7, 605, 'Far off', '2099-06-01', 100.00, 3)"));
        stay(QStringLiteral("2024-05-01"));
        // relieved on July's entry date: owes neither lily period
        stay(QStringLiteral("2024-06-15"), QStringLiteral("2024-07-01"), kDuesYear, 1002, QStringLiteral("Y"));
        // stay puts BALU in the same room as ASHA, so he is moved to Lily afterwards.
        exec(QStringLiteral("update HostelComers set Roomid = 8 where StudentNo = '1002'"));
        // For ASHA the amounts are 3000 and 1000, with 200 of the second as discount; paid is
        // amount less discount, 3000 + 800 = 3800.00. The cancelled 900 must not count, so against
        // dues of 6000.00 the balance is 6000 - 3800 - 200 = 2000.00.
        collected(QStringLiteral("HostelFeesCollection"), QStringLiteral("HostelFeesid"), 1001, 601, "3000", "0");
        collected(QStringLiteral("HostelFeesCollection"), QStringLiteral("HostelFeesid"), 1001, 602, "1000", "200");
        collected(QStringLiteral("HostelFeesCollection"), QStringLiteral("HostelFeesid"), 1001, 602, "900", "0", "Y");
        collected(QStringLiteral("HostelFeesCollection"), QStringLiteral("HostelFeesid"), 1002, 604, "500", "0");
        activityJoin(QStringLiteral("2024-06-01"));
        collected(QStringLiteral("ActivityFeesCollection"), QStringLiteral("ActivityFeesPeriodID"), 1001, 701, "250", "50");
    }

    // Table and period column are put into the text because SQL cannot bind names, while the
    // values are bound. The year is fixed at 3 for every payment, whatever year its period belongs
    // to.
    static void collected(const QString& table, const QString& period, qint64 student, int id, const char* amount,
                          const char* discount, const char* cancel = "N")
    {
        exec(QStringLiteral("insert into %1 (%2, StudentNo, FeesAmount, Discount, Studyyearid, Cancel) "
                            "values (?, ?, ?, ?, 3, ?)")
                 .arg(table, period),
             {id, student, QString::fromLatin1(amount), QString::fromLatin1(discount), QString::fromLatin1(cancel)});
    }

    // Reads the grid as text, heading first, and drops rows whose cells are all blank, so index 1
    // is the first row below the heading.
    static QStringList lines(const Grid* g)
    {
        QStringList out;
        for (int r = 0; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->cols(); ++c)
                cells << g->textMatrix(r, c);
            if (!cells.join(QString()).isEmpty())
                out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

// One window serves all cases, so each case sets the ticks, both check boxes and the room again;
// nothing may be left over from the case before.
TEST_F(ComerListsTest, ResidentListByTicksChecksAndRoom)
{
    frmHostelComerRpt w;
    EXPECT_EQ(w.lstView->count(), 7); // five fields, class and section
    struct Case {
        const char* name;
        QStringList ticks;
        bool relieved;
        bool current;
        int room; // item of cboHostel, -1 none
        QStringList grid;
    };
    // the total row's routine leaves zero cells of the later sum columns blank
    const QString head = QStringLiteral("FeesAmount|FeesPaid|Discount|Balance");
    const Case cases[] = {
        {"residents not relieved", {"StudentNo", "RoomName"}, false, true, -1,
         {"SNo|StudentNo|RoomName|" + head, "1|1001|Rose|6000.00|3800.00|200.00|2000.00", "Total|||6000.00|3800.00|200.00|2000.00"}},
        {"periods yet to come count unless current", {"StudentNo"}, false, false, -1,
         {"SNo|StudentNo|" + head, "1|1001|6100.00|3800.00|200.00|2100.00", "Total||6100.00|3800.00|200.00|2100.00"}},
        {"relieved ones too", {"StudentName", "doj", "RelieveDate"}, true, true, -1,
         {"SNo|StudentName|doj|RelieveDate|" + head, "1|ASHA|01/05/2024||6000.00|3800.00|200.00|2000.00",
          "2|BALU|15/06/2024|01/07/2024|0.00|500.00||-500.00", "Total||||6000.00|4300.00|200.00|1500.00"}},
        {"one room by its id", {"RoomName", "Class"}, true, true, 0, // Lily, before both Roses
         {"SNo|RoomName|Class|" + head, "1|Lily|Two|0.00|500.00||-500.00", "Total|||0.00|500.00|0.00|-500.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.tickFields(c.ticks);
        w.chkRelieveStudent->setChecked(c.relieved);
        w.chkCurrentPending->setChecked(c.current);
        w.cboHostel->setCurrentIndex(c.room);
        // The combo is editable and a typed name filters too, so its text is emptied as well to
        // get all rooms.
        if (c.room < 0)
            w.cboHostel->setEditText(QString());
        w.cmdView_Click();
        EXPECT_SAME(lines(w.msfView), c.grid);
    }
    // a typed name takes every room of that name: Rose 7 and Rose 9 together, no refusal
    w.cboHostel->setEditText(QStringLiteral("rose "));
    w.tickFields({QStringLiteral("StudentNo")});
    w.cmdView_Click();
    EXPECT_SAME(lines(w.msfView).value(1), QStringLiteral("1|1001|6000.00|3800.00|200.00|2000.00"));

    // F5 groups by the current column, Esc takes it back
    w.cboHostel->setEditText(QString());
    w.tickFields({QStringLiteral("StudentName"), QStringLiteral("Class")});
    w.cmdView_Click();
    // Only the column matters for F5: column 0 is SNo, so column 2 is the second ticked field,
    // Class.
    w.msfView->setCurrentCell(1, 2);
    w.gridKeyDown(Qt::Key_F5);
    EXPECT_SAME(w.sortKeyCaptions(), QStringList{QStringLiteral("Class")});
    EXPECT_TRUE(lines(w.msfView).join(QLatin1Char('/')).contains(QStringLiteral("Class One Total:")));
    w.gridKeyDown(Qt::Key_Escape);
    EXPECT_SAME(w.sortKeyCaptions(), QStringList());
    // combo(4) filters by class; 4 is the StGroupid that SetUp gives Class One and Two. The chosen
    // class also goes into the heading.
    w.levels->combo(4)->setEditText(QStringLiteral("Class One"));
    w.cmdView_Click();
    EXPECT_SAME(mainHeading(), QStringLiteral(" Hostel Comer List CLASS : Class One"));
}

TEST_F(ComerListsTest, RoomAndStudentKeysWithPaymentsInParts)
{
    // a period paid in two parts and a period of another year paid: the parts add up, the other
    // year's payment stays out
    collected(QStringLiteral("HostelFeesCollection"), QStringLiteral("HostelFeesid"), 1001, 601, "250.50", "10");
    exec(QStringLiteral("insert into HostelFeesPeriod (Roomid, HostelFeesid, HostelFeesName, EntryDate, FeesAmount, "
                        "Studyyearid) values (7, 690, 'Old June', '2023-06-01', 700.00, 2)"));
    // This payment itself carries year 3, as collected writes it, so its own year cannot be what
    // keeps the 700 out. A filter on the payment's year alone would let it in.
    collected(QStringLiteral("HostelFeesCollection"), QStringLiteral("HostelFeesid"), 1001, 690, "700", "0");
    frmHostelComerRpt w;
    w.chkRelieveStudent->setChecked(true);
    w.tickFields({QStringLiteral("StudentNo"), QStringLiteral("RoomName")});
    w.cmdView_Click();
    // F5 is pressed on the room first and the student second, and the keys nest in that order. Row
    // 1 is a group heading by the second press, which does no harm since the column is what
    // counts.
    w.msfView->setCurrentCell(1, 2);
    w.gridKeyDown(Qt::Key_F5);
    w.msfView->setCurrentCell(1, 1);
    w.gridKeyDown(Qt::Key_F5);
    EXPECT_SAME(w.sortKeyCaptions(), (QStringList{QStringLiteral("RoomName"), QStringLiteral("StudentNo")}));
    // Each group opens with its value repeated in every cell and closes with its total, inner
    // group first, while SNo runs on across groups. The current box is off, so ASHA's dues are
    // 6100.00 and her balance 6100 - 4040.50 - 210 = 1849.50; with BALU's -500.00 the grand total
    // is 1349.50.
    EXPECT_SAME(lines(w.msfView), (QStringList{
        QStringLiteral("SNo|StudentNo|RoomName|FeesAmount|FeesPaid|Discount|Balance"),
        QStringLiteral("Lily|Lily|Lily|Lily|Lily|Lily|Lily"),
        QStringLiteral("1002|1002|1002|1002|1002|1002|1002"),
        QStringLiteral("1|1002|Lily|0.00|500.00|0.00|-500.00"),
        QStringLiteral("1002 Total: |||0.00|500.00|0.00|-500.00"),
        QStringLiteral("Lily Total: |||0.00|500.00|0.00|-500.00"),
        QStringLiteral("Rose|Rose|Rose|Rose|Rose|Rose|Rose"),
        QStringLiteral("1001|1001|1001|1001|1001|1001|1001"),
        QStringLiteral("2|1001|Rose|6100.00|4040.50|210.00|1849.50"),
        QStringLiteral("1001 Total: |||6100.00|4040.50|210.00|1849.50"),
        QStringLiteral("Rose Total: |||6100.00|4040.50|210.00|1849.50"),
        QStringLiteral(" Grand Total: |||6100.00|4540.50|210.00|1349.50")}));
}

TEST_F(ComerListsTest, ParticipantListWithATwoWordClassCaption)
{
    // Must be set before the window is built for this test to find the field under the new
    // caption. The blank in it checks that field ticks and heading take a caption of two words.
    setSetting(QStringLiteral("ClassName"), QStringLiteral("Std Group"));
    frmActivityComerRpt w;
    w.tickFields({QStringLiteral("ActivityFeesName"), QStringLiteral("Std Group")});
    w.levels->combo(4)->setEditText(QStringLiteral("class one"));
    w.cmdView_Click();
    // The class is matched without regard to case, and the grid shows the stored Class One while
    // the heading repeats what was typed. Paid is 250 - 50 = 200.00, so 500 - 200 - 50 leaves
    // 250.00.
    EXPECT_SAME(lines(w.msfView), (QStringList{QStringLiteral("SNo|ActivityFeesName|Std Group|FeesAmount|FeesPaid|Discount|Balance"),
                                               QStringLiteral("1|Chess club|Class One|500.00|200.00|50.00|250.00"),
                                               QStringLiteral("Total|||500.00|200.00|50.00|250.00")}));
    EXPECT_SAME(mainHeading(), QStringLiteral(" Activity Comer List  Std Group : class one"));
    // an activity typed that no row has: nothing
    w.cboActivity->setEditText(QStringLiteral("Karate"));
    w.cmdView_Click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("No Information to View"));
}

} // namespace
