// The print program's document for a return: the committed rows of its reference, every copy
// with its title, borrower and fine, printed as one receipt.
#include "LibraryFixture.h"
#include "receipts/PrintFolders.h"
#include "receipts/ReceiptDocument.h"
#include "PrintProgram.h"
#include "library/LibraryDocuments.h"
#include "library/ReturnDocument.h"

using namespace vx;
using namespace vx::test;
using library::BorrowerKind;

namespace {

// The constructor runs for both tests, because gtest builds a fresh fixture object for each, so
// registering the documents has to bear repetition when the tests share a process.
class ReturnReceiptTest : public LibraryFixture {
protected:
    PrivateFolders folders;

    ReturnReceiptTest() { library::registerPrintDocuments(); }

    // Only the reference varies between the tests. The student number 1 is neither borrower's
    // number (7 and 8), so the names on the receipt have to come from the rows of the return and
    // not from the request.
    static PrintRequest returnRequest(const QString& ref)
    {
        PrintRequest r;
        r.tranRefno = ref;
        r.tranDate = QDate(2024, 7, 20);
        r.studentNo = QStringLiteral("1");
        r.studyYearId = 3;
        r.entryType = QStringLiteral("BR");
        return r;
    }
};

// Staff 7 RAVI and student 8 BALU bring back a copy each in one return; only BALU's is fined.
TEST_F(ReturnReceiptTest, TwoCopiesOfTwoBorrowersPrintAsOneReceipt)
{
    const qint64 a = issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1100"))});
    const qint64 b = issue(BorrowerKind::Student, QStringLiteral("8"), {copy(2, QStringLiteral("2100"))});
    // The copies are handed in as 2100 then 1100, while the receipt is expected to list 1100
    // first, so the order of the call must not leak into the print. Money() is the copy without a
    // fine and prints as 0.00.
    const library::SavedReturn back = giveBack({{b, copy(2, QStringLiteral("2100")), Money::fromText(QStringLiteral("7.5"))},
                                                {a, copy(1, QStringLiteral("1100")), Money()}},
                                               QDate(2024, 7, 20));

    const QList<receipts::PrintedReceipt> rs =
        receipts::receiptsFor(gConn(), returnRequest(back.tranRefno), QStringLiteral("Model School"));
    // Asserted rather than expected, since rs[0] below needs an element.
    ASSERT_EQ(rs.size(), 1);
    const receipts::PrintedReceipt& r = rs[0];
    EXPECT_SAME(r.tranno, QStringLiteral("61"));
    EXPECT_EQ(r.tranDate, QDate(2024, 7, 20));
    EXPECT_EQ(r.heading, QStringList{QStringLiteral("Model School")});
    QStringList lines;
    // Joining the three fields of a line lets one comparison check content, order and line count
    // together.
    for (const receipts::PrintedLine& l : r.lines)
        lines << l.fees + QLatin1Char('|') + l.term + QLatin1Char('|') + l.amount.toString();
    EXPECT_SAME(lines, QStringList({QStringLiteral("1100 ALGEBRA|RAVI|0.00"), QStringLiteral("2100 POEMS|BALU|7.50")}));
    EXPECT_EQ(r.total(), Money::fromText(QStringLiteral("7.50")));

    const QString text = receipts::receiptText(r);
    // The borrowers' names follow the order of the printed lines. "Rupees Seven" pins only the
    // start of the amount in words.
    for (const char* piece : {"Receipt No : 61", "Date : 20/07/2024", "Received from : RAVI, BALU", "1100 ALGEBRA - RAVI",
                              "2100 POEMS - BALU", "7.50", "Rupees Seven", "Paid by : CASH"})
        EXPECT_TRUE(text.contains(QLatin1String(piece))) << piece << "\n" << text.toStdString();

    // the raw route sends it as one receipt, one form feed
    print::ReceiptPrintSettings raw;
    raw.route = print::ReceiptRoute::Raw;
    // The result is 0 when the receipt goes out; the test below gets 1 for an unknown reference.
    EXPECT_EQ(print::printRequestedReceipts(gConn(), returnRequest(back.tranRefno), QStringLiteral("Model School"),
                                                 raw),
              0);
    EXPECT_EQ(folders.recorder.data.count('\f'), 1);
    EXPECT_TRUE(folders.recorder.data.contains("2100 POEMS - BALU"));
}

TEST_F(ReturnReceiptTest, AReferenceWithoutAReturnPrintsNothing)
{
    EXPECT_FALSE(library::returnDocument(gConn(), QStringLiteral("99")).has_value());
    print::ReceiptPrintSettings raw;
    raw.route = print::ReceiptRoute::Raw;
    // Clearing the shown messages first means lastShown can only report what the print call below
    // raised.
    MessageService::instance().setScripted(true);
    MessageService::instance().clearShown();
    EXPECT_EQ(print::printRequestedReceipts(gConn(), returnRequest(QStringLiteral("99")), QStringLiteral("X"), raw), 1);
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("No receipt found for reference 99"));
    EXPECT_TRUE(folders.recorder.data.isEmpty());
}

} // namespace
