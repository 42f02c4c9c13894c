// The stock issue bill as the print program prints it: the saved rows of the reference, the same
// after a save and on a reprint, and marked when the issue is cancelled.
#include "receipts/ReceiptDocument.h"
#include "core/Globals.h"
#include "installer/ProcTestSupport.h"
#include "shell/CancellationService.h"
#include "stock/StockDocuments.h"
#include "stock/StockIssueService.h"

using namespace vx;
using namespace vx::receipts;
using namespace vx::test;

namespace {

const QDate kIssueDay(2024, 6, 5);

// Stocks a fresh database for each test, saves an issue through the stock service and reads the
// bill back by its reference. No test builds a bill by hand, so each expected text depends on the
// names, quantities and counters stored in SetUp.
class IssueBillTest : public ::testing::Test {
protected:
    TestDatabase tdb;

    void SetUp() override
    {
        // Done before the first printed() call, because the bills are fetched through the general
        // receiptsFor and not through a stock function.
        stock::registerPrintDocuments();
        gUserId = QStringLiteral("7");
        gStudyYearId = QStringLiteral("3");
        // These two names come out as "Class : X  Section : A" on the bill, through the ids 41 and
        // 51 given to the student below.
        exec(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values (41, 'X', 4), (51, 'A', 5)"));
        addStudent(245, 1, QStringLiteral("ASHA"), 3, 41, 51);
        exec(QStringLiteral("insert into ItemMaster (Itemid, ItemName) values (1, 'Note Book'), (2, 'Pencil')"));
        // Nine of each item are received before the issue day, more than the 2 and 3 that issue()
        // takes out.
        exec(QStringLiteral("insert into Stock (Tranno, Trandate, itemid, Qty, IssRec, Tranrefno) values "
                            "(1, '2024-06-01', 1, 9, 'R', 'P1'), (1, '2024-06-01', 2, 9, 'R', 'P1')"));
        exec(QStringLiteral("update AccessControl set Value = '500' where lower(Accessid) = 'tranrefno'"));
        // The bill number follows this counter: 80 stored here makes the first issue print as Bill
        // No 81.
        exec(QStringLiteral("update AccessControl set Value = '80' where lower(Accessid) = 'stockissueno'"));
    }
    // The flag is a global that outlives the fixture. Resetting it here keeps the right to cancel
    // from leaking into later tests, even when the cancelling test stops early.
    void TearDown() override { gCanDelete = false; }

    // Saves an issue of two lines, 2 of the first item and 3 of the second, so the bill's total is
    // 5. A student number of 0 with a text in other means the receiver is not a student.
    static stock::IssueSaved issue(qint64 student, const QString& other)
    {
        school::SessionContext c;
        c.userId = 7;
        c.studyYearId = 3;
        stock::IssueInput in;
        in.issueDate = kIssueDay;
        in.studentNo = student;
        in.otherDet = other;
        in.lines = {{1, 1, QStringLiteral("2"), 0}, {2, 2, QStringLiteral("3"), 0}};
        return stock::saveStockIssue(c, in);
    }

    // The first print and the reprint both go through here, so they can differ only by what the
    // request names.
    static QList<PrintedReceipt> printed(const PrintRequest& r)
    {
        return receiptsFor(gConn(), r, QStringLiteral("Model School"));
    }
};

TEST_F(IssueBillTest, SavedIssuePrintsItsReceiverAndItems)
{
    const stock::IssueSaved saved = issue(245, QString());
    const QList<PrintedReceipt> bills = printed(stock::issueBillRequest(saved.tranRefno, kIssueDay, QStringLiteral("245"), 3));
    // An ASSERT and not an EXPECT, since bills[0] is read next and must exist.
    ASSERT_EQ(bills.size(), 1);
    const QString rule(64, QLatin1Char('-'));
    // The whole text is compared, column spacing included. The lines are joined with CR LF, and
    // the empty last string gives the text its closing line break.
    EXPECT_EQ(receiptText(bills[0]),
              QStringList({QStringLiteral("                          Model School"),
                           QStringLiteral("                           ISSUE BILL"), rule,
                           QStringLiteral("Bill No : 81                                   Date : 05/06/2024"),
                           QStringLiteral("Student No : 245  Name : ASHA"), QStringLiteral("Class : X  Section : A"), rule,
                           QStringLiteral("  1  Note Book                                                 2"),
                           QStringLiteral("  2  Pencil                                                    3"), rule,
                           QStringLiteral("                                             Total Qty         5"), QString()})
                  .join(QStringLiteral("\r\n")));
    const QString html = receiptsHtml(bills);
    EXPECT_TRUE(html.contains(QStringLiteral("Bill No : 81"))) << html.toStdString();
    // An issue bill lists quantities and no money, so the word for an amount must not appear.
    EXPECT_FALSE(html.contains(QStringLiteral("Rupees"))) << html.toStdString();
}

// The reprint from the day's list names the list's day and no student: the same bill.
TEST_F(IssueBillTest, ReprintPrintsWhatTheSavePrinted)
{
    const stock::IssueSaved saved = issue(245, QString());
    const QList<PrintedReceipt> afterSave =
        printed(stock::issueBillRequest(saved.tranRefno, kIssueDay, QStringLiteral("245"), 3));
    // This request differs from the one above by its day, 9 June for an issue of 5 June, and by
    // its empty student. Equal bills therefore mean that the date and the receiver come from the
    // saved rows and not from the request.
    const QList<PrintedReceipt> reprint = printed(stock::issueBillRequest(saved.tranRefno, QDate(2024, 6, 9), QString(), 3));
    ASSERT_EQ(afterSave.size(), 1);
    EXPECT_EQ(reprint, afterSave);
    EXPECT_EQ(receiptText(reprint[0]), receiptText(afterSave[0]));
}

TEST_F(IssueBillTest, OtherReceiverAndCancelledIssue)
{
    const stock::IssueSaved saved = issue(0, QStringLiteral("Staff Room"));
    QList<PrintedReceipt> bills = printed(stock::issueBillRequest(saved.tranRefno, kIssueDay, QString(), 3));
    ASSERT_EQ(bills.size(), 1);
    // The line breaks on both sides check that the receiver stands on a line of its own, with
    // nothing before or after it.
    EXPECT_TRUE(receiptText(bills[0]).contains(QStringLiteral("\r\nIssued to : Staff Room\r\n")));
    EXPECT_FALSE(bills[0].cancelled());

    // Set only now, as saving and printing above do not need the right to cancel; TearDown takes
    // it away again.
    gCanDelete = true;
    shell::cancelEntry(shell::cancelEntryOf(school::ReceiptKind::StockIssue), saved.tranRefno);
    // Read again after the cancellation, because the earlier list holds the bill as it was before.
    // A cancelled issue still gives one bill, now marked, and does not vanish.
    bills = printed(stock::issueBillRequest(saved.tranRefno, kIssueDay, QString(), 3));
    ASSERT_EQ(bills.size(), 1);
    EXPECT_TRUE(bills[0].cancelled());
    const QString text = receiptText(bills[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("*** CANCELLED ***"))) << text.toStdString();
    // Besides the banner, the item's own line carries the mark behind its quantity.
    EXPECT_TRUE(text.contains(QStringLiteral("Pencil                                                    3 CANCELLED")))
        << text.toStdString();
    EXPECT_TRUE(receiptsHtml(bills).contains(QStringLiteral("CANCELLED")));

    // A reference that was never saved gives an empty list, not a blank bill.
    EXPECT_TRUE(printed(stock::issueBillRequest(QStringLiteral("999"), kIssueDay, QString(), 3)).isEmpty());
}

} // namespace
