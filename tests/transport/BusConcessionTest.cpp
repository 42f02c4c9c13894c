// The concession window: lines from the marks, typed, common and discounted amounts as a table;
// a refused allotment or a line above its balance stores nothing; never a journal row; the list
// by reference number with its reprint and delete (a cancel); the print program's concession slip.
#include "TransportFixture.h"
#include "receipts/DuesRule.h"
#include "receipts/PrintFolders.h"
#include "receipts/ReceiptDocument.h"
#include "db/QueryRows.h"
#include "output/PrintRequest.h"
#include "transport/BusConcession.h"
#include "transport/frmBusFeesConcession.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <functional>

using namespace vx;
using namespace vx::test;
using namespace vx::transport;

namespace {

// The day after the lock date used in YearAndLockHoldForEveryUser, and so the first date that test
// expects to be accepted.
const QDate kConcessionDate(2024, 7, 20);

// The tests drive the concession window from loading a student to saving, listing, reprinting and
// deleting, and check the rows of BusFeesConcession after each step. SetUp leaves student 1001
// with three open dues, 501, 502 and 503, of 1200.01 together. With the counters at 70 and 300,
// the first concession saved gets reference 71 and number 301. A cancelled concession keeps its
// rows, so concessions() still returns them while liveConcessions() does not count them.
class BusConcessionTest : public TransportFixture {
protected:
    PrivateFolders folders;

    void SetUp() override
    {
        TransportFixture::SetUp();
        ensureSetting(QStringLiteral("Tranrefno"), QStringLiteral("0"));
        // A fixed value makes the next reference predictable. Both this counter and FeesRecpno
        // hold the last number used, so 70 leads to 71.
        SetAccessSetting(QStringLiteral("Tranrefno"), QStringLiteral("70"));
        ensureSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("N"));
        SetAccessSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("N"));
        ensureSetting(QStringLiteral("FeesRecpno"), QStringLiteral("0"));
        SetAccessSetting(QStringLiteral("FeesRecpno"), QStringLiteral("300"));
        student(1001, "Asha");
        busJoin(1001, "2024-06-01"); // owes 800.00, 100.01 and 300.00
    }

    // Student 1001 loaded, every due marked and taken into the entry grid.
    static void takeAll(frmBusFeesConcession& w)
    {
        w.dtpRecpDate->setDate(kConcessionDate);
        w.txtStudentNo->setText(QStringLiteral("1001"));
        // ASSERT macros need a function returning void, and a failure here ends takeAll only, not
        // the test that called it.
        ASSERT_TRUE(w.loadStudent());
        // August is marked as well, although the date is 20 July: dues are offered ahead of the
        // concession date.
        w.markAll(true);
        ASSERT_TRUE(w.takeMarkedDues());
    }

    static QStringList concessions()
    {
        // One string per stored row: in 71|301|502|50.00|0.00|3 the due 502 gets 50.00 without
        // discount in year 3. Nothing filters on Cancel.
        return firstColumn(QStringLiteral("select TranRefNo || '|' || BusTranno || '|' || BusFeesid || '|' || FeesAmount || '|' || "
                                   "Discount || '|' || Studyyearid from BusFeesConcession order by TranRefNo, BusFeesid"));
    }

    static int liveConcessions()
    {
        // Counts rows, not references, so one concession on two dues counts as 2. Coalesce keeps
        // rows whose Cancel is null in the count.
        return queryValue(gConn(), QStringLiteral("select count(*) from BusFeesConcession where coalesce(Cancel, '') <> 'Y'"))
            .toInt();
    }
};

struct AmountCase {
    const char* name;
    // Changes the window after all dues are taken and before Save; an empty body saves the whole
    // balances.
    std::function<void(frmBusFeesConcession&)> enter;
    QStringList saved;   // empty: refused
    const char* message; // the last message shown
};

TEST_F(BusConcessionTest, LinesFromMarksTypedCommonAndDiscountedAmounts)
{
    // A typed total is spread over the lines in order: 850 fills 501 with 800.00, leaves 50.00 for
    // 502 and stores no row for 503. A discount stands beside the amount and does not lower it.
    // The refusals are 200.00 on a line owing 100.01, 1300 against 1200.01 in all, and an amount
    // with three decimals, which has a message of its own.
    const AmountCase cases[] = {
        {"WholeBalances", [](frmBusFeesConcession&) {},
         {"71|301|501|800.00|0.00|3", "71|301|502|100.01|0.00|3", "71|301|503|300.00|0.00|3"}, ""},
        {"TypedAmountInOrder", [](frmBusFeesConcession& w) { w.txtFeesAmount->setText(QStringLiteral("850")); },
         {"71|301|501|800.00|0.00|3", "71|301|502|50.00|0.00|3"}, ""},
        {"CommonAmountOnEveryLine",
         [](frmBusFeesConcession& w) {
             w.txtCommonAmt->setText(QStringLiteral("100"));
             ASSERT_TRUE(w.commonConcession());
             // The common amount replaces each line's own, and the total follows: 3 x 100.00.
             EXPECT_EQ(w.txtFeesAmount->text(), QStringLiteral("300.00"));
         },
         {"71|301|501|100.00|0.00|3", "71|301|502|100.00|0.00|3", "71|301|503|100.00|0.00|3"}, ""},
        {"LineDiscountOpenToEveryUser", [](frmBusFeesConcession& w) { w.setLineDiscount(0, Money::fromCents(2000)); },
         {"71|301|501|800.00|20.00|3", "71|301|502|100.01|0.00|3", "71|301|503|300.00|0.00|3"}, ""},
        {"TypedLineAboveItsBalance", [](frmBusFeesConcession& w) { w.setLineAmount(1, Money::fromCents(20000)); }, {},
         "Please Enter Valid Fees Amount"},
        {"MoreThanTheLinesCanTake", [](frmBusFeesConcession& w) { w.txtFeesAmount->setText(QStringLiteral("1300")); },
         {}, "Please Enter Valid Fees Amount"},
        {"NotAPlainAmount", [](frmBusFeesConcession& w) { w.txtFeesAmount->setText(QStringLiteral("300.005")); }, {},
         "Please Select Valid Fees Amount"},
    };
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the dues of the next case would already be reduced, and its total would not
        // start at 1200.01. FeesRecpno is not put back, yet each saving case expects 301, so a
        // save must leave that counter alone.
        sql("delete from BusFeesConcession");
        SetAccessSetting(QStringLiteral("Tranrefno"), QStringLiteral("70"));
        MessageService::instance().clearShown();
        frmBusFeesConcession w;
        takeAll(w);
        EXPECT_EQ(w.txtFeesAmount->text(), QStringLiteral("1200.01"));
        c.enter(w);
        EXPECT_EQ(w.cmdSave_Click(), !c.saved.isEmpty());
        EXPECT_EQ(concessions(), c.saved);
        // A refused save must not use up a reference number.
        EXPECT_EQ(GetAccessSetting(QStringLiteral("Tranrefno"), QString()),
                  c.saved.isEmpty() ? QStringLiteral("70") : QStringLiteral("71"));
        if (c.saved.isEmpty())
            EXPECT_EQ(MessageService::instance().lastShown(), QLatin1String(c.message));
        else
            EXPECT_TRUE(MessageService::instance().shown().isEmpty()); // a concession says nothing
    }
    // Checked once after all the cases, so it covers the saved and the refused ones alike.
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from AccTran")), QStringList{QStringLiteral("0")});
}

TEST_F(BusConcessionTest, CommonAmountAboveABalanceChangesNoLine)
{
    frmBusFeesConcession w;
    takeAll(w);
    w.txtCommonAmt->setText(QStringLiteral("150")); // the July period owes 100.01
    EXPECT_FALSE(w.commonConcession());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Enter Valid Fees Amount"));
    EXPECT_EQ(w.receiptLines().at(1).amount, Money::fromCents(10001));
    EXPECT_EQ(w.txtFeesAmount->text(), QStringLiteral("1200.01"));
}

TEST_F(BusConcessionTest, YearAndLockHoldForEveryUser)
{
    sql("insert into LockDetail (StudyYearid, LockDate, LockStatus) values (3, '2024-07-19', 'Y')");
    // The lock includes its own date: 19 July is refused and 20 July passes. 31 March also lies
    // before the lock, so its message shows that the year is checked first.
    const std::pair<QDate, const char*> cases[] = {{QDate(2024, 3, 31), "Please Select Valid Year"},
                                                   {QDate(2024, 7, 19), "Please Select Valid Date"},
                                                   {QDate(2024, 7, 20), ""}};
    for (const auto& [date, message] : cases) {
        SCOPED_TRACE(date.toString().toStdString());
        MessageService::instance().clearShown();
        frmBusFeesConcession w;
        EXPECT_TRUE(w.dtpRecpDate->isEnabled());
        takeAll(w);
        // Set after takeAll, which puts its own date into the window.
        w.dtpRecpDate->setDate(date);
        EXPECT_EQ(w.cmdSave_Click(), *message == 0);
        EXPECT_EQ(MessageService::instance().lastShown(), QLatin1String(message));
    }
}

TEST_F(BusConcessionTest, ListByReferenceNumberReprintsAndDeletes)
{
    // Reference 9 covers two dues and comes to 100.00 + 50.00 - 10.00 = 140.00, the figure
    // expected in the list and on the slip.
    periodPaid(QStringLiteral("BusFeesConcession"), 1001, 501, "100.00", kYear, "N", "10.00", "2024-07-01", "9");
    periodPaid(QStringLiteral("BusFeesConcession"), 1001, 502, "50.00", kYear, "N", "0", "2024-07-01", "9");
    periodPaid(QStringLiteral("BusFeesConcession"), 1001, 503, "30.00", kYear, "N", "0", "2024-07-02", "10");
    periodPaid(QStringLiteral("BusFeesConcession"), 1001, 503, "20.00", kYear, "N", "0", "2024-07-03", "AB11");
    frmBusFeesConcession w;
    w.cmdReceipt_Click();
    QStringList refs;
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (w.msfView->rowKey(r).isValid())
            refs << w.msfView->rowKey(r).toString() + QLatin1Char('=') + w.msfView->textMatrix(r, w.msfView->cols() - 1);
    // 10 stands above 9, which a plain descending text sort would not give.
    EXPECT_EQ(refs, (QStringList{"AB11=20.00", "10=30.00", "9=140.00"}));

    w.dtpRecpDate->setDate(kConcessionDate);
    // Row 3 is reference 9, below AB11 and 10.
    w.msfView->setCurrentCell(3, 1);
    w.reprintCurrent();
    const PrintRequest r = readPrintRequest(printRequestPath());
    EXPECT_EQ(r.tranRefno, QStringLiteral("9"));
    EXPECT_EQ(r.entryType, QStringLiteral("SF"));

    // the print program prints it as a concession slip
    const QList<receipts::PrintedReceipt> slips = receipts::receiptsFor(gConn(), r, QStringLiteral("School"));
    // The two rows of reference 9 must come out as one slip.
    ASSERT_EQ(slips.size(), 1);
    EXPECT_TRUE(slips.first().concession);
    EXPECT_EQ(slips.first().total(), Money::fromCents(14000));
    EXPECT_TRUE(receipts::receiptText(slips.first()).contains(QStringLiteral("BUS FEES CONCESSION")));
    EXPECT_FALSE(receipts::receiptText(slips.first()).contains(QStringLiteral("Paid by")));

    // Delete: without the delete right refused before the question; the total row names none
    w.msfView->setCurrentCell(3, 1);
    MessageService::instance().clearShown();
    EXPECT_FALSE(w.deleteCurrentConcession());
    // The full list of messages is compared, so this also proves that the question was not asked.
    EXPECT_EQ(MessageService::instance().shown(), QStringList{"Access Denied"});
    gCanDelete = true;
    w.msfView->setCurrentCell(w.msfView->rows() - 1, 1);
    EXPECT_FALSE(w.deleteCurrentConcession());
    // then it asks, and cancels that reference only
    w.msfView->setCurrentCell(3, 1);
    // The answer has to be queued before the call, since the question is put and answered inside
    // it.
    MessageService::instance().queueAnswer(QMessageBox::No);
    EXPECT_FALSE(w.deleteCurrentConcession());
    EXPECT_EQ(liveConcessions(), 4);
    MessageService::instance().clearShown();
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    EXPECT_TRUE(w.deleteCurrentConcession());
    EXPECT_EQ(MessageService::instance().shown(), QStringList{"Do You Want to Delete?"});
    // All four rows are still stored after the delete; two of them are now marked as cancelled.
    EXPECT_EQ(concessions().size(), 4);
    EXPECT_EQ(firstColumn(QStringLiteral("select TranRefNo || '|' || coalesce(Cancel, '') || '|' || Userid from "
                                       "BusFeesConcession where TranRefNo = '9' order by BusFeesid")),
              (QStringList{"9|Y|7", "9|Y|7"}));
    EXPECT_EQ(liveConcessions(), 2);
    // The list is read without another cmdReceipt_Click, so the delete itself must have refreshed
    // it.
    QStringList listed;
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (w.msfView->rowKey(r).isValid())
            listed << w.msfView->rowKey(r).toString();
    EXPECT_EQ(listed, (QStringList{"AB11", "10"}));
}

TEST_F(BusConcessionTest, CancelMarksTheRowsAndOpensTheDuesAgain)
{
    gCanDelete = true;
    periodPaid(QStringLiteral("BusFeesConcession"), 1001, 503, "30.00", kYear, "N", "0", "2024-07-02", "9");
    receipts::CollectionContext c = clerkContext();
    ConcessionDraft draft;
    draft.studentNo = 1001;
    draft.date = kConcessionDate;
    draft.receiptNo = 301;
    // Due 501 is conceded in full and 502 in part, to cover both a due that disappears and one
    // that stays open.
    draft.lines = {{501, kYear, Money::fromCents(80000), Money()}, {502, kYear, Money::fromCents(5000), Money()}};
    const QString ref = saveBusConcession(gConn(), c, receipts::YearScope::WorkingYear, draft);
    // Queries afresh at each call, so the same lambda shows the dues before and after the cancel.
    // A due with nothing left is not returned.
    auto dues = [&] {
        QStringList out;
        for (const receipts::OpenDue& d :
             receipts::DuesRule(gConn(), c).openDues(1001, concessionDues(receipts::YearScope::WorkingYear)))
            out << QStringLiteral("%1:%2").arg(d.refno).arg(d.balance.toString());
        return out;
    };
    // 501 is settled, 502 keeps 100.01 - 50.00 and 503 keeps 300.00 - 30.00 from the older
    // reference 9.
    EXPECT_EQ(dues(), (QStringList{"502:50.01", "503:270.00"}));

    c.userId = 9; // another clerk cancels it
    cancelBusConcession(gConn(), c, ref);
    // Userid now holds the clerk who cancelled, not the one who saved.
    EXPECT_EQ(firstColumn(QStringLiteral("select BusFeesid || '|' || coalesce(Cancel, '') || '|' || Userid || '|' || "
                                       "(cast(LastUpdate as date) = current_date) from BusFeesConcession "
                                       "where TranRefNo = '%1' order by BusFeesid")
                            .arg(ref)),
              (QStringList{"501|Y|9|true", "502|Y|9|true"}));
    // 503 stays at 270.00, because reference 9 was not part of the cancel.
    EXPECT_EQ(dues(), (QStringList{"501:800.00", "502:100.01", "503:270.00"}));
    const BoundSql list = concessionListSql();
    QSqlQuery q = runQuery(list.sql, list.values);
    QStringList listed;
    while (nextRow(q))
        listed << q.value(0).toString();
    EXPECT_EQ(listed, QStringList{"9"});
}

TEST_F(BusConcessionTest, TakenByKeyboard)
{
    frmBusFeesConcession w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.dtpRecpDate->setDate(kConcessionDate);
    w.txtStudentNo->setFocus();
    typeText(QStringLiteral("1001"));
    pressKey(Qt::Key_Return);
    // Return loads the student and moves the focus to the dues grid. The keys that follow go to
    // the focused widget, so the test stops here if the focus is elsewhere.
    ASSERT_EQ(QApplication::focusWidget(), w.msfSelectGrid->view());
    // A marks every due and Return takes them into the entry grid, as takeAll does by calls.
    pressKey(Qt::Key_A);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w.txtFeesAmount->text(), QStringLiteral("1200.01"));
    w.txtCommonAmt->setFocus();
    typeText(QStringLiteral("50"));
    pressKey(Qt::Key_Return);
    // Return in the common amount applies it to the three lines, 3 x 50.00; F2 then saves.
    EXPECT_EQ(w.txtFeesAmount->text(), QStringLiteral("150.00"));
    pressKey(Qt::Key_F2);
    EXPECT_EQ(concessions(), (QStringList{"71|301|501|50.00|0.00|3", "71|301|502|50.00|0.00|3", "71|301|503|50.00|0.00|3"}));

    // the list: Delete on the new reference, answered Yes
    pressKey(Qt::Key_F5);
    // Delete acts on the list only while its inner view has the focus.
    w.msfView->view()->setFocus();
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (w.msfView->rowKey(r).toString() == QLatin1String("71"))
            w.msfView->setCurrentCell(r, 1);
    gCanDelete = true;
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(liveConcessions(), 0);
}

} // namespace
