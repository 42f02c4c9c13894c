// The hostel collection and pending reports: ticks, dates and level filters over one small
// hostel (two residents in two rooms, placed at every level).
#include "HostelFixture.h"
#include "hostel/HostelFeeReports.h"
#include "output/LevelFilterBar.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>

using namespace vx;
using namespace vx::test;
using namespace vx::hostel;

namespace {

class HostelReportsTest : public HostelFixture {
protected:
    void SetUp() override
    {
        HostelFixture::SetUp();
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        gShowYear = gShowSemester = gShowDepartment = gShowClass = gShowSection = true;
        // one name on two levels ("X"): a filter resolves within its own level
        exec(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values "
                            "(11, 'X', 1), (12, 'Y2', 1), (21, 'S1', 2), (22, 'S2', 2), (31, 'Arts', 3), "
                            "(32, 'Science', 3), (41, 'Class One', 4), (42, 'X', 4), (51, 'A', 5), (52, 'B', 5)"));
        exec(QStringLiteral("update StudentEduDet set Yearid = 11, SemesterID = 21, DepartmentID = 31, ClassID = 41, "
                            "SectionID = 51 where StudentNo = 1001"));
        addStudent(1002, 12, QStringLiteral("BALU"), kDuesYear, 42, 52);
        exec(QStringLiteral("update StudentEduDet set Yearid = 12, SemesterID = 22, DepartmentID = 32 where StudentNo = 1002"));
        exec(QStringLiteral("insert into HostelRooms (Roomid, RoomNo, RoomName, Acctid) values (8, 'R8', 'Lily', 'HOS8')"));
        exec(QStringLiteral("insert into HostelFeesPeriod (Roomid, HostelFeesid, HostelFeesName, EntryDate, FeesAmount, "
                            "Studyyearid) values (8, 603, 'June lily', '2024-06-01', 2500.00, 3), "
                            "(8, 604, 'July lily', '2024-07-01', 2500.00, 3)"));
        stay(QStringLiteral("2024-05-01"));
        stay(QStringLiteral("2024-06-15"), QVariant(), kDuesYear, 1002);
        exec(QStringLiteral("update HostelComers set Roomid = 8 where StudentNo = '1002'"));
        receipt(1001, 601, 1, "2024-06-10", "3000");
        receipt(1001, 602, 2, "2024-07-10", "1000");
        receipt(1001, 602, 5, "2024-07-10", "500", QStringLiteral("Y"));
        receipt(1002, 604, 3, "2024-07-11", "2500");
        receipt(1002, 604, 6, "2024-07-01", "700", QStringLiteral("N"), 2); // booked to another year
    }

    static void receipt(qint64 student, int period, int no, const char* date, const char* amount,
                        const QString& cancel = QStringLiteral("N"), int year = kDuesYear)
    {
        exec(QStringLiteral("insert into HostelFeesCollection (HostelFeesid, StudentNo, HostelTranno, HostelTrandate, "
                            "FeesAmount, Discount, Studyyearid, Cancel) values (?, ?, ?, ?, ?, 0, ?, ?)"),
             {period, student, no, QString::fromLatin1(date), QString::fromLatin1(amount), year, cancel});
    }

    // Every shown line of the grid below the captions, cells joined by '|'.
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

TEST_F(HostelReportsTest, CollectionReportByTicksDatesAndLevels)
{
    frmHostelFeesCollectionRpt w;
    EXPECT_FALSE(w.cmdView->isHidden());
    w.dtpFromDate->setDate(QDate(2024, 6, 10));
    w.dtpToDate->setDate(QDate(2024, 7, 10));
    struct Case {
        const char* name;
        QStringList ticks;
        QStringList grid;
    };
    const Case cases[] = {
        {"nothing ticked", {}, {"SNo|StudentName|PaidAmount", "1|ASHA|4000.00", "Total||4000.00"}},
        {"per receipt", {"TranNo", "TranDate"},
         {"SNo|TranNo|TranDate|PaidAmount", "1|1|10/06/2024|3000.00", "2|2|10/07/2024|1000.00", "Total|||4000.00"}},
        {"per room and period", {"RoomName", "HostelFeesid", "EntryDate", "Class"},
         {"SNo|RoomName|HostelFeesid|EntryDate|Class|PaidAmount", "1|Rose|601|01/06/2024|Class One|3000.00",
          "2|Rose|602|01/07/2024|Class One|1000.00", "Total|||||4000.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.tickFields(c.ticks);
        w.cmdView_Click();
        EXPECT_SAME(lines(w.msfView), c.grid);
    }
    // the last day counts; another year's receipt never does
    w.dtpToDate->setDate(QDate(2024, 7, 11));
    w.tickFields({QStringLiteral("StudentNo")});
    w.cmdView_Click();
    EXPECT_SAME(lines(w.msfView), (QStringList{QStringLiteral("SNo|StudentNo|PaidAmount"), QStringLiteral("1|1001|4000.00"),
                                               QStringLiteral("2|1002|2500.00"), QStringLiteral("Total||6500.00")}));
    // each level narrows to BALU's entry, resolved within its level
    const char* balu[] = {"Y2", "S2", "Science", "X", "B"};
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        for (int l = 1; l <= 5; ++l)
            w.levels->combo(l)->setEditText(l == level ? QString::fromLatin1(balu[level - 1]) : QString());
        w.cmdView_Click();
        EXPECT_SAME(lines(w.msfView), (QStringList{QStringLiteral("SNo|StudentNo|PaidAmount"), QStringLiteral("1|1002|2500.00"),
                                                   QStringLiteral("Total||2500.00")}));
    }
    // no rows: the message, and the heading the menu wrote stays
    setMainHeading(QStringLiteral("Hostel Fees Collection Report"));
    w.dtpFromDate->setDate(QDate(2024, 8, 1));
    w.cmdView_Click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("No Information to View"));
    EXPECT_SAME(mainHeading(), QStringLiteral("Hostel Fees Collection Report"));
}

TEST_F(HostelReportsTest, PendingReportCountsStaysNotRelievedAndTheYearsPayments)
{
    setSetting(QStringLiteral("ClassName"), QStringLiteral("Std Group"));
    frmHostelFeesPendingRpt w;
    EXPECT_SAME(w.lstView->item(w.lstView->count() - 2)->text(), QStringLiteral("Std Group"));
    w.tickFields({QStringLiteral("StudentNo"), QStringLiteral("HostelFeesid"), QStringLiteral("Std Group")});
    // BALU joined after June and paid July: nothing open; a period yet to come still counts
    exec(QStringLiteral("insert into HostelFeesPeriod (Roomid, HostelFeesid, HostelFeesName, EntryDate, FeesAmount, "
                        "Studyyearid) values (7, 605, 'Next March', '2025-03-01', 3000.00, 3)"));
    w.cmdView_Click();
    EXPECT_SAME(lines(w.msfView), (QStringList{QStringLiteral("SNo|StudentNo|HostelFeesid|Std Group|Balance"),
                                               QStringLiteral("1|1001|602|Class One|2000.00"),
                                               QStringLiteral("2|1001|605|Class One|3000.00"),
                                               QStringLiteral("Total||||5000.00")}));
    // a relieved resident owes nothing; his payments of the year show against their periods
    exec(QStringLiteral("update HostelComers set Relieved = 'Y' where StudentNo = '1001'"));
    w.tickFields({});
    w.cmdView_Click();
    EXPECT_SAME(lines(w.msfView), (QStringList{QStringLiteral("SNo|StudentName|Balance"), QStringLiteral("1|ASHA|-4000.00"),
                                               QStringLiteral("Total||-4000.00")}));
    w.levels->combo(4)->setEditText(QStringLiteral("X"));
    w.cmdView_Click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("No Information to View"));
}

} // namespace
