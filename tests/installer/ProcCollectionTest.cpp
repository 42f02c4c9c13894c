// Collection, journal and cancellation procedures.
#include "ProcTestSupport.h"
#include "db/Connection.h"

using namespace vx;
using namespace vx::test;

namespace {
// Runs the procedures that save receipts, post them to the AccTran journal, cancel them and
// maintain accounts, then reads the tables back as text. The helpers build a full argument list
// for one receipt procedure each and leave open only what the tests vary. The reference passed as
// ref ties a receipt row to its journal rows, so a test uses a new one for each receipt it wants
// to tell apart. SetUp has to run first, since the receipts look up its student, fee head and
// term, and new accounts are numbered from its counter.
class ProcCollectionTest : public ::testing::Test {
protected:
    TestDatabase tdb;
    void SetUp() override
    {
        setSetting(QStringLiteral("Accountid"), QStringLiteral("41"));
        addFeeHead(1, QStringLiteral("TUITION FEES"), QStringLiteral("T01"));
        addTerm(1, QStringLiteral("TERM I"));
        addStudent(1001, 5, QStringLiteral("Meena"), 3);
    }

    // The fee and term names are given in lower case although SetUp stores them in capitals, so
    // each successful call also shows that the lookup ignores case. The two years differ on
    // purpose: StudyYearid 2 goes to the receipt row and accStudyYearid 3 to the journal. In the
    // same way "line" is the text of the receipt row and "FEES" that of the journal, so a mix-up
    // would show.
    Args schoolFee(const QString& ref, const QVariant& amount, const QVariant& fine,
                   const QString& fees = QStringLiteral("tuition fees"), qint64 student = 1001)
    {
        return argsFor(QStringLiteral("sp_InsertStudentFeesCollection"),
                       {{QStringLiteral("@Studentno"), student}, {QStringLiteral("@Feesname"), fees},
                        {QStringLiteral("@FeesTermName"), QStringLiteral("term i")}, {QStringLiteral("@TranRefno"), ref},
                        {QStringLiteral("@FeesRefno"), 70}, {QStringLiteral("@Tranno"), 12},
                        {QStringLiteral("@Trandate"), QDate(2024, 6, 10)}, {QStringLiteral("@FeesAmount"), amount},
                        {QStringLiteral("@FineAmount"), fine}, {QStringLiteral("@Discount"), 25},
                        {QStringLiteral("@FeesBillsid"), 2}, {QStringLiteral("@FeesNarration"), QStringLiteral("line")},
                        {QStringLiteral("@RecpType"), QStringLiteral("F")}, {QStringLiteral("@PayAcctid"), QStringLiteral("CASH")},
                        {QStringLiteral("@paymode"), QStringLiteral("C")}, {QStringLiteral("@ChequeNo"), QVariant()},
                        {QStringLiteral("@ChqDate"), QVariant()}, {QStringLiteral("@Narration"), QStringLiteral("FEES")},
                        {QStringLiteral("@StudyYearid"), 2}, {QStringLiteral("@accStudyYearid"), 3},
                        {QStringLiteral("@Userid"), 7}});
    }

    // Student 4242 is not among the students SetUp adds, and the receipt is still accepted, so an
    // arrear does not depend on a current student record. The payment account is BANK here, which
    // sets its journal rows apart from the CASH ones of the other helpers.
    Args arrear(const QString& ref, const QVariant& amount, const QVariant& fine, const QString& fees = QStringLiteral("TUITION FEES"))
    {
        return argsFor(QStringLiteral("sp_InsertFeesArrearCollection"),
                       {{QStringLiteral("@StudentNo"), 4242}, {QStringLiteral("@Feesname"), fees},
                        {QStringLiteral("@FeesTermName"), QStringLiteral("TERM I")}, {QStringLiteral("@TranRefno"), ref},
                        {QStringLiteral("@FeesRefno"), 90}, {QStringLiteral("@Tranno"), 13},
                        {QStringLiteral("@FeesAmount"), amount}, {QStringLiteral("@FineAmount"), fine},
                        {QStringLiteral("@PayAcctid"), QStringLiteral("BANK")}, {QStringLiteral("@paymode"), QStringLiteral("Q")},
                        {QStringLiteral("@ChequeNo"), QStringLiteral("CHQ1")}, {QStringLiteral("@StudyYearid"), 2},
                        {QStringLiteral("@AccStudyYearid"), 3}, {QStringLiteral("@Userid"), 7}});
    }

    // A receipt needs either a known student or a payer's name: student 0 is accepted with a name
    // and refused with an empty one. The income account is passed in directly rather than found
    // through a fee head. The narration reads "unused" because the journal takes the payer's name
    // instead, as the test for "Visitor Ravi" shows.
    Args otherFee(const QString& ref, qint64 student, const QString& payer, const QVariant& amount)
    {
        return argsFor(QStringLiteral("sp_InsertOtherFeesCollection"),
                       {{QStringLiteral("@StudentNo"), student}, {QStringLiteral("@OtherFeesid"), 9},
                        {QStringLiteral("@OtherFeesDet"), payer}, {QStringLiteral("@Acctid"), QStringLiteral("OTHFEE")},
                        {QStringLiteral("@TranRefno"), ref}, {QStringLiteral("@Tranno"), 14},
                        {QStringLiteral("@FeesAmount"), amount}, {QStringLiteral("@PayAcctid"), QStringLiteral("CASH")},
                        {QStringLiteral("@paymode"), QStringLiteral("C")}, {QStringLiteral("@Narration"), QStringLiteral("unused")},
                        {QStringLiteral("@StudyYearid"), 2}, {QStringLiteral("@AccStudyYearid"), 3}, {QStringLiteral("@Userid"), 7}});
    }

    // Only one year is passed, so the advance row is stored under year 3. No income account is
    // passed either; the procedure itself posts against ADVAC.
    Args advance(const QString& ref, qint64 student, const QVariant& amount)
    {
        return argsFor(QStringLiteral("sp_InsertAdvanceFeesDetail"),
                       {{QStringLiteral("@StudentNo"), student}, {QStringLiteral("@TranRefno"), ref},
                        {QStringLiteral("@Tranno"), 15}, {QStringLiteral("@FeesAmount"), amount},
                        {QStringLiteral("@PayAcctid"), QStringLiteral("CASH")}, {QStringLiteral("@paymode"), QStringLiteral("C")},
                        {QStringLiteral("@Narration"), QStringLiteral("ADVANCE")}, {QStringLiteral("@StudyYearid"), 3},
                        {QStringLiteral("@Userid"), 7}});
    }
};
} // namespace

TEST_F(ProcCollectionTest, PostingWritesOneDebitAndOneCreditRow)
{
    // Posts one voucher and reads back what its reference now holds. Each call needs a reference
    // of its own, or rows from an earlier call would be mixed into the result.
    auto posting = [&](const QString& ref, const QVariant& cheque, const QVariant& chqDate) {
        call(QStringLiteral("sp_InsertAccTran"),
             argsFor(QStringLiteral("sp_InsertAccTran"),
                     {{QStringLiteral("@Tranrefno"), ref}, {QStringLiteral("@Tranno"), 5}, {QStringLiteral("@TranDate"), QDate(2024, 6, 3)},
                      {QStringLiteral("@StudentNo"), 1001}, {QStringLiteral("@DebAccid"), QStringLiteral("BANK")},
                      {QStringLiteral("@CrdAccid"), QStringLiteral("T01")}, {QStringLiteral("@Paymode"), QStringLiteral("Q")},
                      {QStringLiteral("@Tranmode"), QStringLiteral("DB")}, {QStringLiteral("@Amount"), QStringLiteral("99.95")},
                      {QStringLiteral("@ChequeNo"), cheque}, {QStringLiteral("@ChqDate"), chqDate},
                      {QStringLiteral("@StudyYearid"), 3}, {QStringLiteral("@Narration"), QStringLiteral("VOUCHER")},
                      {QStringLiteral("@Userid"), 7}}));
        // The order of the columns matters to the checks below: counted from 0, the cheque number
        // is field 7 and its date field 8, which is what section(..., 7, 8) cuts out. Sorting by
        // AcctranNo puts the debit row first, so first() picks that one.
        return rows(QStringLiteral("select AcctID, Contra, Amount, TranMode, Paymode, Trantype, AcctranNo, ChequeNo, "
                                   "to_char(ChqDate, 'YYYY-MM-DD'), Narration, StudyYearid, Cancel, Userid, Tranno, StudentNo "
                                   "from AccTran where TranRefno = ? order by AcctranNo"),
                    {ref});
    };
    // Both rows hold the same positive amount; only Trantype tells debit from credit, and AcctID
    // and Contra trade places. The gap between 3 and 7 is a Cancel that is an empty string, since
    // a NULL would be shown as ~.
    EXPECT_SAME(posting(QStringLiteral("R1"), QStringLiteral("556677"), QDate(2024, 6, 2)),
              (QStringList{QStringLiteral("BANK|T01|99.95|DB|Q|D|0|556677|2024-06-02|VOUCHER|3||7|5|1001"),
                           QStringLiteral("T01|BANK|99.95|DB|Q|C|1|556677|2024-06-02|VOUCHER|3||7|5|1001")}));
    // an empty cheque number clears the date too; a NULL one keeps the date
    EXPECT_SAME(posting(QStringLiteral("R2"), QStringLiteral(""), QDate(2024, 6, 2)).first().section(QLatin1Char('|'), 7, 8),
              QStringLiteral("~|~"));
    EXPECT_SAME(posting(QStringLiteral("R3"), QVariant(), QDate(2024, 6, 2)).first().section(QLatin1Char('|'), 7, 8),
              QStringLiteral("~|2024-06-02"));
}

TEST_F(ProcCollectionTest, SchoolFeeLinePostsTheFeeAndTheFineSeparately)
{
    // The amount is passed as text with decimals and the fine is 0, so this receipt must post the
    // fee pair and no empty pair for the fine.
    call(QStringLiteral("sp_InsertStudentFeesCollection"), schoolFee(QStringLiteral("R1"), QStringLiteral("1500.50"), 0));
    call(QStringLiteral("sp_InsertStudentFeesCollection"), schoolFee(QStringLiteral("R2"), 800, 20));
    // StRefNo 5 is not an argument; it comes from the student's record. The fee and term names
    // have likewise been turned into their ids. The discount of 25 is stored but not taken off
    // FeesAmount.
    EXPECT_SAME(rows(QStringLiteral("select TranRefno, StRefNo, FeesID, FeesTermID, Tranno, FeesAmount, FineAmount, Discount, "
                                  "FeesBillsid, Narration, RecpType, Studyyearid, Cancel from StudentFeesCollection order by 1")),
              (QStringList{QStringLiteral("R1|5|1|1|12|1500.50|0.00|25.00|2|line|F|2|N"),
                           QStringLiteral("R2|5|1|1|12|800.00|20.00|25.00|2|line|F|2|N")}));
    // The journal gets the full 1500.50, so the discount does not reduce the posting either.
    EXPECT_SAME(journal(QStringLiteral("R1")),
              (QStringList{QStringLiteral("CASH|T01|1500.50|FR|D|0"), QStringLiteral("T01|CASH|1500.50|FR|C|1")}));
    // The fine goes to its own account FINE, and its pair is numbered 0 and 1 again. AcctranNo is
    // therefore not unique within a reference and cannot serve as a key together with it.
    EXPECT_SAME(journal(QStringLiteral("R2")),
              (QStringList{QStringLiteral("CASH|T01|800.00|FR|D|0"), QStringLiteral("T01|CASH|800.00|FR|C|1"),
                           QStringLiteral("CASH|FINE|20.00|FR|D|0"), QStringLiteral("FINE|CASH|20.00|FR|C|1")}));
    // the journal carries the books' year, the line the due's year
    EXPECT_SAME(one(QStringLiteral("select min(StudyYearid), max(StudyYearid), max(Narration), max(Tranno) from AccTran")),
              QStringLiteral("3|3|FEES|12"));
}

TEST_F(ProcCollectionTest, ReceiptRefusalsWriteNothing)
{
    // Each case spoils one thing in an otherwise valid receipt, so the message can be traced to
    // that one value. A fine of 20 without a fee is refused as well, and an empty amount gets the
    // same message as 0 or -5 rather than a conversion error. All cases share the reference X,
    // which is harmless as long as none of them is saved.
    const struct Case {
        QString proc;
        Args args;
        QString message;
    } cases[] = {
        {QStringLiteral("sp_InsertStudentFeesCollection"), schoolFee(QStringLiteral("X"), 100, 0, QStringLiteral("TUITION FEES"), 1999),
         QStringLiteral("Please Select Valid Student")},
        {QStringLiteral("sp_InsertStudentFeesCollection"), schoolFee(QStringLiteral("X"), 100, 0, QStringLiteral("LAB FEES")),
         QStringLiteral("Invalid FeesName")},
        {QStringLiteral("sp_InsertStudentFeesCollection"), schoolFee(QStringLiteral("X"), 0, 20), QStringLiteral("Please Enter FeesAmount")},
        {QStringLiteral("sp_InsertStudentFeesCollection"), schoolFee(QStringLiteral("X"), -5, 0), QStringLiteral("Please Enter FeesAmount")},
        {QStringLiteral("sp_InsertStudentFeesCollection"), schoolFee(QStringLiteral("X"), QStringLiteral(""), 0),
         QStringLiteral("Please Enter FeesAmount")},
        {QStringLiteral("sp_InsertFeesArrearCollection"), arrear(QStringLiteral("X"), 100, 0, QStringLiteral("LAB FEES")),
         QStringLiteral("Invalid FeesName")},
        {QStringLiteral("sp_InsertFeesArrearCollection"), arrear(QStringLiteral("X"), 0, 0), QStringLiteral("Please Enter FeesAmount")},
        {QStringLiteral("sp_InsertOtherFeesCollection"), otherFee(QStringLiteral("X"), 0, QStringLiteral(""), 100),
         QStringLiteral("Please Select Valid Student")},
        {QStringLiteral("sp_InsertOtherFeesCollection"), otherFee(QStringLiteral("X"), 1001, QStringLiteral(""), 0),
         QStringLiteral("Please Enter FeesAmount")},
        {QStringLiteral("sp_InsertAdvanceFeesDetail"), advance(QStringLiteral("X"), 1999, 100), QStringLiteral("Please Select Valid Student")},
        {QStringLiteral("sp_InsertAdvanceFeesDetail"), advance(QStringLiteral("X"), 1001, -1), QStringLiteral("Please Enter FeesAmount")},
    };
    for (const Case& c : cases) {
        // The message is part of the trace because the same procedure appears in several cases.
        SCOPED_TRACE((c.proc + QLatin1Char(' ') + c.message).toStdString());
        EXPECT_SAME(refusal(c.proc, c.args), c.message);
    }
    // schoolFee has no parameter for the term, so the finished list is altered instead. The names
    // in it carry no @ and are in lower case at this point. With any other spelling in the
    // comparison the term would stay valid, and the receipt would be saved instead of refused.
    Args badTerm = schoolFee(QStringLiteral("X"), 100, 0);
    for (ProcArg& a : badTerm)
        if (a.name == QLatin1String("feestermname"))
            a.value = QStringLiteral("TERM IX");
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertStudentFeesCollection"), badTerm), QStringLiteral("Please Select Valid Fees Term"));
    // Checked after all refusals together: a single receipt row or half a journal pair left by any
    // of them makes a count differ from 0.
    for (const char* table : {"StudentFeesCollection", "FeesArrearCollection", "OtherFeesCollection", "AdvanceFeesDetail", "AccTran"})
        EXPECT_SAME(count(QString::fromLatin1(table)), 0) << table;
}

TEST_F(ProcCollectionTest, ArrearOtherAndAdvanceReceiptsPostTheirPairs)
{
    // With a fine of 15 the arrear posts two pairs, just as a school fee does, but under the mode
    // FA instead of FR.
    call(QStringLiteral("sp_InsertFeesArrearCollection"), arrear(QStringLiteral("A1"), 300, 15));
    EXPECT_SAME(one(QStringLiteral("select StudentNo, FeesRefno, Tranno, FeesAmount, FineAmount, Studyyearid, Cancel "
                                 "from FeesArrearCollection")),
              QStringLiteral("4242|90|13|300.00|15.00|2|N"));
    EXPECT_SAME(journal(QStringLiteral("A1")),
              (QStringList{QStringLiteral("BANK|T01|300.00|FA|D|0"), QStringLiteral("T01|BANK|300.00|FA|C|1"),
                           QStringLiteral("BANK|FINE|15.00|FA|D|0"), QStringLiteral("FINE|BANK|15.00|FA|C|1")}));

    // Student 0 stands for a payer who is not a student; the name is kept in OtherFeesDet.
    call(QStringLiteral("sp_InsertOtherFeesCollection"), otherFee(QStringLiteral("O1"), 0, QStringLiteral("Visitor Ravi"), 50));
    EXPECT_SAME(one(QStringLiteral("select StudentNo, OtherFeesid, OtherFeesDet, FeesAmount, Studyyearid, Cancel from OtherFeesCollection")),
              QStringLiteral("0|9|Visitor Ravi|50.00|2|N"));
    EXPECT_SAME(journal(QStringLiteral("O1")),
              (QStringList{QStringLiteral("CASH|OTHFEE|50.00|OP|D|0"), QStringLiteral("OTHFEE|CASH|50.00|OP|C|1")}));
    // The journal narration is the payer's name, not the "unused" that was passed, and its year is
    // 3 while the receipt row keeps year 2.
    EXPECT_SAME(one(QStringLiteral("select max(Narration), max(StudyYearid) from AccTran where TranRefno = 'O1'")),
              QStringLiteral("Visitor Ravi|3"));

    call(QStringLiteral("sp_InsertAdvanceFeesDetail"), advance(QStringLiteral("V1"), 1001, 1000));
    // The caller passes no AdvFeesid, so the procedure or the table has to supply one. Only its
    // presence is checked, which leaves the way of numbering open.
    EXPECT_SAME(one(QStringLiteral("select AdvFeesid is not null, StudentNo, FeesAmount, Studyyearid, Cancel from AdvanceFeesDetail")),
              QStringLiteral("true|1001|1000.00|3|N"));
    EXPECT_SAME(journal(QStringLiteral("V1")),
              (QStringList{QStringLiteral("CASH|ADVAC|1000.00|OP|D|0"), QStringLiteral("ADVAC|CASH|1000.00|OP|C|1")}));
}

// Uses one receipt of each kind, plus a second school fee with a fine, and mostly odd cents, so
// that a rounding difference between the two sides would show. The checks go from the number of
// rows to each reference, then to the totals, then to the single pairs.
TEST_F(ProcCollectionTest, JournalBalancesAfterAHandfulOfReceipts)
{
    call(QStringLiteral("sp_InsertStudentFeesCollection"), schoolFee(QStringLiteral("R1"), QStringLiteral("1500.50"), 0));
    call(QStringLiteral("sp_InsertStudentFeesCollection"), schoolFee(QStringLiteral("R2"), QStringLiteral("800.25"), QStringLiteral("10.10")));
    call(QStringLiteral("sp_InsertFeesArrearCollection"), arrear(QStringLiteral("R3"), QStringLiteral("300.33"), 15));
    // One cent is the smallest amount that still counts as more than zero. Here the student is
    // known, so the empty payer's name is accepted.
    call(QStringLiteral("sp_InsertOtherFeesCollection"), otherFee(QStringLiteral("R4"), 1001, QStringLiteral(""), QStringLiteral("0.01")));
    call(QStringLiteral("sp_InsertAdvanceFeesDetail"), advance(QStringLiteral("R5"), 1001, 999));
    // R2 and R3 carry a fine and give four rows each; R1, R4 and R5 give two each: 4 + 4 + 2 + 2 +
    // 2 = 14.
    EXPECT_SAME(count(QStringLiteral("AccTran")), 14);
    // Lists the references that do not balance, so an empty result is the good one. The "else 0"
    // is needed: without it a reference with debit rows only would have a NULL credit sum, the
    // comparison with NULL would not be true, and the reference would be missing from the list.
    EXPECT_SAME(rows(QStringLiteral("select TranRefno from AccTran group by TranRefno "
                                  "having sum(case Trantype when 'D' then Amount else 0 end) "
                                  "<> sum(case Trantype when 'C' then Amount else 0 end) "
                                  "or count(*) % 2 <> 0")),
              QStringList());
    // The check above would also pass if both sides were wrong by the same amount, so the total is
    // pinned: 1500.50 + 800.25 + 10.10 + 300.33 + 15 + 0.01 + 999 = 3625.19.
    EXPECT_SAME(one(QStringLiteral("select sum(case Trantype when 'D' then Amount end), sum(case Trantype when 'C' then Amount end) "
                                 "from AccTran")),
              QStringLiteral("3625.19|3625.19"));
    // every debit row has its credit row with swapped accounts
    EXPECT_SAME(count(QStringLiteral("AccTran d"),
                    QStringLiteral("d.Trantype = 'D' and not exists (select 1 from AccTran c where c.Trantype = 'C' "
                                   "and c.TranRefno = d.TranRefno and c.AcctID = d.Contra and c.Contra = d.AcctID "
                                   "and c.Amount = d.Amount and c.TranMode = d.TranMode)")),
              0);
}

TEST_F(ProcCollectionTest, CancelMarksEveryRowOfOneReferenceAndNothingElse)
{
    // The fine gives R1 four journal rows, so cancelling has more than one pair to find. R2 is the
    // neighbour that must stay as it is.
    call(QStringLiteral("sp_InsertStudentFeesCollection"), schoolFee(QStringLiteral("R1"), 500, 20));
    call(QStringLiteral("sp_InsertStudentFeesCollection"), schoolFee(QStringLiteral("R2"), 600, 0));
    // These tables share the columns TranRefNo, StudentNo, Userid, LastUpdate and Cancel, so one
    // insert statement serves them all. The table name is put in with arg() because a placeholder
    // can stand only for a value.
    const QStringList tables = {QStringLiteral("BusFeesCollection"), QStringLiteral("HostelFeesCollection"),
                                QStringLiteral("FeesArrearCollection"), QStringLiteral("OtherFeesCollection"),
                                QStringLiteral("AdvanceFeesDetail"), QStringLiteral("ActivityFeesCollection")};
    // The first reference is stored as "r1" but cancelled as "R1", so the procedure must find it
    // regardless of case. The checks further down also ask for 'R1' and expect these rows. User 3
    // and the date 2024-01-01 are old values that show later whether a row was stamped.
    for (const QString& t : tables)
        for (const char* ref : {"r1", "R2"})
            exec(QStringLiteral("insert into %1 (TranRefNo, StudentNo, Userid, LastUpdate, Cancel) "
                                "values (?, 1001, 3, '2024-01-01', 'N')").arg(t),
                 {QString::fromLatin1(ref)});
    exec(QStringLiteral("insert into StudentApplication (ApplicationNo, RecpNo, TranRefno, Userid, LastUpdate) "
                        "values ('AP1', 1, 'R1', 3, '2024-01-01'), ('AP2', 2, 'R2', 3, '2024-01-01')"));
    exec(QStringLiteral("insert into Stock (Tranno, Tranrefno, userid, LastUpdated) values (1, 'R1', 3, '2024-01-01'), "
                        "(2, 'R2', 3, '2024-01-01')"));
    // Cancel is left out here and in the pending rows below, so it stays NULL until a cancellation
    // sets it.
    exec(QStringLiteral("insert into StockIssueDet (Itemid, Qty, Tranrefno) values (1, 1, 'R1'), (1, 1, 'R2')"));
    exec(QStringLiteral("insert into StockPendDet (Tranrefno, Itemid, Qty) values ('R1', 1, 1), ('R2', 1, 1)"));

    // The second pass cancels a reference that is already cancelled; it must neither fail nor
    // change the outcome.
    for (int pass = 0; pass < 2; ++pass)
        call(QStringLiteral("sp_CancelUpdate"), {{QStringLiteral("@Tranrefno"), QStringLiteral("R1")}, {QStringLiteral("@Userid"), 9}});

    QStringList all = tables;
    // The first two were filled by the receipts above and the third by its own insert, but all
    // three have the columns that the loop reads.
    all << QStringLiteral("StudentFeesCollection") << QStringLiteral("AccTran") << QStringLiteral("StudentApplication");
    for (const QString& t : all) {
        SCOPED_TRACE(t.toStdString());
        // "distinct" folds the rows of R1 into one line only if every one of them has the same
        // mark, user and a fresh date. One missed row would add a second line, and a table without
        // R1 would give none.
        EXPECT_SAME(rows(QStringLiteral("select distinct Cancel, Userid, LastUpdate > '2024-01-02' from %1 where TranRefno = 'R1'").arg(t)),
                  QStringList{QStringLiteral("Y|9|true")});
        EXPECT_SAME(count(t, QStringLiteral("TranRefno = 'R2' and Cancel = 'Y'")), 0);
    }
    // Two rows for the fee of 500 and two for the fine of 20. The folded check in the loop cannot
    // show how many rows there were.
    EXPECT_SAME(count(QStringLiteral("AccTran"), QStringLiteral("TranRefno = 'R1' and Cancel = 'Y'")), 4);
    // stock rows are marked only
    EXPECT_SAME(rows(QStringLiteral("select Tranrefno, cancel, userid, to_char(LastUpdated, 'YYYY-MM-DD') from Stock order by 1")),
              (QStringList{QStringLiteral("R1|Y|3|2024-01-01"), QStringLiteral("R2|N|3|2024-01-01")}));
    EXPECT_SAME(rows(QStringLiteral("select Tranrefno, coalesce(Cancel, '-') from StockIssueDet order by 1")),
              (QStringList{QStringLiteral("R1|Y"), QStringLiteral("R2|-")}));
    EXPECT_SAME(rows(QStringLiteral("select Tranrefno, coalesce(Cancel, '-') from StockPendDet order by 1")),
              (QStringList{QStringLiteral("R1|Y"), QStringLiteral("R2|-")}));
}

// The counter starts at 41 in SetUp and holds the last number given out, so the three accounts
// become 42, 43 and 44. The cases depend on each other's order for that reason.
TEST_F(ProcCollectionTest, AccountTakesTheNextCounterNumberAndItsGroup)
{
    // The type decides the group: FM gives 5, and cd gives 3 even in lower case. An unknown type
    // such as XX is not refused; the account is created with a NULL group.
    const struct Case {
        QString fromType;
        QString expected;
    } cases[] = {
        {QStringLiteral("FM"), QStringLiteral("42|BOOKS|5|Y|7")},
        {QStringLiteral("cd"), QStringLiteral("43|BOOKS|3|Y|7")},
        {QStringLiteral("XX"), QStringLiteral("44|BOOKS|~|Y|7")},
    };
    for (const Case& c : cases) {
        // The function is called through a plain select because its return value, the new account
        // id, is needed. All three accounts are named BOOKS, so only that id can single out the
        // row to check.
        const QString id = queryValue(gConn(), QStringLiteral("select sp_InsertAccountMaster(p_accountname => ?, p_fromtype => ?, "
                                                              "p_userid => 7, p_intb => 'Y')"),
                                      {QStringLiteral("BOOKS"), c.fromType})
                               .toString();
        EXPECT_SAME(one(QStringLiteral("select Acctid, AcctName, AcctGroupid, InTB, Userid from AccountMaster where Acctid = ?"), {id}),
                  c.expected);
    }
    EXPECT_SAME(setting(QStringLiteral("Accountid")), QStringLiteral("44"));
    // The counter is a text setting and can hold anything, so a value that is not a number has to
    // end in a readable message.
    setSetting(QStringLiteral("Accountid"), QStringLiteral("x1"));
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertAccountMaster"),
                      {{QStringLiteral("@AccountName"), QStringLiteral("B")}, {QStringLiteral("@FromType"), QStringLiteral("FM")},
                       {QStringLiteral("@Userid"), 7}, {QStringLiteral("@InTB"), QStringLiteral("Y")}}),
              QStringLiteral("The counter Accountid does not hold a number; correct it in the settings."));
}

TEST_F(ProcCollectionTest, AccountMovesBetweenManagementUnits)
{
    exec(QStringLiteral("insert into Companymaster (Companyid, CompanyName) values (1, 'SCHOOL'), (2, 'TRUST')"));
    exec(QStringLiteral("insert into AccountMaster (Acctid, AcctName) values ('T01', 'TUITION A/C')"));
    auto assign = [&](const QString& unit, const QString& account) {
        return Args{{QStringLiteral("@CompanyName"), unit}, {QStringLiteral("@acctName"), account}};
    };
    // Each call spells one of the two names in lower case, first the unit and then the account, so
    // both lookups must ignore case.
    call(QStringLiteral("sp_InsertCompanyAccGroup"), assign(QStringLiteral("school"), QStringLiteral("TUITION A/C")));
    call(QStringLiteral("sp_InsertCompanyAccGroup"), assign(QStringLiteral("TRUST"), QStringLiteral("tuition a/c")));
    // An account belongs to one unit at a time: the second call replaces the link to unit 1
    // instead of adding another row.
    EXPECT_SAME(rows(QStringLiteral("select Companyid, Acctid from CompanyAccGroup")), QStringList{QStringLiteral("2|T01")});
    // An unknown unit gives the same message as an unknown account, so the text does not tell
    // which of the two names was wrong.
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertCompanyAccGroup"), assign(QStringLiteral("NONE"), QStringLiteral("TUITION A/C"))),
              QStringLiteral("Please Select Valid Account"));
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertCompanyAccGroup"), assign(QStringLiteral("SCHOOL"), QStringLiteral("NO SUCH A/C"))),
              QStringLiteral("Please Select Valid Account"));
    // Neither refusal may remove the existing link, even though a successful call replaces it.
    EXPECT_SAME(rows(QStringLiteral("select Companyid, Acctid from CompanyAccGroup")), QStringList{QStringLiteral("2|T01")});
}
