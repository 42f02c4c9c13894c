/*
 * Saves other-fee receipts, first by calling saveOtherFeesReceipt and then through the window, and
 * reads back the collection rows, the journal and the counters. The fixture starts the counters at
 * 500 for the transaction reference and 40 for the receipt number, so a first save is expected to
 * give 501 and 41. In book mode a fee head that belongs to a book takes its number from
 * FeesBillsNum instead. Direct calls get year, user and dates from a CollectionContext, while the
 * window works under the globals of the fixture, so the two sets of values must agree.
 */
#include "collection/OtherFeesEntryGrid.h"
#include "collection/OtherFeesReceipt.h"
#include "receipts/OtherFeesStudentPicker.h"
#include "collection/frmOthersFeesCollection.h"
#include "OtherFeesFixture.h"
#include "output/PrintRequest.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"

#include <QApplication>
#include <QLineEdit>

using namespace vx;
using namespace vx::collection;
using namespace vx::receipts;
using namespace vx::test;

namespace {

class OtherFeesSaveTest : public OtherFeesFixture {
protected:
    // User 7, year 3 and the year's dates repeat what the fixture puts in the globals and the
    // StudyYear table; change them together.
    static CollectionContext saveContext()
    {
        CollectionContext c;
        c.userId = 7;
        c.studyYearId = kOtherYear;
        c.yearFrom = QDate(2024, 4, 1);
        c.yearTo = QDate(2025, 3, 31);
        return c;
    }

    // A payer's name goes with student 0, and a real student goes with an empty payer. The fixed
    // date lies inside the study year and is the one locked in the refusal test.
    static OtherFeesReceiptInput receipt(qint64 student, const QString& payer, const QList<OtherFeesLine>& lines)
    {
        OtherFeesReceiptInput r;
        r.studentNo = student;
        r.payer = payer;
        r.date = QDate(2024, 6, 16);
        r.lines = lines;
        return r;
    }

    // Amounts are given in whole cents, so 25050 is 250.50.
    static OtherFeesLine line(qint64 id, const char* acct, qint64 cents)
    {
        return {id, QString::fromLatin1(acct), Money::fromCents(cents)};
    }

    // Ordering by ctid gives the physical order of the rows, which for rows just inserted into a
    // fresh table is the order of the receipt's lines.
    static QStringList collection(const QString& ref)
    {
        return rows(QStringLiteral("select StudentNo, OtherFeesid, OtherFeesDet, Tranno, Trandate::date, FeesAmount, "
                                   "FeesBillsid, Studyyearid, Cancel, Userid from OtherFeesCollection "
                                   "where TranRefNo = ? order by ctid"),
                    {ref});
    }

    // One line typed into the window: head confirmed with Enter, amount left in the open editor.
    static void typeLine(frmOthersFeesCollection& w, const char* feesId, const char* amount)
    {
        w.entry()->openFeesId();
        w.txtAdd->setText(QString::fromLatin1(feesId));
        // txtAdd serves both cells. Enter confirms the head and moves the editor on to the amount;
        // without it the amount would replace the head's number.
        w.entry()->cellEditor()->pressEnter();
        w.txtAdd->setText(QString::fromLatin1(amount));
    }

    // Nothing of a receipt is left and no counter moved.
    static void expectNothingWritten()
    {
        EXPECT_EQ(count(QStringLiteral("OtherFeesCollection")), 0);
        EXPECT_EQ(count(QStringLiteral("AccTran")), 0);
        EXPECT_EQ(setting(QStringLiteral("Tranrefno")), QStringLiteral("500"));
        EXPECT_EQ(setting(QStringLiteral("OtherRecpno")), QStringLiteral("40"));
    }
};

// The three lines share one reference and one receipt number, and each counter moves by one, not
// by three. Head 11 comes twice and stays two rows.
TEST_F(OtherFeesSaveTest, CounterModeWritesOneReceiptOfThreeLines)
{
    const SavedOtherFeesReceipt saved = saveOtherFeesReceipt(
        gConn(), saveContext(),
        receipt(1001, QString(), {line(11, "OF1", 150000), line(12, "OF2", 25050), line(11, "OF1", 1)}), false);
    EXPECT_EQ(saved.tranRefno, QStringLiteral("501"));
    // The list has one entry for each line, even when the numbers are the same.
    EXPECT_EQ(saved.receiptNos, (QStringList{QStringLiteral("41"), QStringLiteral("41"), QStringLiteral("41")}));
    EXPECT_SAME(collection(QStringLiteral("501")),
                (QStringList{QStringLiteral("1001|11||41|2024-06-16|1500.00|0|3|N|7"),
                             QStringLiteral("1001|12||41|2024-06-16|250.50|0|3|N|7"),
                             QStringLiteral("1001|11||41|2024-06-16|0.01|0|3|N|7")}));
    // Each line posts two rows of the same amount, CASH against the head and the head against
    // CASH, so three lines make six rows.
    EXPECT_SAME(journal(QStringLiteral("501")),
                (QStringList{QStringLiteral("CASH|OF1|1500.00|OP|D|0"), QStringLiteral("OF1|CASH|1500.00|OP|C|1"),
                             QStringLiteral("CASH|OF2|250.50|OP|D|0"), QStringLiteral("OF2|CASH|250.50|OP|C|1"),
                             QStringLiteral("CASH|OF1|0.01|OP|D|0"), QStringLiteral("OF1|CASH|0.01|OP|C|1")}));
    // distinct folds the six journal rows into one value, which proves that they agree on receipt
    // number 41 and year 3.
    EXPECT_EQ(one(QStringLiteral("select string_agg(distinct Tranno::text || '/' || StudyYearid, ',') from AccTran")),
              QStringLiteral("41/3"));
    EXPECT_EQ(setting(QStringLiteral("Tranrefno")), QStringLiteral("501"));
    EXPECT_EQ(setting(QStringLiteral("OtherRecpno")), QStringLiteral("41"));
}

// Student 0 is accepted here because a payer is named. The payer's name goes into the collection
// row and into the journal's narration.
TEST_F(OtherFeesSaveTest, OutsidePayerCarriesDescriptionAndStudentZero)
{
    gNetSave = true;
    // With gNetSave on, the 07 of the node name is put before the reference: 501 becomes 07501.
    // The variable belongs to the whole process, so it is unset right after the save.
    qputenv("node-id", "WS07");
    CollectionContext logged = saveContext();
    logged.logStatements = true;
    const SavedOtherFeesReceipt saved = saveOtherFeesReceipt(
        gConn(), logged, receipt(0, QStringLiteral("Lions Club"), {line(12, "OF2", 100000)}), false);
    qunsetenv("node-id");
    EXPECT_EQ(saved.tranRefno, QStringLiteral("07501"));
    EXPECT_SAME(collection(QStringLiteral("07501")), QStringList{QStringLiteral("0|12|Lions Club|41|2024-06-16|1000.00|0|3|N|7")});
    EXPECT_EQ(one(QStringLiteral("select string_agg(distinct StudentNo || '/' || Narration, ',') from AccTran")),
              QStringLiteral("0/Lions Club"));
    // The stored counter stays the plain number; the node's digits are not kept in it.
    EXPECT_EQ(setting(QStringLiteral("Tranrefno")), QStringLiteral("501"));
    // the call is in the statement log with its values
    EXPECT_EQ(one(QStringLiteral("select count(*) from TempNetAdminQry where Qry like 'select sp_InsertOtherFeesCollection(%' "
                                 "and Qry like '%Lions Club%' and Systemid = '07'")),
              QStringLiteral("1"));
}

// Each line takes its number from the book of its head, and lines of the same book share one
// number.
TEST_F(OtherFeesSaveTest, BookModeNumbersEachBookOnce)
{
    exec(QStringLiteral("insert into OtherFeesMaster (OtherFeesID, Acctid, OtherFeesName) values (13, 'OF3', 'Bus Pass')"));
    exec(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName) values (2, 'Hall'), (3, 'Gifts')"));
    // Book 2 stands at 7 and book 3 at 90 for year 3. The third row is book 2 in another year, and
    // its 500 must be neither used nor moved.
    exec(QStringLiteral("insert into FeesBillsNum (FeesBillsID, FeesBillNo, StudyYearid) values (2, 7, 3), (3, 90, 3), "
                        "(2, 500, 2)"));
    // head 13 is in no book: it takes the counter
    exec(QStringLiteral("insert into FeesBillsGroup (FeesBillsID, Feesid, FeesType) values (2, 11, 'O'), (3, 12, 'O'), "
                        "(2, 12, 'S')"));
    // Asking for the next number does not use it up: it answers 8, and the save below still gets
    // 8.
    EXPECT_EQ(nextOtherFeesReceiptNo(gConn(), saveContext(), true), 8);
    const SavedOtherFeesReceipt saved = saveOtherFeesReceipt(
        gConn(), saveContext(),
        receipt(1001, QString(), {line(11, "OF1", 100), line(12, "OF2", 200), line(11, "OF1", 300), line(13, "OF3", 400)}),
        true);
    // Both lines of head 11 get 8 (7 + 1), head 12 gets 91 (90 + 1) and head 13 gets 41 from the
    // counter. The S row that ties head 12 to book 2 is not followed.
    EXPECT_EQ(saved.receiptNos, (QStringList{QStringLiteral("8"), QStringLiteral("91"), QStringLiteral("8"),
                                             QStringLiteral("41")}));
    EXPECT_EQ(one(QStringLiteral("select string_agg(Tranno || '/' || FeesBillsid, ',' order by ctid) "
                                 "from OtherFeesCollection")),
              QStringLiteral("8/2,91/3,8/2,41/0"));
    // Book 2 moved from 7 to 8 although two lines used it.
    EXPECT_EQ(one(QStringLiteral("select string_agg(FeesBillsID || ':' || FeesBillNo || '/' || StudyYearid, ',' "
                                 "order by FeesBillsID, StudyYearid) from FeesBillsNum")),
              QStringLiteral("2:500/2,2:8/3,3:91/3"));
    EXPECT_EQ(setting(QStringLiteral("OtherRecpno")), QStringLiteral("41"));

    // without a book of other fees for the year nothing is written
    exec(QStringLiteral("delete from FeesBillsNum where StudyYearid = 3"));
    // The year 2 row of book 2 is still in the table but does not count for year 3.
    EXPECT_EQ(nextOtherFeesReceiptNo(gConn(), saveContext(), true), std::nullopt);
    try {
        saveOtherFeesReceipt(gConn(), saveContext(), receipt(1001, QString(), {line(11, "OF1", 100)}), true);
        ADD_FAILURE() << "saved without a book";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Please Select Fees Bills"));
    }
    // These are the four lines of the first save; the refused one added none.
    EXPECT_EQ(count(QStringLiteral("OtherFeesCollection")), 4);
}

// In turn: no student and no payer, one zero amount among good lines, no lines, a date outside the
// year, and a locked date.
TEST_F(OtherFeesSaveTest, RefusalsWriteNothing)
{
    const struct {
        OtherFeesReceiptInput input;
        bool bookMode;
        const char* message;
    } cases[] = {
        {receipt(0, QString(), {line(11, "OF1", 100)}), false, "Please Select Valid Student"},
        {receipt(1001, QString(), {line(11, "OF1", 100), line(12, "OF2", 0)}), false, "Please Enter FeesAmount"},
        {receipt(1001, QString(), {}), false, "Please Select Valid Product"},
        {[] {
             // receipt() fixes the date, so it is changed afterwards. 1 April 2025 is the first
             // day after the year's end.
             OtherFeesReceiptInput r = receipt(1001, QString(), {line(11, "OF1", 100)});
             r.date = QDate(2025, 4, 1);
             return r;
         }(),
         false, "Please Select Valid Year"},
        {receipt(1001, QString(), {line(11, "OF1", 100)}), false, "Please Select Valid Date"},
    };
    // The lock is inserted only when its case comes up and stays in place afterwards. The other
    // cases use the same date, except the one outside the year, so the locked case must remain
    // last.
    for (const auto& c : cases) {
        if (QLatin1String(c.message) == QLatin1String("Please Select Valid Date"))
            exec(QStringLiteral("insert into LockDetail (LockDate, LockStatus, StudyYearid) values ('2024-06-16', 'Y', 3)"));
        try {
            saveOtherFeesReceipt(gConn(), saveContext(), c.input, c.bookMode);
            // Reached only when the save did not throw, so a receipt that slips through is
            // reported with the message it should have met.
            ADD_FAILURE() << "saved: " << c.message;
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
        // Checked after each case, so a partial write is pinned to the refusal that left it.
        expectNothingWritten();
    }
}

// Follows a receipt from typing to the print request, then tries a second one on the same window
// to see that the first left nothing behind.
TEST_F(OtherFeesSaveTest, WindowSavesPrintsAndClears)
{
    // The print program must be in place before the save, which starts it through the recorder.
    folders.installPrintProgram();
    frmOthersFeesCollection w;
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.txtRecpNo->text(), QStringLiteral("41"));
    w.dtpRecpDate->setDate(QDate(2024, 6, 16));
    w.txtOtherFeeDet->setText(QStringLiteral("Lions Club"));
    // The comma in "2,500" is accepted and the amount is stored as 2500.00.
    typeLine(w, "11", "2,500");
    // typed right before Save: Save commits the open editor
    MessageService::instance().clearShown();
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Insert Successfully")});
    EXPECT_SAME(collection(QStringLiteral("501")), QStringList{QStringLiteral("0|11|Lions Club|41|2024-06-16|2500.00|0|3|N|7")});
    // The print program learns what to print from this request: the transaction reference, the
    // receipt date, the year and the kind OF.
    EXPECT_EQ(readPrintRequest(printRequestPath()),
              (PrintRequest{QStringLiteral("501"), QDate(2024, 6, 16), QString(), kOtherYear, QStringLiteral("OF")}));
    EXPECT_EQ(folders.recorder.started.size(), 1);
    // cleared, with the next number
    EXPECT_TRUE(w.txtOtherFeeDet->text().isEmpty());
    EXPECT_TRUE(w.msfEntry->textMatrix(1, OtherFeesEntryGrid::ColFeesName).isEmpty());
    EXPECT_EQ(w.txtRecpNo->text(), QStringLiteral("42"));

    // a student's number that was never loaded is refused before anything is written
    w.dtpRecpDate->setDate(QDate(2024, 6, 16));
    // The number is put in without a look-up. Student 1002 exists in year 3, so the refusal is
    // about the missing look-up, not about an unknown student.
    w.picker->txtStudentNo->setText(QStringLiteral("1002"));
    typeLine(w, "12", "5");
    MessageService::instance().clearShown();
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Please Select Valid Student No")});
    // The one row is still the first receipt.
    EXPECT_EQ(count(QStringLiteral("OtherFeesCollection")), 1);
}

// The receipt is stored before the print request is written, so a failure there must not undo the
// receipt or make the save report failure.
TEST_F(OtherFeesSaveTest, UnwritableRequestFolderKeepsTheReceiptAndClears)
{
    // the work folder's place is taken by a file: the request cannot be written
    QFile blocker(folders.dir.filePath(QStringLiteral("cache")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path lies below a plain file, so no folder can be created there.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folders.dir.filePath(QStringLiteral("cache/sub"))));
    frmOthersFeesCollection w;
    w.dtpRecpDate->setDate(QDate(2024, 6, 16));
    w.txtOtherFeeDet->setText(QStringLiteral("Lions Club"));
    typeLine(w, "11", "10");
    MessageService::instance().clearShown();
    EXPECT_TRUE(w.cmdSave_Click());
    // Two messages are shown: one comes before the success message, which is still the last.
    ASSERT_EQ(shown().size(), 2);
    EXPECT_EQ(shown().last(), QStringLiteral("Insert Successfully"));
    EXPECT_EQ(count(QStringLiteral("OtherFeesCollection")), 1);
    // The window is cleared as after a normal save, although the request failed.
    EXPECT_TRUE(w.txtOtherFeeDet->text().isEmpty());
}

} // namespace
