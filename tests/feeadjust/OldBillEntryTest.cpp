/*
 * Checks the entry of old bills as fee payments without a window, by calling the lookup, the save
 * and the receipt list directly on the test database. SetUp leaves Asha and Balu each owing 700 on
 * one fee row, and the tests count down from there. The lookup gives the fee row and its open
 * balance; the save takes lines that name such a row and either refuses the whole batch with a
 * DbError or writes it under one reference. Refusals are proved by an unchanged footprint(),
 * accepted saves by reading back the collection and account rows. The day list has receipts of its
 * own and does not use the saved bills.
 */
#include "FeeAdjustFixture.h"
#include "feeadjust/OldBillEntry.h"
#include "school/FeeIdList.h"

using namespace vx;
using namespace vx::feeadjust;
using namespace vx::test;

namespace {

class OldBillEntryTest : public FeeAdjustFixture {
protected:
    void SetUp() override
    {
        FeeAdjustFixture::SetUp();
        due(201, kDuesStudent, 1, 1, QStringLiteral("1000"));
        due(202, kBalu, 1, 1, QStringLiteral("800"));
        // The concession brings Balu's 800 down to 700. Asha comes to the same 700 by payment,
        // 1000 - 300; if her cancelled 200 counted as well, she would show 500.
        exec(QStringLiteral("update StudentFeesDetail set ConAmount = 100 where FeesRefno = 202"));
        // Asha paid 300 of hers on a receipt that stays, and 200 on one that was cancelled
        feePaid(201, 1, 1, QStringLiteral("300"));
        feePaid(201, 1, 1, QStringLiteral("200"), QStringLiteral("Y"));
        // The saves in these tests are dated before this lock, so the ones that succeed show that
        // it does not hold old bills back.
        exec(QStringLiteral("insert into LockDetail (StudyYearid, LockDate, LockStatus) values (3, '2024-08-01', 'Y')"));
    }

    static OldBillRow line(qint64 student, qint64 refno, const QString& bill, const QString& paid)
    {
        // Bill number and amount stay text, as typed in a grid; reading and checking them is left
        // to the save.
        return OldBillRow{student, refno, bill, paid};
    }

    static SavedOldBills save(const QList<OldBillRow>& rows, const QDate& date = QDate(2024, 7, 1))
    {
        // Head and term are passed by name, and the save finds their ids. Every line of a batch
        // shares the head, the term and the date.
        return saveOldBills(gConn(), context(), OldBillSave{QStringLiteral("Tuition Fees"), QStringLiteral("Term I"), date, rows});
    }

    static QString lookUp(qint64 student, int fee = 1, int term = 1)
    {
        // An empty result becomes the word none, so a found and a missing student can be compared
        // in the same way.
        const std::optional<OldBillStudent> s = findOldBillStudent(gConn(), context(), student, fee, term);
        return s ? QStringLiteral("%1|%2|%3|%4|%5").arg(s->name, s->className, s->sectionName).arg(s->feesRefno)
                       .arg(s->balance.toString())
                 : QStringLiteral("none");
    }
};

TEST_F(OldBillEntryTest, LookUpShowsTheOpenBalanceOfThePlacedStudent)
{
    EXPECT_SAME(lookUp(kDuesStudent), QStringLiteral("ASHA|X|A|201|700.00"));
    EXPECT_SAME(lookUp(kBalu), QStringLiteral("BALU|X|A|202|700.00"));
    EXPECT_SAME(lookUp(kChitra), QStringLiteral("none")); // no fee row
    // Asha has a due for head 1 only, so asking for head 2 finds nothing although she still owes
    // money.
    EXPECT_SAME(lookUp(kDuesStudent, 2), QStringLiteral("none"));
    // 300 + 700 reaches her due of 1000. A balance of zero is treated like a missing fee row.
    feePaid(201, 1, 1, QStringLiteral("700"));
    EXPECT_SAME(lookUp(kDuesStudent), QStringLiteral("none")); // fully paid
    // Balu still owes his 700, but without an active placement he is not found.
    exec(QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = ?"), {kBalu});
    EXPECT_SAME(lookUp(kBalu), QStringLiteral("none"));
}

TEST_F(OldBillEntryTest, RefusalsComeBeforeAnythingIsWritten)
{
    // Taken once before the loop and compared after each case, so whatever a refused save left
    // behind shows up under that case.
    const QString before = footprint();
    // Each case breaks one rule. A bill number must be a whole number above 0 and has an upper
    // limit, as the eleven nines show. In the case with two lines, 400 and 300.01 would each fit
    // the open 700, but together they make 700.01, so the save has to add up the lines of a fee
    // row before comparing.
    const struct {
        QList<OldBillRow> rows;
        const char* message;
    } cases[] = {
        {{}, "Nothing to save"},
        {{line(0, 0, QStringLiteral("12"), QStringLiteral("100"))}, "Please Select Valid Student No"},
        {{line(kDuesStudent, 201, QStringLiteral("12/A"), QStringLiteral("100"))}, "Please Enter Valid Bill No"},
        {{line(kDuesStudent, 201, QStringLiteral("0"), QStringLiteral("100"))}, "Please Enter Valid Bill No"},
        {{line(kDuesStudent, 201, QStringLiteral("12.5"), QStringLiteral("100"))}, "Please Enter Valid Bill No"},
        {{line(kDuesStudent, 201, QStringLiteral("99999999999"), QStringLiteral("100"))}, "Please Enter Valid Bill No"},
        {{line(kDuesStudent, 201, QStringLiteral("12"), QString())}, "Please Enter FeesAmount"},
        {{line(kDuesStudent, 201, QStringLiteral("12"), QStringLiteral("0"))}, "Please Enter FeesAmount"},
        {{line(kDuesStudent, 201, QStringLiteral("12"), QStringLiteral("5a"))}, "Please Enter FeesAmount"},
        // the grid's lines of one fee row together exceed what it owes
        {{line(kDuesStudent, 201, QStringLiteral("12"), QStringLiteral("400")),
          line(kDuesStudent, 201, QStringLiteral("13"), QStringLiteral("300.01"))},
         "Please Enter Valid Fees Amount"},
        // a fee row that is not the student's owes him nothing
        {{line(kDuesStudent, 202, QStringLiteral("12"), QStringLiteral("100"))}, "Please Enter Valid Fees Amount"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            save(c.rows);
            // Reached only if the save did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            EXPECT_SAME(e.message(), QString::fromLatin1(c.message));
        }
        EXPECT_SAME(footprint(), before);
    }
}

// Old bills are payments: a student relieved in the working year pays none under his lock, one
// on long leave does.
TEST_F(OldBillEntryTest, RelievedStudentPaysNoBillUnlessOnLongLeave)
{
    exec(QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = ?"), {kBalu});
    exec(QStringLiteral("insert into StudentRelieve (StudentNo, Relieved, LongLeave, StudyYearid) values (?, 'Y', 'N', 3)"),
         {kBalu});
    const QString before = footprint();
    // The second batch puts a good line for Asha before Balu's. It must not be written either: one
    // refused line turns down the whole batch.
    for (const QList<OldBillRow>& rows : {QList<OldBillRow>{line(kBalu, 202, QStringLiteral("12"), QStringLiteral("100"))},
                                          QList<OldBillRow>{line(kDuesStudent, 201, QStringLiteral("12"), QStringLiteral("100")),
                                                            line(kBalu, 202, QStringLiteral("13"), QStringLiteral("100"))}}) {
        try {
            save(rows);
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            EXPECT_SAME(e.message(), QStringLiteral("Please Select Valid Student No"));
        }
        EXPECT_SAME(footprint(), before);
    }
    // Only the leave mark changes; the placement stays inactive. The reference 21 also shows that
    // the two refused batches used up no number.
    exec(QStringLiteral("update StudentRelieve set LongLeave = 'Y'"));
    EXPECT_SAME(save({line(kBalu, 202, QStringLiteral("12"), QStringLiteral("100"))}).tranRefno, QStringLiteral("21"));
}

TEST_F(OldBillEntryTest, LinesShareOneReferenceWithTheirOwnBillNumbersBeforeTheLock)
{
    // The first line pays Asha's 700 exactly, which is still allowed. The second bill number has
    // blanks around it and a thousands comma, and is read as 1013.
    const SavedOldBills saved =
        save({line(kDuesStudent, 201, QStringLiteral("12"), QStringLiteral("700")),
              line(kBalu, 202, QStringLiteral(" 1,013 "), QStringLiteral("650.50"))},
             QDate(2023, 12, 1)); // outside the working year and before the lock
    EXPECT_SAME(saved.tranRefno, QStringLiteral("21"));
    EXPECT_EQ(saved.billNos, (QList<qint64>{12, 1013}));
    // The ids of head and term were found from their names. The year stored is the working year 3,
    // although the bill's date lies outside it.
    EXPECT_SAME(rows(QStringLiteral("select StudentNo, FeesRefno, FeesID, FeesTermID, Tranno, to_char(TranDate, 'YYYY-MM-DD'), "
                                    "FeesAmount, FineAmount, Discount, FeesBillsid, RecpType, Narration, Studyyearid, Cancel "
                                    "from StudentFeesCollection where TranRefno = '21' order by StudentNo")),
                (QStringList{QStringLiteral("1001|201|1|1|12|2023-12-01|700.00|0.00|0.00|0|F||3|N"),
                             QStringLiteral("1002|202|1|1|1013|2023-12-01|650.50|0.00|0.00|0|F||3|N")}));
    // Each bill makes a balanced pair of entries: a debit on CASH and a credit on TUI for the same
    // amount, each naming the other account in Contra. The descending sort puts D before C.
    EXPECT_SAME(rows(QStringLiteral("select Tranno, AcctID, Contra, Amount, TranMode, Paymode, Trantype from AccTran "
                                    "where TranRefno = '21' order by Tranno, Trantype desc")),
                (QStringList{QStringLiteral("12|CASH|TUI|700.00|FR|C|D"), QStringLiteral("12|TUI|CASH|700.00|FR|C|C"),
                             QStringLiteral("1013|CASH|TUI|650.50|FR|C|D"),
                             QStringLiteral("1013|TUI|CASH|650.50|FR|C|C")}));
    // The bills are put into the form of an ordinary receipt so that the shared check of the books
    // can be run on them as well.
    receipts::SavedReceipt asReceipt;
    asReceipt.tranRefno = saved.tranRefno;
    for (qint64 n : saved.billNos)
        asReceipt.numbers << receipts::LineNumber{n, 0};
    checkReceiptBooks(asReceipt, QStringLiteral("CASH"), QStringLiteral("0"));
    // Two bills were saved but the counter moved to 21 only, one reference for the batch.
    EXPECT_SAME(counter(QStringLiteral("Tranrefno")), QStringLiteral("21"));
    // Asha's row is paid in full, Balu's has the rest of its 700 open
    EXPECT_SAME(lookUp(kDuesStudent), QStringLiteral("none"));
    // 700 - 650.50 = 49.50.
    EXPECT_SAME(lookUp(kBalu), QStringLiteral("BALU|X|A|202|49.50"));
}

TEST_F(OldBillEntryTest, DayListShowsStudentsOtherFeeReceiptsWithinTheFeeFilter)
{
    // Apart from the plain receipt 9, each one tests a rule: 10 is cancelled, 11 has lines of two
    // heads, 12 was paid by an outsider and 13 belongs to the next day.
    exec(QStringLiteral("insert into OtherFeesCollection (TranRefNo, StudentNo, OtherFeesid, OtherFeesDet, Tranno, Trandate, "
                        "FeesAmount, Studyyearid, Cancel) values "
                        "('9', 1001, 3, '', 1, '2024-06-16', 10, 3, 'N'), ('10', 1001, 5, '', 2, '2024-06-16', 20, 3, 'Y'), "
                        "('11', 1002, 4, '', 3, '2024-06-16', 30, 3, 'N'), ('11', 1002, 3, '', 3, '2024-06-16', 5, 3, 'N'), "
                        "('12', 0, 3, 'Lions Club', 4, '2024-06-16', 40, 3, 'N'), ('13', 1001, 3, '', 5, '2024-06-17', 50, 3, 'N')"));
    const auto listed = [](const QList<qint64>& ids) {
        const BoundSql q = oldBillReceiptList(QDate(2024, 6, 16), ids);
        // The list is wrapped as a subquery so that its columns can be picked by name. Names
        // starting with # have to be quoted, and the bound values must go along with the SQL.
        return rows(QStringLiteral("select \"#key\", \"#TranDate\", \"TranNo\", \"StudentName\", \"Amount\" from (") + q.sql
                        + QStringLiteral(") x"),
                    q.values);
    };
    // references sort as text; cancelled receipts stay; outsiders are not students
    EXPECT_SAME(listed({}), (QStringList{QStringLiteral("9|2024-06-16|1|ASHA|10.00"),
                                         QStringLiteral("11|2024-06-16|3|BALU|35.00"),
                                         QStringLiteral("10|2024-06-16|2|ASHA|20.00")}));
    // The filter works on the lines before they are summed: of receipt 11 only the 5 for head 3 is
    // left. Had it picked whole receipts, the row would still show 35.
    EXPECT_SAME(listed({3, 5}), (QStringList{QStringLiteral("9|2024-06-16|1|ASHA|10.00"),
                                             QStringLiteral("11|2024-06-16|3|BALU|5.00"),
                                             QStringLiteral("10|2024-06-16|2|ASHA|20.00")}));
    // A blank after the comma and a comma at the end are accepted and add no id.
    EXPECT_EQ(school::feeIdList(QStringLiteral("3, 5,")), (QList<qint64>{3, 5}));
    // A piece that is not a number throws instead of being skipped, so a mistyped filter cannot
    // quietly become a different one.
    EXPECT_THROW(school::feeIdList(QStringLiteral("3,5) or (1=1")), DbError);
}

} // namespace
