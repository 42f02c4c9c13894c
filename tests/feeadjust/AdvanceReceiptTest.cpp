/*
 * Checks that a student's advance payment is either refused without a trace or saved as a whole,
 * and that it then shows in the books, the day list and the printed receipt. The fixture adds a
 * lock date and a student placed only the year before. advance() runs the save, and
 * advanceFootprint() puts row counts and counters into one text to compare before and after.
 * Receipt numbers come from the counter that the other fee receipts use too, so the expected
 * numbers depend on the order of the saves within a test.
 */
#include "FeeAdjustFixture.h"
#include "collection/OtherFeesReceipt.h"
#include "receipts/ReceiptDocument.h"
#include "feeadjust/AdvanceReceipt.h"

using namespace vx;
using namespace vx::feeadjust;
using namespace vx::test;

namespace {

class AdvanceReceiptTest : public FeeAdjustFixture {
protected:
    void SetUp() override
    {
        FeeAdjustFixture::SetUp();
        // The lock day itself is closed: a receipt of 2024-06-30 is refused, while the helper's
        // default of 2024-07-20 lies after it.
        exec(QStringLiteral("insert into LockDetail (StudyYearid, LockDate, LockStatus) values (3, '2024-06-30', 'Y')"));
        // placed only in the year before
        addStudent(2002, 22, QStringLiteral("DEVI"), 2);
    }

    static SavedAdvance advance(const QString& student, const QString& amount, const QDate& date = QDate(2024, 7, 20))
    {
        return saveAdvanceReceipt(gConn(), context(), AdvanceInput{student, amount, date});
    }

    static QString advanceFootprint()
    {
        return QStringLiteral("%1|%2|%3|%4")
            .arg(count(QStringLiteral("AdvanceFeesDetail")))
            .arg(count(QStringLiteral("AccTran")))
            .arg(counter(QStringLiteral("Tranrefno")), counter(QStringLiteral("OtherRecpno")));
    }
};

TEST_F(AdvanceReceiptTest, RefusalsComeInTheProceduresOrderAndWriteNothing)
{
    // relieved by a certificate in the working year
    exec(QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = ?"), {kChitra});
    // LongLeave is N here, which takes Chitra out of the paying students. With Y a relieved
    // student still pays, as the next test shows for 2002.
    exec(QStringLiteral("insert into StudentRelieve (StudentNo, Relieved, LongLeave, StudyYearid) values (?, 'Y', 'N', 3)"),
         {kChitra});
    const QString before = advanceFootprint();
    // The first case has both student and amount blank, and the message about the student wins, so
    // that test comes first. The later cases have one fault each, which lets the message tell
    // which test refused.
    const struct {
        const char* student;
        const char* amount;
        QDate date;
        const char* message;
    } cases[] = {
        {"", "", QDate(2024, 7, 20), "Please Select Valid Student"},
        {"4242", "500", QDate(2024, 7, 20), "Please Select Valid Student"},
        {"1001", "", QDate(2024, 7, 20), "Please Enter FeesAmount"},
        {"1001", "0", QDate(2024, 7, 20), "Please Enter FeesAmount"},
        {"1001", "-5", QDate(2024, 7, 20), "Please Enter FeesAmount"},
        {"1001", "1,5x", QDate(2024, 7, 20), "Please Enter FeesAmount"},
        {"1001", "500", QDate(2025, 4, 1), "Please Select Valid Year"},
        {"1001", "500", QDate(2024, 6, 30), "Please Select Valid Date"},
        // a student, but not one who pays in the working year
        {"1003", "500", QDate(2024, 7, 20), "Please Select Valid Student No"},
        {"2002", "500", QDate(2024, 7, 20), "Please Select Valid Student No"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.student) + "/" + c.amount);
        try {
            advance(QString::fromLatin1(c.student), QString::fromLatin1(c.amount), c.date);
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            EXPECT_SAME(e.message(), QString::fromLatin1(c.message));
        }
        // Compared after each case and not once at the end, so the trace names the case that wrote
        // something.
        EXPECT_SAME(advanceFootprint(), before);
    }
}

TEST_F(AdvanceReceiptTest, NumbersContinueTheOtherFeeReceiptsAndPostToTheAdvanceAccount)
{
    // Asking for the next number does not use it up: the save that follows gets the same 701.
    EXPECT_EQ(nextAdvanceReceiptNo(gConn(), context()), 701);
    // on long leave since the year before: he still pays
    exec(QStringLiteral("insert into StudentRelieve (StudentNo, Relieved, LongLeave, StudyYearid) values (2002, 'Y', 'Y', 2)"));
    // The blank after the number and the comma in the amount are accepted; the row holds 2002 and
    // 1500.50.
    const SavedAdvance first = advance(QStringLiteral("2002 "), QStringLiteral("1,500.50"));
    EXPECT_EQ(first.receiptNo, 701);
    EXPECT_EQ(first.studentNo, 2002);
    EXPECT_SAME(first.tranRefno, QStringLiteral("21"));

    exec(QStringLiteral("insert into OtherFeesMaster (OtherFeesID, Acctid, OtherFeesName) values (11, 'OF1', 'Hall Rent')"));
    collection::OtherFeesReceiptInput other;
    other.studentNo = kDuesStudent;
    other.date = QDate(2024, 7, 20);
    other.lines = {{11, QStringLiteral("OF1"), Money::fromCents(1000)}};
    // An other fee receipt saved in between takes 702 and the next advance gets 703, which shows
    // that one counter serves both.
    const collection::SavedOtherFeesReceipt between = collection::saveOtherFeesReceipt(gConn(), context(), other, false);
    EXPECT_EQ(between.receiptNos, QStringList{QStringLiteral("702")});
    EXPECT_EQ(advance(QStringLiteral("1001"), QStringLiteral("20")).receiptNo, 703);

    // the row carries the working year; its pair debits cash and credits the advance account
    EXPECT_SAME(one(QStringLiteral("select StudentNo, Tranno, to_char(Trandate, 'YYYY-MM-DD'), FeesAmount, Studyyearid, "
                                   "Cancel, Userid from AdvanceFeesDetail where TranRefNo = '21'")),
                QStringLiteral("2002|701|2024-07-20|1500.50|3|N|7"));
    EXPECT_SAME(journal(QStringLiteral("21")), (QStringList{QStringLiteral("CASH|ADVAC|1500.50|OP|D|0"),
                                                           QStringLiteral("ADVAC|CASH|1500.50|OP|C|1")}));
    EXPECT_SAME(one(QStringLiteral("select count(*) from AccTran where TranRefno = '21' and Paymode = 'C' "
                                   "and ChequeNo is null and Narration = '' and Tranno = 701")),
                QStringLiteral("2"));
    EXPECT_SAME(counter(QStringLiteral("OtherRecpno")), QStringLiteral("703"));
    // checkReceiptBooks takes a SavedReceipt, so the advance is put into that form with its single
    // receipt number.
    receipts::SavedReceipt asReceipt;
    asReceipt.tranRefno = first.tranRefno;
    asReceipt.numbers << receipts::LineNumber{first.receiptNo, 0};
    checkReceiptBooks(asReceipt, QStringLiteral("CASH"), QStringLiteral("0"));
}

TEST_F(AdvanceReceiptTest, MissingCounterFailsTheSave)
{
    exec(QStringLiteral("delete from AccessControl where Accessid = 'OtherRecpno'"));
    try {
        advance(QStringLiteral("1001"), QStringLiteral("20"));
        ADD_FAILURE() << "saved";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("OtherRecpno"))) << e.message().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("AdvanceFeesDetail")), 0);
    // The failed save must leave the transaction counter at 20 as well, or a number would be lost
    // with no entry behind it.
    EXPECT_SAME(counter(QStringLiteral("Tranrefno")), QStringLiteral("20"));
}

TEST_F(AdvanceReceiptTest, DayListAndPrintedReceipt)
{
    advance(QStringLiteral("1001"), QStringLiteral("250"));
    advance(QStringLiteral("1002"), QStringLiteral("100"));
    // The three advances take the numbers 21 to 23 and the receipts 701 to 703 in turn. The second
    // is cancelled in its own table and in the journal.
    exec(QStringLiteral("update AdvanceFeesDetail set Cancel = 'Y' where TranRefNo = '22'"));
    exec(QStringLiteral("update AccTran set Cancel = 'Y' where TranRefno = '22'"));
    advance(QStringLiteral("1003"), QStringLiteral("75"));
    exec(QStringLiteral("update StudentDetail set Active = 'N' where StudentNo = ?"), {kChitra});
    const BoundSql q = advanceReceiptList(QDate(2024, 7, 20));
    // The newest receipt comes first. The cancelled 22 stays in the list, but 23 is gone because
    // its student was made inactive.
    EXPECT_SAME(rows(QStringLiteral("select \"#key\", \"#StudentNo\", \"#TranDate\", \"TranNo\", \"StudentName\", \"Amount\" "
                                    "from (") + q.sql + QStringLiteral(") x"),
                     q.values),
                (QStringList{QStringLiteral("22|1002|2024-07-20|702|BALU|100.00"),
                             QStringLiteral("21|1001|2024-07-20|701|ASHA|250.00")}));

    const QList<receipts::PrintedReceipt> printed = receipts::receiptsFor(
        gConn(), PrintRequest{QStringLiteral("22"), QDate(2024, 7, 20), QStringLiteral("1002"), 3, QStringLiteral("AR")},
        QStringLiteral("Bench School"));
    ASSERT_EQ(printed.size(), 1);
    const receipts::PrintedReceipt& r = printed.first();
    EXPECT_SAME(r.tranno, QStringLiteral("702"));
    EXPECT_SAME(r.payer, QStringLiteral("BALU"));
    EXPECT_SAME(r.payMode, QStringLiteral("CASH"));
    // A cancelled receipt can still be printed. It is marked as cancelled and keeps its full
    // amount, 10000 cents or 100.00.
    EXPECT_TRUE(r.cancelled());
    ASSERT_EQ(r.lines.size(), 1);
    EXPECT_SAME(r.lines.first().fees, QStringLiteral("ADVANCE FEES"));
    EXPECT_EQ(r.total(), Money::fromCents(10000));
    EXPECT_TRUE(receipts::receiptText(r).contains(QStringLiteral("ADVANCE FEES")));
}

} // namespace
