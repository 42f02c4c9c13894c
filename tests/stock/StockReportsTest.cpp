// The stock report window: "Stock Detail" by item name over a period, "Issue Detail" grouped by the
// ticked columns with captions from the settings, dates in date order, cancelled lines left out.
#include "StockFixture.h"
#include "stock/frmStockDetailRpt.h"
#include "support/GridLines.h"
#include "support/TestDb.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"

#include <QDateEdit>
#include <QListWidget>
#include <QRadioButton>

using namespace vx;
using namespace vx::test;
using namespace vx::stock;

namespace {

// Fills one set of receipts and issues and views it through the report window as two kinds of
// report. Each test sets the kind, the dates and the ticked columns through one helper, clicks
// View, and reads the grid back as text. A second helper selects a column by its caption and sends
// F5, which makes that column a sort key in the issue report. The column captions come from
// settings, so the set-up gives those their values before any window is built.
class StockReportsTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        // The updates below change existing rows only, so the two settings must exist first.
        for (const char* key : {"ClassName", "SectionName"})
            ensureSetting(QLatin1String(key), QString());
        // The caption holds an apostrophe and is bound as a parameter, since inside the quoted
        // statement it would end the text early.
        sql("update AccessControl set Value = ? where Accessid = 'ClassName'", {QStringLiteral("Std's Class")});
        sql("update AccessControl set Value = 'Div' where Accessid = 'SectionName'");
        sql("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values (51, 'A', 5)");
        sql("insert into StudentDetail (StRefNo, StudentNo, StudentName) values (1, 245, 'ASHA'), (2, 246, 'RAVI')");
        sql("insert into StudentEduDet (StRefNo, StudentNo, StudentName, ClassID, SectionID, Studyyearid) values "
            "(1, 245, 'ASHA', 41, 51, 3), (2, 246, 'RAVI', 42, null, 3)");
        sql("insert into Stock (Tranno, Trandate, itemid, Qty, IssRec, Tranrefno) values "
            "(1, '2024-05-20', 1, 20, 'R', 'P1'), (1, '2024-06-02', 2, 10, 'R', 'P2'), "
            "(2, '2024-06-05', 1, 2, 'I', 'T1'), (2, '2024-06-05', 2, 1, 'I', 'T1'), (3, '2024-08-01', 2, 9, 'R', 'P3')");
        // ASHA on 5 June and 1 July, RAVI on 12 June, the staff room on 12 June, a cancelled line,
        // ASHA in a year she has no placement in
        sql("insert into StockIssue (IssueNo, IssueDate, StudentNo, OtherDet, Tranrefno, StudyYearid) values "
            "(1, '2024-06-05', 245, '', 'T1', 3), (2, '2024-06-12 10:30', 246, '', 'T2', 3), "
            "(3, '2024-06-12', 0, 'Staff Room', 'T3', 3), (4, '2024-07-01', 245, '', 'T4', 3), "
            "(5, '2024-06-20', 245, '', 'T5', 2)");
        // A null flag and N both leave a line live; only the 7 of T2 is cancelled.
        sql("insert into StockIssueDet (SNo, Itemid, Qty, Tranrefno, StudyYearid, Cancel) values "
            "(1, 1, 2, 'T1', 3, null), (2, 2, 1, 'T1', 3, 'N'), (1, 1, 3, 'T2', 3, null), (2, 2, 7, 'T2', 3, 'Y'), "
            "(1, 2, 4, 'T3', 3, null), (1, 1, 1, 'T4', 3, null), (1, 2, 5, 'T5', 2, null)");
        MessageService::instance().clearShown();
    }

    static void view(frmStockDetailRpt& w, int kind, const QDate& from, const QDate& to, const QStringList& ticks = {})
    {
        w.chooseReportKind(kind);
        w.dtpFromDate->setDate(from);
        w.dtpToDate->setDate(to);
        w.tickFields(ticks);
        // Cleared right before the click, so that any message found afterwards comes from this
        // view.
        MessageService::instance().clearShown();
        w.cmdView_Click();
    }

    static void press(frmStockDetailRpt& w, const QString& caption)
    {
        for (int c = 0; c < w.msfView->cols(); ++c)
            if (w.msfView->textMatrix(0, c) == caption) {
                w.msfView->setCol(c);
                w.gridKeyDown(Qt::Key_F5);
                return;
            }
        // A caption that is not in the heading fails the test instead of silently pressing
        // nothing.
        ADD_FAILURE() << qPrintable(caption);
    }
};

TEST_F(StockReportsTest, StockDetailIsChosenAtOpenAndListsItemsByName)
{
    frmStockDetailRpt w;
    EXPECT_TRUE(w.OptStock->isChecked());
    EXPECT_EQ(w.dtpFromDate->date(), QDate::currentDate());
    view(w, frmStockDetailRpt::StockDetail, QDate(2024, 6, 1), QDate(2024, 6, 30));
    // Note Book opens with the 20 received in May and ends at 20 - 2 = 18; Pencil has 10 - 1 = 9.
    // The receipt of August lies after the period and is in no column.
    EXPECT_EQ(gridLines(w.msfView),
              (QStringList{"Itemid|ItemName|Opening|Purchase|Issue|Balance", "1|Note Book|20|0|2|18", "2|Pencil|0|10|1|9"}));
    EXPECT_EQ(mainHeading(), QStringLiteral(" Stock Detail  From Date : 01-06-2024 To Date : 30-06-2024"));
    // F5 and Esc do nothing here
    w.msfView->setCol(1);
    w.gridKeyDown(Qt::Key_F5);
    // The stock detail report takes no sort key from F5, unlike the issue report.
    EXPECT_TRUE(w.sortKeyCaptions().isEmpty());

    // This period lies before the first movement, so there is neither an opening nor anything to
    // list.
    view(w, frmStockDetailRpt::StockDetail, QDate(2001, 1, 1), QDate(2001, 1, 31));
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("No Information to View"));
}

TEST_F(StockReportsTest, IssueDetailGroupsTheTickedColumns)
{
    // ASHA has 2 + 1 = 3 and RAVI 3, without the cancelled 7. The 9 under the empty name is the
    // staff room's 4 plus the 5 issued in the year without a placement. Each case adds up to 15,
    // as the July issue is outside the period.
    const struct {
        const char* what;
        QStringList ticks;
        QStringList lines; // sorted
    } cases[] = {
        // nothing ticked: by student name; issues to others and without placement share the empty name
        {"nothing ticked", {}, {"1|ASHA|3", "2|RAVI|3", "3||9", "SNo|StudentName|IssueQty", "Total||15.00"}},
        {"class caption with an apostrophe", {"Std's Class", "Div"},
         {"1|IX||3", "2|X|A|3", "3|||9", "SNo|Std's Class|Div|IssueQty", "Total|||15.00"}},
        {"item and receiver", {"OtherDetail", "ItemName"},
         {"1||Note Book|5", "2||Pencil|6", "3|Staff Room|Pencil|4", "SNo|OtherDetail|ItemName|IssueQty",
          "Total|||15.00"}},
    };
    frmStockDetailRpt w;
    // One window serves all cases, so the expected columns also show that ticks from the case
    // before do not carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view(w, frmStockDetailRpt::IssueDetail, QDate(2024, 6, 1), QDate(2024, 6, 30), c.ticks);
        EXPECT_TRUE(MessageService::instance().shown().isEmpty());
        QStringList got = gridLines(w.msfView);
        // Sorting as text takes the row order out of the comparison; the heading and total lines
        // then fall after the numbered ones.
        got.sort();
        EXPECT_EQ(got, c.lines);
    }
    EXPECT_EQ(mainHeading(), QStringLiteral(" Stock Issue Detail  From Date : 01-06-2024 To Date : 30-06-2024"));

    // a from-date after the to-date finds nothing
    view(w, frmStockDetailRpt::IssueDetail, QDate(2024, 6, 30), QDate(2024, 6, 1));
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("No Information to View"));
}

TEST_F(StockReportsTest, IssueDateSortsByDate)
{
    frmStockDetailRpt w;
    // The period runs through July so that the issue of 1 July is included, the one that tells
    // date order from text order.
    view(w, frmStockDetailRpt::IssueDetail, QDate(2024, 6, 1), QDate(2024, 7, 31), {"IssueNo", "IssueDate"});
    press(w, QStringLiteral("IssueDate"));
    EXPECT_EQ(w.sortKeyCaptions(), QStringList{QStringLiteral("IssueDate")});
    QStringList dates, numbers;
    // Merged heading rows and rows lacking a number or a date, such as a total, are passed over,
    // leaving just the issue lines.
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (!w.msfView->mergeRow(r) && !w.msfView->textMatrix(r, 1).isEmpty() && !w.msfView->textMatrix(r, 2).isEmpty()) {
            numbers << w.msfView->textMatrix(r, 1);
            dates << w.msfView->textMatrix(r, 2);
        }
    // 1 July sorts after June though its text sorts first; a day is one group whatever the time
    EXPECT_EQ(dates, (QStringList{"05/06/2024", "12/06/2024", "12/06/2024", "20/06/2024", "01/07/2024"}));
    // Issues 2 and 3 share 12 June and may come in either order, so the numbers are sorted before
    // comparing.
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5"}));
    // Issue 2 was stored with the time 10:30 and issue 3 with none. Grouping by the full timestamp
    // would give 12 June two headings, so exactly one is expected.
    int headings = 0;
    for (int r = 1; r < w.msfView->rows(); ++r)
        headings += w.msfView->mergeRow(r) && w.msfView->textMatrix(r, 0).contains(QLatin1String("12/06/2024")) ? 1 : 0;
    EXPECT_EQ(headings, 1);
}

} // namespace
