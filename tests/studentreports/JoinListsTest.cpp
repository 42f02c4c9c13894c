// The new-join, relieve and application lists: period edges by day, inactive placements, long
// leave, relieve records of another year, cancelled applications, fields the application list
// does not offer, the status column and its grouping, the heading.
#include "feereports/FeeReportFixture.h"
#include "output/LevelFilterBar.h"
#include "studentreports/frmNewJoinRpt.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QRadioButton>

using namespace vx;
using namespace vx::test;
using namespace vx::studentreports;

namespace {

// Loads placements, relieve records and applications whose dates sit on or just beyond the edges
// of a period, then switches one window between its kinds of list. Each test ticks fields, sets
// the period and views, and reads a column back by its caption. The relieve list goes by the
// receipt date, so a student relieved before the period can still belong to it. The last test
// looks only at how the window lays out its level frames.
class JoinListsTest : public FeeReportFixture {
protected:
    void SetUp() override
    {
        FeeReportFixture::SetUp();
        student(1001, "Asha", 41, 51);
        student(1002, "Binu", 42, 52);
        student(1003, "Chitra", 41, 51, kWorkYear, "Y", "9876543210", "N");
        student(1004, "Deepa", 41, 52, kWorkYear, "Y", "9876543210", "N");
        student(1005, "Ezhil", 41, 51, kWorkYear, "Y", "9876543210", "N");
        // Asha joins during the last day of the period and Binu at midnight after it. The other
        // three join in time, but their withdrawn placements keep them off the new-join list.
        sql("update StudentDetail set DateOfJoin = case StudentNo when 1001 then timestamp '2024-06-30 10:00' "
            "when 1002 then timestamp '2024-07-01' else timestamp '2024-06-30' end");
        // Chitra on long leave; Deepa relieved; Ezhil's record is of the year before
        sql("insert into StudentRelieve (StudentNo, DOR, RecpDate, TCIssueDate, Relieved, LongLeave, Studyyearid) values "
            "(1003, '2024-06-20', '2024-06-21 15:00', null, 'Y', 'Y', 3), "
            "(1004, '2024-06-25', '2024-06-30 09:00', '2024-07-02', 'y', 'N', 3), "
            "(1005, '2023-06-25', '2024-06-25', null, 'Y', 'N', 2)");
        // Gita's cancel mark is null, which must count as not cancelled; only Hari's Y takes an
        // application off the list.
        sql("insert into StudentApplication (RecpNo, ApplicationNo, StudentName, DateOfJoin, ClassID, SectionID, Studyyearid, "
            "JoinStatus, Cancel, City) values "
            "(1, 'A1', 'Farah', '2024-06-30 11:00', 41, 51, 3, 'Y', 'N', 'Salem'), "
            "(2, 'A2', 'Gita', '2024-06-10', 42, 52, 3, 'N', null, 'Erode'), "
            "(3, 'A3', 'Hari', '2024-06-10', 41, 51, 3, 'N', 'Y', 'Erode')");
    }

    // Sorts by default, so a test can compare who is listed without depending on the row order;
    // the serial check passes false because there the order is the point.
    static QStringList column(const Grid* g, const QString& caption, bool sorted = true)
    {
        int c = -1;
        for (int i = 0; i < g->cols(); ++i)
            if (g->textMatrix(0, i) == caption)
                c = i;
        QStringList out;
        // An unknown caption gives an empty list, which fails the comparison instead of reading a
        // column that does not exist.
        if (c < 0)
            return out;
        // Merged rows are group headings. Empty cells are skipped too, so a student without a date
        // adds nothing to a date column.
        for (int r = 1; r < g->rows(); ++r)
            if (!g->mergeRow(r) && !g->textMatrix(r, c).isEmpty())
                out << g->textMatrix(r, c);
        if (sorted)
            out.sort();
        return out;
    }

    static void period(frmNewJoinRpt& w, const QDate& from, const QDate& to)
    {
        w.dtpFromDate->setDate(from);
        w.dtpToDate->setDate(to);
    }
};

TEST_F(JoinListsTest, EachKindOnThePeriodEdges)
{
    frmNewJoinRpt w;
    w.tickFields({"StudentName", "Date of Relieve", "TC Issue Date"});
    period(w, QDate(2024, 6, 21), QDate(2024, 6, 30));
    struct Case {
        QRadioButton* kind;
        bool longLeave;
        QStringList names;
    } cases[] = {
        {nullptr, false, {"Asha", "Binu", "Chitra", "Deepa", "Ezhil"}}, // no kind: every placement
        {w.OptNewJoin, false, {"Asha"}},                                // 10:00 on the last day counts
        {w.OptRelieve, false, {"Chitra", "Deepa"}},                     // by receipt date, own year
        {w.OptRelieve, true, {"Chitra"}},
    };
    for (const Case& c : cases) {
        MessageService::instance().clearShown();
        for (QRadioButton* b : {w.OptApplication, w.OptNewJoin, w.OptRelieve}) {
            // Qt will not let the checked button of an auto-exclusive group be unchecked directly.
            // Lifting the rule for a moment lets the first case run with no kind chosen and sets
            // the others without side effects.
            b->setAutoExclusive(false);
            b->setChecked(b == c.kind);
            b->setAutoExclusive(true);
        }
        w.chkLongLeave->setChecked(c.longLeave);
        w.cmdView_Click();
        EXPECT_EQ(MessageService::instance().shown(), QStringList());
        // Chitra left on 20 June, before the period, but her receipt of 21 June brings her in.
        // Ezhil's receipt date fits as well, yet his record belongs to study year 2.
        EXPECT_EQ(column(w.msfView, "StudentName"), c.names);
    }
    // The grid still holds the last case, the long-leave list, so Chitra's is the only date.
    EXPECT_EQ(column(w.msfView, "Date of Relieve"), QStringList{"20/06/2024"});
    w.chkLongLeave->setChecked(false);
    w.cmdView_Click();
    // Without the long-leave tick both students are listed, but Chitra's issue date is null and
    // only Deepa's remains.
    EXPECT_EQ(column(w.msfView, "TC Issue Date"), QStringList{"02/07/2024"});
    EXPECT_EQ(mainHeading(), "Student Detail  - Relieve List  From Date 21/06/2024  - To Date 30/06/2024");
}

TEST_F(JoinListsTest, ApplicationsWithStatusAndOnlyTheirFields)
{
    frmNewJoinRpt w;
    w.OptApplication->setChecked(true);
    period(w, QDate(2024, 6, 1), QDate(2024, 6, 30));
    // MotherName and Date of Relieve are ticked on purpose: the application list does not offer
    // them and must leave them out instead of failing.
    w.tickFields({"StudentNo", "StudentName", "MotherName", "City", "Class", "Date of Relieve"});
    w.cmdView_Click();
    EXPECT_EQ(MessageService::instance().shown(), QStringList());
    QStringList head;
    for (int c = 0; c < w.msfView->cols(); ++c)
        head << w.msfView->textMatrix(0, c);
    EXPECT_EQ(head, (QStringList{"SNo", "Status", "StudentNo", "StudentName", "City", "Class"}));
    // Farah's time of 11:00 on the last day still counts as inside the period.
    EXPECT_EQ(column(w.msfView, "StudentName"), (QStringList{"Farah", "Gita"}));
    // F5 on the status groups the joined apart
    w.msfView->setCol(1);
    w.gridKeyDown(Qt::Key_F5);
    EXPECT_EQ(w.sortKeyCaptions(), QStringList{"Status"});
    QStringList headings;
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (w.msfView->mergeRow(r))
            headings << w.msfView->textMatrix(r, 0);
    EXPECT_EQ(headings, (QStringList{"Joined", "Not Joined"}));
    // Read unsorted, the serials must run on from the joined group into the other.
    EXPECT_EQ(column(w.msfView, "SNo", false), (QStringList{"1", "2"}));
    // Combo 5 is the section. Gita's application is for B and Farah's for A, so one name is left.
    w.levels->combo(5)->setEditText("B");
    w.cmdView_Click();
    EXPECT_EQ(column(w.msfView, "StudentName"), QStringList{"Gita"});
    EXPECT_EQ(mainHeading(), "Student Detail  - New Application  Section B From Date 01/06/2024  - To Date 30/06/2024");
}

TEST_F(JoinListsTest, OnlyClassAndSectionFrames)
{
    // Both settings are turned on so that the hidden frames below must be the window's own doing.
    gShowYear = gShowDepartment = true;
    frmNewJoinRpt w;
    // The window is not shown in this test, so isVisible would be false for every frame;
    // isVisibleTo tells whether the frame itself was hidden.
    EXPECT_FALSE(w.levels->frame(1)->isVisibleTo(&w));
    EXPECT_FALSE(w.levels->frame(3)->isVisibleTo(&w));
    // The class frame must start at the left edge, with the section frame following it, so the
    // hidden frames leave no gap.
    EXPECT_EQ(w.levels->frame(4)->x(), twipsPx(15));
    EXPECT_EQ(w.levels->frame(5)->x(), twipsPx(2175));
}

} // namespace
