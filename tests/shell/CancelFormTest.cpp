// The cancellation service and its window against a fresh school database.
#include "ShellTestSupport.h"

#include "ui/Grid.h"
#include "core/Money.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "shell/CancellationService.h"
#include "shell/frmCancelForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSet>
#include <tuple>

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

namespace {

// A fixed day, whereas the window opens with today's date; tests therefore set the dates before
// they build a list.
const QDate kDay(2026, 4, 10);
// The working year: the fixture puts it in gStudyYearId. Rows of kOtherYear show which lists are
// limited to the working year and which are not.
const int kYear = 3;
const int kOtherYear = 2;
const int kClerk = 7;

// Adds the master row only if the number is new, then always one placement. A second call for
// another year therefore gives one StudentDetail row and two StudentEduDet rows, and its name and
// active value reach the placement only. StRefNo is number * 10 + year, so student 501 gets 5013
// for year 3 and 5012 for year 2, which stays unique while the year is a single digit.
void student(qlonglong no, const QString& name, int year, int roll, const QString& active = QStringLiteral("Y"))
{
    if (!queryValue(gConn(), QStringLiteral("select 1 from StudentDetail where StudentNo = ?"), {no}).isValid())
        runQuery(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, Active) values (?, ?, ?, ?)"),
                 {no, no, name, active});
    runQuery(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, Studyyearid, Active) "
                            "values (?, ?, ?, ?, ?, ?)"),
             {no * 10 + year, no, name, roll, year, active});
}

// One receipt row of a fee table. The receipt-number and date columns differ per table.
struct FeeRow {
    const char* table;
    const char* trannoCol;
    const char* dateCol;
};
const FeeRow kSchool{"StudentFeesCollection", "Tranno", "TranDate"};
const FeeRow kArrear{"FeesArrearCollection", "Tranno", "TranDate"};
const FeeRow kBus{"BusFeesCollection", "BusTranno", "BusTrandate"};
const FeeRow kHostel{"HostelFeesCollection", "HostelTranno", "HostelTrandate"};
const FeeRow kActivity{"ActivityFeesCollection", "ActivityTranno", "ActivityTrandate"};
const FeeRow kAdvance{"AdvanceFeesDetail", "Tranno", "Trandate"};
const FeeRow kOther{"OtherFeesCollection", "Tranno", "Trandate"};

// Table and column names cannot be bound as values, so they are put into the text from the
// constants above, and everything else is bound. Calling it again with the same reference adds
// another row to that receipt, in the same table or in another one.
void fee(const FeeRow& t, const QString& ref, qlonglong studentNo, const QDate& date, const QString& amount,
         int year = kYear, const QString& cancel = QString())
{
    runQuery(QStringLiteral("insert into %1 (TranRefNo, StudentNo, %2, %3, FeesAmount, Studyyearid, Userid, LastUpdate, "
                            "Cancel) values (?, ?, '11', ?, ?, ?, ?, ?, ?)")
                 .arg(QLatin1String(t.table), QLatin1String(t.trannoCol), QLatin1String(t.dateCol)),
             {ref, studentNo, date, amount, year, kClerk, date, cancel});
}

// Goes through the stored procedure, which writes a debit row and a credit row for one call. That
// is why a reference with a single journal call later counts two cancelled AccTran rows.
void journal(const QString& ref, const QString& debit, const QString& credit, const QString& amount,
             const QString& mode = QStringLiteral("FC"), const QDate& date = kDay)
{
    callProcedure(QStringLiteral("sp_InsertAccTran"),
                  {{QStringLiteral("Tranrefno"), ref},
                   {QStringLiteral("Tranno"), 11},
                   {QStringLiteral("Trandate"), date},
                   {QStringLiteral("StudentNo"), 0},
                   {QStringLiteral("DebAccid"), debit},
                   {QStringLiteral("CrdAccid"), credit},
                   {QStringLiteral("Paymode"), QStringLiteral("C")},
                   {QStringLiteral("Tranmode"), mode},
                   {QStringLiteral("Amount"), amount},
                   {QStringLiteral("ChequeNo"), QString()},
                   {QStringLiteral("ChqDate"), date},
                   {QStringLiteral("StudyYearid"), kYear},
                   {QStringLiteral("Narration"), QString()},
                   {QStringLiteral("Userid"), kClerk}});
}

// Sums one side of the journal without its cancelled rows. The coalesce on Cancel keeps rows where
// it is null, since null <> 'Y' is not true and would drop them. The outer coalesce turns the null
// sum of no rows into 0, and the amount travels as text so that Money reads exact decimals.
Money liveJournal(const char* trantype)
{
    return Money::fromText(queryValue(gConn(), QStringLiteral("select coalesce(sum(Amount), 0)::text from AccTran "
                                                               "where coalesce(Cancel, '') <> 'Y' and Trantype = ?"),
                                      {QString::fromLatin1(trantype)})
                               .toString());
}

// Rows of a reference in a table: all of them, and those cancelled.
QPair<int, int> rowsOf(const char* table, const QString& ref)
{
    // Without a group by, the counts come back as exactly one row even for an unknown reference,
    // so one nextRow is enough. For R1 in StudentFeesCollection the pair is 2 and 0 before the
    // cancel, then 2 and 2.
    QSqlQuery q = runQuery(QStringLiteral("select count(*), count(*) filter (where Cancel = 'Y') from %1 "
                                          "where TranRefNo = ?")
                               .arg(QLatin1String(table)),
                           {ref});
    nextRow(q);
    return {q.value(0).toInt(), q.value(1).toInt()};
}

// Starts after the fixed caption rows. Being a set, it hides that one receipt can fill several
// rows, so tests that care about this check rows() as well.
QSet<QString> references(const Grid* g)
{
    QSet<QString> refs;
    for (int r = g->fixedRows(); r < g->rows(); ++r)
        refs.insert(g->rowKey(r).toString());
    return refs;
}

// The window's entry of a caption.
int entry(const char* caption)
{
    // The position in cancelEntries() serves both as the combo index and as the kind given to the
    // service, so looking it up by caption keeps the tests free of fixed numbers.
    const QList<CancelEntry> entries = cancelEntries();
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).caption == QLatin1String(caption))
            return i;
    // The failure is not fatal, so the test goes on with -1, which in the combo means that no kind
    // is chosen.
    ADD_FAILURE() << "no entry " << caption;
    return -1;
}

// The references a list statement gives.
QSet<QString> listedReferences(int kind, const QDate& from, const QDate& to, bool cancelOnly)
{
    // Runs the list statement directly, without a window. The reference has to be its first
    // column.
    const BoundSql b = cancelListStatement({kind, from, to, cancelOnly});
    QSet<QString> refs;
    QSqlQuery q = runQuery(b.sql, b.values);
    while (nextRow(q))
        refs.insert(q.value(0).toString());
    return refs;
}

// Makes the first row with this key the current one, which is the row cmdCancel_Click acts on. A
// receipt may have a second row, but either carries the same reference. When nothing matches, the
// current row stays as it was and the result is false.
bool selectReference(frmCancelForm& w, const QString& ref)
{
    for (int r = w.msfView->fixedRows(); r < w.msfView->rows(); ++r) {
        if (w.msfView->rowKey(r).toString() == ref) {
            w.msfView->setRow(r);
            return true;
        }
    }
    return false;
}

// Without a valid To date the range is the single From day. The controls are set before the click
// because the list is built from their values at that moment, and the tick is reset on every call
// so that an earlier one does not carry over.
void view(frmCancelForm& w, int kind, const QDate& from, const QDate& to = QDate(), bool cancelOnly = false)
{
    w.cboModule->setCurrentIndex(kind);
    w.DtpDate->setDate(from);
    w.dtpToDate->setDate(to.isValid() ? to : from);
    w.chkCancelOnly->setChecked(cancelOnly);
    w.cmdView_Click();
}

} // namespace

class CancelFormTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The clerk must exist as a user because the lists show the user's name beside each
        // receipt, not the id stored in the row.
        putUser({kClerk, QStringLiteral("clerk"), QStringLiteral("pw")});
        gUserId = QString::number(kClerk);
        // The tests start with the right to delete; those about a refusal take it away themselves.
        gCanDelete = true;
        gStudyYearId = QString::number(kYear);
        for (const char* acct : {"FEES", "ARR", "BUSF", "RENT"})
            runQuery(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values (?, ?, 9)"),
                     {QString::fromLatin1(acct), QString::fromLatin1(acct) + QStringLiteral(" Account")});
        student(501, QStringLiteral("Anu"), kYear, 4);
        student(502, QStringLiteral("Bala"), kYear, 5);
    }

    // R1: one receipt of student 501 paying two school-fee heads, an arrear and bus fees, with
    // its journal pairs. R2: another receipt of the same day that must stay live.
    void putReceipts()
    {
        // R1 comes to 1000.00 + 500.50 = 1500.50 of school fees, 200.00 of arrears and 300.00 of
        // bus fees. The three journal calls below use the same sums, so cancelling R1 must lower
        // each side of the journal by 2000.50.
        fee(kSchool, QStringLiteral("R1"), 501, kDay, QStringLiteral("1000.00"));
        fee(kSchool, QStringLiteral("R1"), 501, kDay, QStringLiteral("500.50"));
        fee(kArrear, QStringLiteral("R1"), 501, kDay, QStringLiteral("200.00"));
        fee(kBus, QStringLiteral("R1"), 501, kDay, QStringLiteral("300.00"));
        journal(QStringLiteral("R1"), QStringLiteral("CASH"), QStringLiteral("FEES"), QStringLiteral("1500.50"));
        journal(QStringLiteral("R1"), QStringLiteral("CASH"), QStringLiteral("ARR"), QStringLiteral("200.00"));
        journal(QStringLiteral("R1"), QStringLiteral("CASH"), QStringLiteral("BUSF"), QStringLiteral("300.00"));
        fee(kSchool, QStringLiteral("R2"), 502, kDay, QStringLiteral("700.00"));
        journal(QStringLiteral("R2"), QStringLiteral("CASH"), QStringLiteral("FEES"), QStringLiteral("700.00"));
    }

    // A certificate of student 501, whose placement of the year it made inactive.
    void putCertificate()
    {
        runQuery(QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = 501"));
        // Student 501 already has a master row, so this adds only a second placement, in the other
        // year and inactive. It shows whether an undo reaches beyond the certificate's own year.
        student(501, QStringLiteral("Anu"), kOtherYear, 4, QStringLiteral("N"));
        certificate(QStringLiteral("T1"), 501, kYear);
        // 300.00 is the 250 and 50 that certificate() stores as TCFee and OtherFee.
        journal(QStringLiteral("T1"), QStringLiteral("CASH"), QStringLiteral("FEES"), QStringLiteral("300.00"));
    }

    // Writes the certificate row alone. Placements and journal are left to the caller, so a test
    // can combine them as it needs.
    static void certificate(const QString& ref, qlonglong studentNo, int year, const QString& relieved = QStringLiteral("Y"))
    {
        runQuery(QStringLiteral("insert into StudentRelieve (StudentNo, DOR, Relieved, RecpNo, TCFee, OtherFee, "
                                "Tranrefno, StudyYearid) values (?, ?, ?, 41, 250, 50, ?, ?)"),
                 {studentNo, kDay, relieved, ref, year});
    }

    // Issue S1 of three lines: 2 for pending row 1, 1 and 3 for pending row 2.
    QList<int> putStockIssue()
    {
        QList<int> pend;
        // The two pending rows start with quantities 0 and 1, both with status I. Giving S1 back
        // must lead to 0 + 2 = 2 and 1 + 1 + 3 = 5. The start of 1 shows that the quantity is
        // added to and not overwritten.
        for (int qty : {0, 1}) {
            pend << queryValue(gConn(), QStringLiteral("insert into StockPendDet (Tranrefno, StudentNo, StudyYearid, "
                                                       "Itemid, Qty, Status) values ('P0', 501, ?, 1, ?, 'I') "
                                                       "returning StockPendid"),
                               {kYear, qty})
                        .toInt();
        }
        runQuery(QStringLiteral("insert into StockIssue (IssueNo, IssueDate, StudentNo, Tranrefno, StudyYearid) "
                                "values (1, ?, 501, 'S1', ?)"),
                 {kDay, kYear});
        // Two lines point to the second pending row on purpose. In PostgreSQL an update joined to
        // several matching rows applies only one of them, so a give-back that does not sum the
        // lines first would lose the 1 or the 3.
        const QList<QPair<int, int>> lines{{pend[0], 2}, {pend[1], 1}, {pend[1], 3}};
        int sno = 1;
        for (const auto& [pendId, qty] : lines)
            runQuery(QStringLiteral("insert into StockIssueDet (SNo, Itemid, Qty, Stockpendid, Tranrefno, StudyYearid) "
                                    "values (?, 1, ?, ?, 'S1', ?)"),
                     {sno++, qty, pendId, kYear});
        // The ids come back in the order of creation: the row that started with 0, then the one
        // that started with 1.
        return pend;
    }

    static QPair<int, QString> pending(int id)
    {
        QSqlQuery q = runQuery(QStringLiteral("select Qty, Status from StockPendDet where StockPendid = ?"), {id});
        nextRow(q);
        return {q.value(0).toInt(), q.value(1).toString()};
    }
};

TEST_F(CancelFormTest, OpensEmptyWithTheTenKindsAndViewWithoutAKindDoesNothing)
{
    frmCancelForm w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Cancellation Module"));
    ASSERT_EQ(w.cboModule->count(), 10);
    EXPECT_EQ(w.cboModule->itemText(0), QStringLiteral("Student Fees Collection"));
    EXPECT_EQ(w.cboModule->itemText(6), QStringLiteral("TC Entry"));
    EXPECT_EQ(w.cboModule->itemText(9), QStringLiteral("Advance Fees Collection"));
    EXPECT_EQ(w.cboModule->currentIndex(), -1);
    EXPECT_EQ(w.DtpDate->date(), QDate::currentDate());
    EXPECT_EQ(w.dtpToDate->date(), QDate::currentDate());

    // Receipts exist for the chosen day, so the empty grid after the click comes from the missing
    // kind and not from missing data.
    putReceipts();
    const int rowsBefore = w.msfView->rows();
    w.DtpDate->setDate(kDay);
    w.cmdView_Click();
    EXPECT_EQ(w.msfView->rows(), rowsBefore);
    EXPECT_TRUE(w.msfView->textMatrix(0, 0).isEmpty());
    // -1 says that no list was built. The cancel button relies on this record and not on the
    // combo.
    EXPECT_EQ(w.shownList().entry, -1);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(CancelFormTest, ReceiptIsListedUnderEveryKindItCarries)
{
    putReceipts();
    frmCancelForm w;

    view(w, entry("Student Fees Collection"), kDay);
    // captions, the school-fee rows summed per receipt, the arrear row; no empty last row
    // the reference is each row's key, not a column
    const QStringList captions{"Tranno", "Trandate",   "StudentNo", "StudentName",
                               "RollNo", "FeesAmount", "UserName",  "LastUpdate"};
    ASSERT_EQ(w.msfView->cols(), captions.size());
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(w.msfView->textMatrix(0, c), captions[c]);
    // The caption row, R1's school fees, R1's arrear and R2's school fees. R1's two school-fee
    // rows are summed to 1000.00 + 500.50 = 1500.50 and take one row.
    ASSERT_EQ(w.msfView->rows(), 4);
    QStringList r1Amounts;
    for (int r = 1; r < w.msfView->rows(); ++r) {
        if (w.msfView->rowKey(r).toString() == QLatin1String("R1")) {
            r1Amounts << w.msfView->textMatrix(r, 5);
            // The date is shown day first: 10 April 2026.
            EXPECT_EQ(w.msfView->textMatrix(r, 1), QStringLiteral("10/04/2026"));
            EXPECT_EQ(w.msfView->textMatrix(r, 2), QStringLiteral("501"));
            EXPECT_EQ(w.msfView->textMatrix(r, 3), QStringLiteral("Anu"));
            EXPECT_EQ(w.msfView->textMatrix(r, 4), QStringLiteral("4"));
            EXPECT_EQ(w.msfView->textMatrix(r, 6), QStringLiteral("clerk"));
        }
    }
    // Sorted so that the check does not depend on the row order. The sort goes by text, which puts
    // 1500.50 before 200.00.
    r1Amounts.sort();
    EXPECT_EQ(r1Amounts, (QStringList{"1500.50", "200.00"}));

    view(w, entry("Bus Fees Collection"), kDay);
    EXPECT_EQ(references(w.msfView), QSet<QString>{"R1"});
    EXPECT_EQ(w.msfView->textMatrix(0, 0), QStringLiteral("TranNo"));
    EXPECT_EQ(w.msfView->textMatrix(1, 5), QStringLiteral("300.00"));

    view(w, entry("Hostel Fees Collection"), kDay);
    // No hostel fee was paid, so only the caption row is left, and an empty list brings up no
    // message.
    EXPECT_EQ(w.msfView->rows(), 1);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(CancelFormTest, CancelMarksTheWholeReceiptEverywhereAndTakesItOutOfTheBooks)
{
    putReceipts();
    const Money debitsBefore = liveJournal("D");
    // Both sides must balance before the cancel, or the comparison after it would prove nothing.
    ASSERT_EQ(debitsBefore, liveJournal("C"));

    frmCancelForm w;
    // picked from the bus list, it cancels the school-fee and arrear rows too
    view(w, entry("Bus Fees Collection"), kDay);
    ASSERT_TRUE(selectReference(w, QStringLiteral("R1")));
    // The answer has to be queued before the click, because the question is asked and answered
    // inside cmdCancel_Click.
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    // The receipts were entered by user 7. Switching to 8 before the cancel lets the query below
    // show that the cancelled rows carry the user who cancelled them.
    gUserId = QStringLiteral("8");
    EXPECT_TRUE(w.cmdCancel_Click());
    EXPECT_EQ(shown(), (QStringList{"Cancel is Transaction", "Cancel Updated"}));

    for (const char* table : {"StudentFeesCollection", "FeesArrearCollection", "BusFeesCollection", "AccTran"}) {
        const auto [all, cancelled] = rowsOf(table, QStringLiteral("R1"));
        // Without this, a table holding no R1 row would pass the next check with 0 equal to 0.
        EXPECT_GT(all, 0) << table;
        EXPECT_EQ(cancelled, all) << table;
        EXPECT_EQ(rowsOf(table, QStringLiteral("R2")).second, 0) << table;
    }
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from StudentFeesCollection "
                                                 "where TranRefno = 'R1' and Userid <> 8"))
                  .toInt(),
              0);
    // 1500.50 + 200.00 + 300.00 = 2000.50 leaves the debit side, and the next check wants the same
    // of the credit side. R2's 700.00 stays.
    EXPECT_EQ(liveJournal("D"), debitsBefore - Money::fromText(QStringLiteral("2000.50")));
    EXPECT_EQ(liveJournal("D"), liveJournal("C"));

    // the refreshed bus list is empty; the school-fee list keeps only R2
    EXPECT_EQ(w.msfView->rows(), 1);
    view(w, entry("Student Fees Collection"), kDay);
    EXPECT_EQ(references(w.msfView), QSet<QString>{"R2"});
    view(w, entry("Student Fees Collection"), kDay, kDay, true);
    EXPECT_EQ(references(w.msfView), QSet<QString>{"R1"});
    // The caption row and R1 twice: the summed school fees and the arrear, now listed under the
    // tick.
    EXPECT_EQ(w.msfView->rows(), 3);
}

TEST_F(CancelFormTest, WithoutTheDeleteRightNothingIsAskedOrChanged)
{
    putReceipts();
    gCanDelete = false;
    frmCancelForm w;
    view(w, entry("Student Fees Collection"), kDay);
    ASSERT_TRUE(selectReference(w, QStringLiteral("R1")));
    const int rowsBefore = w.msfView->rows();
    // A Yes is waiting, so if the question were asked the cancel would go through. The refusal has
    // to come from the missing right, before any question.
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    EXPECT_FALSE(w.cmdCancel_Click());
    EXPECT_EQ(shown(), QStringList{"Access Denied"});
    EXPECT_EQ(rowsOf("StudentFeesCollection", QStringLiteral("R1")).second, 0);
    EXPECT_EQ(rowsOf("AccTran", QStringLiteral("R1")).second, 0);
    EXPECT_EQ(w.msfView->rows(), rowsBefore);
}

TEST_F(CancelFormTest, NoAnswerNoRowOrNoListWritesNothing)
{
    putReceipts();
    frmCancelForm w;
    // a kind chosen but no list built
    w.cboModule->setCurrentIndex(entry("Student Fees Collection"));
    // Choosing a kind in the combo is not enough: without a list built by the View button there is
    // nothing to cancel, and the click ends without a question.
    EXPECT_FALSE(w.cmdCancel_Click());
    EXPECT_TRUE(shown().isEmpty());

    view(w, entry("Student Fees Collection"), kDay);
    ASSERT_TRUE(selectReference(w, QStringLiteral("R1")));
    MessageService::instance().queueAnswer(QMessageBox::No);
    EXPECT_FALSE(w.cmdCancel_Click());
    EXPECT_EQ(shown(), QStringList{"Cancel is Transaction"});

    // the caption row is not an entry
    w.msfView->setRow(0);
    EXPECT_FALSE(w.cmdCancel_Click());
    // Still the one message from the refused question above, so the caption row did not lead to a
    // second one.
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(rowsOf("StudentFeesCollection", QStringLiteral("R1")).second, 0);
    EXPECT_EQ(references(w.msfView), (QSet<QString>{"R1", "R2"}));
}

TEST_F(CancelFormTest, CertificateCancelGoesByTheListOnShowEvenWhenTheComboMovedOn)
{
    putCertificate();
    frmCancelForm w;
    view(w, entry("TC Entry"), kDay);
    // This caption belongs to the certificate list, so it confirms which list is showing before
    // the combo is moved.
    EXPECT_EQ(w.msfView->textMatrix(0, 4), QStringLiteral("TCFee"));
    ASSERT_TRUE(selectReference(w, QStringLiteral("T1")));
    // Only the combo moves; View is not pressed, so the grid still shows certificates. Were the
    // kind read from the combo, T1 would be cancelled as a fee receipt and the placement would
    // stay inactive.
    w.cboModule->setCurrentIndex(entry("Student Fees Collection"));
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    EXPECT_TRUE(w.cmdCancel_Click());
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select Active from StudentEduDet where StudentNo = 501 and Studyyearid = ?"),
                         {kYear})
                  .toString(),
              QStringLiteral("Y"));
    // The refresh after the cancel rebuilds the certificate list, not the kind the combo now
    // names. T1 was its only row, so just the captions remain.
    EXPECT_EQ(w.shownList().entry, entry("TC Entry"));
    EXPECT_EQ(w.msfView->rows(), 1);
}

TEST_F(CancelFormTest, AFailingCancelIsShownAndTheListStays)
{
    putStockIssue();
    frmCancelForm w;
    view(w, entry("Stock Issue"), kDay);
    ASSERT_TRUE(selectReference(w, QStringLiteral("S1")));
    // The present quantities 0 and 1 satisfy the constraint, so adding it succeeds. The give-back
    // would raise the second row to 5 and break it, which makes the cancel fail partway.
    runQuery(QStringLiteral("alter table StockPendDet add constraint qty_cap check (Qty < 4)"));
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    EXPECT_FALSE(w.cmdCancel_Click());
    // The first message is the question, the second the database error, recognised by the name of
    // the constraint.
    ASSERT_EQ(shown().size(), 2);
    EXPECT_TRUE(shown().at(1).contains(QStringLiteral("qty_cap"))) << qPrintable(shown().at(1));
    EXPECT_EQ(references(w.msfView), QSet<QString>{"S1"});
}

// The service, without widgets.
using CancelServiceTest = CancelFormTest;

TEST_F(CancelServiceTest, CertificateCancelUndoesTheCertificateOnly)
{
    putCertificate();
    ASSERT_EQ(listedReferences(entry("TC Entry"), kDay, kDay, false), QSet<QString>{"T1"});
    cancelEntry(entry("TC Entry"), QStringLiteral("T1"));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select Relieved from StudentRelieve where Tranrefno = 'T1'")).toString(),
              QStringLiteral("N"));
    // The debit and the credit row of T1's single journal entry.
    EXPECT_EQ(rowsOf("AccTran", QStringLiteral("T1")).second, 2);
    EXPECT_TRUE(listedReferences(entry("TC Entry"), kDay, kDay, false).isEmpty());
    // A certificate counts as cancelled when Relieved is N, so T1 moves from the plain list to the
    // ticked one.
    EXPECT_EQ(listedReferences(entry("TC Entry"), kDay, kDay, true), QSet<QString>{"T1"});

    // the student master's Active and the placements the certificate did not touch stay as they are
    struct Case {
        const char* what;
        QString ref;
        qlonglong studentNo;
        QString active;   // StudentDetail.Active before and after
        int year;         // the certificate's year
        QString relieved; // the certificate's Relieved before the cancel
        QString after;    // the placements' Active, year 2 then year 3
    };
    // The placement of the certificate's own year becomes active again, and the other one stays
    // inactive: a year 3 certificate gives N|Y, one of year 2 gives Y|N. Where Relieved was
    // already N, both placements stay inactive, so a cancel of a certificate undone before must
    // not reactivate anything.
    const QList<Case> cases{
        {"working year", QStringLiteral("T1"), 501, QStringLiteral("Y"), kYear, QStringLiteral("Y"), QStringLiteral("N|Y")},
        {"withdrawn student", QStringLiteral("T2"), 504, QStringLiteral("N"), kYear, QStringLiteral("Y"),
         QStringLiteral("N|Y")},
        {"certificate of the year before", QStringLiteral("T3"), 505, QStringLiteral("Y"), kOtherYear,
         QStringLiteral("Y"), QStringLiteral("Y|N")},
        {"cancelled before", QStringLiteral("T4"), 506, QStringLiteral("Y"), kYear, QStringLiteral("N"),
         QStringLiteral("N|N")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Student 501 and T1 come from putCertificate() and were cancelled above. Cancelling T1
        // once more therefore also checks that a repeat leaves the same result.
        if (c.studentNo != 501) {
            student(c.studentNo, QStringLiteral("Pupil"), kOtherYear, 1, QStringLiteral("N"));
            student(c.studentNo, QStringLiteral("Pupil"), kYear, 1, QStringLiteral("N"));
            // student() wrote N into the new master row as well, so the value the case asks for is
            // set afterwards.
            runQuery(QStringLiteral("update StudentDetail set Active = ? where StudentNo = ?"), {c.active, c.studentNo});
            certificate(c.ref, c.studentNo, c.year, c.relieved);
        }
        cancelEntry(entry("TC Entry"), c.ref);
        EXPECT_EQ(queryValue(gConn(), QStringLiteral("select Active from StudentDetail where StudentNo = ?"), {c.studentNo})
                      .toString(),
                  c.active);
        // Joins the placements in year order into one text such as N|Y. The coalesce is needed
        // because string_agg skips nulls, which would shorten the text and hide which year lacks a
        // value.
        EXPECT_EQ(queryValue(gConn(),
                             QStringLiteral("select string_agg(coalesce(Active, ''), '|' order by Studyyearid) "
                                            "from StudentEduDet where StudentNo = ?"),
                             {c.studentNo})
                      .toString(),
                  c.after);
        EXPECT_EQ(queryValue(gConn(), QStringLiteral("select Relieved from StudentRelieve where Tranrefno = ?"), {c.ref})
                      .toString(),
                  QStringLiteral("N"));
    }
}

TEST_F(CancelServiceTest, StockIssueGivesItsQuantitiesBackOnceThoughCancelledTwice)
{
    const QList<int> pend = putStockIssue();
    // The second round must add nothing, as the lines are already cancelled. Giving them back
    // again would lead to 2 + 2 = 4 and 5 + 4 = 9.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        cancelEntry(entry("Stock Issue"), QStringLiteral("S1"));
        EXPECT_EQ(pending(pend[0]), qMakePair(2, QStringLiteral("P")));
        EXPECT_EQ(pending(pend[1]), qMakePair(5, QStringLiteral("P")));
    }
    EXPECT_TRUE(listedReferences(entry("Stock Issue"), kDay, kDay, false).isEmpty());
}

TEST_F(CancelServiceTest, ConcurrentCancelOfOneIssueWaitsAndGivesNothingBackTwice)
{
    const QList<int> pend = putStockIssue();
    // Another workstation cancels the issue and holds its transaction open until this one waits.
    const QString otherError = raceAnotherWorkstation(
        *tdb,
        [](QSqlDatabase& db) {
            // Locks the lines of the issue, so a cancel on another connection has to wait for this
            // transaction. The lock sits in a subquery because PostgreSQL does not allow for
            // update together with an aggregate at the same level.
            execQuery(db, QStringLiteral("select count(*) from (select 1 from StockIssueDet where Tranrefno = 'S1' "
                                         "for update) as l"));
            callProcedure(db, QStringLiteral("sp_CancelUpdate"),
                          {{QStringLiteral("Tranrefno"), QStringLiteral("S1")}, {QStringLiteral("Userid"), 9}});
            // The other workstation's give-back, summed per pending row before the join: 1 + 3 = 4
            // is added to the row that holds 1. Without the sum only one of the two lines would
            // count.
            execQuery(db, QStringLiteral("update StockPendDet as p set Status = 'P', Qty = p.Qty + l.q "
                                         "from (select Stockpendid, sum(Qty) as q from StockIssueDet "
                                         "where Tranrefno = 'S1' group by Stockpendid) as l "
                                         "where p.StockPendid = l.Stockpendid"));
        },
        [] { cancelEntry(entry("Stock Issue"), QStringLiteral("S1")); });
    // Checked first, because if the other workstation failed, correct quantities would say nothing
    // about two cancels meeting.
    ASSERT_TRUE(otherError.isEmpty()) << qPrintable(otherError);
    // The quantities of one cancel. Had this side worked from what it saw before the wait, they
    // would be 4 and 9.
    EXPECT_EQ(pending(pend[0]), qMakePair(2, QStringLiteral("P")));
    EXPECT_EQ(pending(pend[1]), qMakePair(5, QStringLiteral("P")));
}

TEST_F(CancelServiceTest, AFailingStepOrAMissingRightLeavesEverythingAsItWas)
{
    const QList<int> pend = putStockIssue();
    putCertificate();
    struct Case {
        const char* what;
        int kind;
        QString ref;
        QString breakIt; // a statement that makes one step after the procedure fail
        QString message;  // a part of the refusal
        // Defaults to true so that only the case about the missing right has to name it.
        bool canDelete = true;
    };
    // Each case is refused for a reason of its own, and the message must name it. The second
    // constraint is added as not valid because student 502 already has an active placement:
    // PostgreSQL then skips the existing rows but still checks each new write. The reference of
    // the last case is only blanks.
    const QList<Case> cases{
        {"give-back", entry("Stock Issue"), QStringLiteral("S1"),
         QStringLiteral("alter table StockPendDet add constraint qty_cap check (Qty < 4)"), QStringLiteral("qty_cap")},
        {"certificate undo", entry("TC Entry"), QStringLiteral("T1"),
         QStringLiteral("alter table StudentEduDet add constraint stays_out check (Active <> 'Y') not valid"),
         QStringLiteral("stays_out")},
        {"no delete right", entry("Stock Issue"), QStringLiteral("S1"), QString(), QStringLiteral("Access Denied"),
         false},
        {"no entry", entry("Stock Issue"), QStringLiteral("  "), QString(), QStringLiteral("nothing was cancelled")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set on every turn, so the case without the right does not affect the one after it.
        gCanDelete = c.canDelete;
        if (!c.breakIt.isEmpty())
            runQuery(c.breakIt);
        try {
            cancelEntry(c.kind, c.ref);
            // Reached only if cancelEntry returns, which is a failure here: each refusal, the
            // missing right included, must arrive as a DbError.
            ADD_FAILURE() << "cancelled";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << qPrintable(e.message());
        }
        // Stock issue and certificate are both checked after every case, whichever one it tried to
        // cancel. The marks set before the failing step must be gone again, so the cancel has to
        // be all or nothing.
        EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from StockIssueDet where Cancel = 'Y'")).toInt(), 0);
        EXPECT_EQ(rowsOf("AccTran", QStringLiteral("T1")).second, 0);
        EXPECT_EQ(queryValue(gConn(), QStringLiteral("select Relieved from StudentRelieve where Tranrefno = 'T1'"))
                      .toString(),
                  QStringLiteral("Y"));
        // The starting quantities and status of putStockIssue().
        EXPECT_EQ(pending(pend[0]), qMakePair(0, QStringLiteral("I")));
        EXPECT_EQ(pending(pend[1]), qMakePair(1, QStringLiteral("I")));
        // Removed after every case, so that the next one fails for its own reason only. At most
        // one of them exists at this point, hence the if exists.
        for (const char* drop : {"alter table StockPendDet drop constraint if exists qty_cap",
                                 "alter table StudentEduDet drop constraint if exists stays_out"})
            runQuery(QString::fromLatin1(drop));
    }
}

// Which references each kind lists for a date, a range and the tick.
class CancelListRulesTest : public CancelFormTest {
protected:
    // The references tell what a row stands for: X marks a cancelled one, a digit at the end gives
    // the day (1 is d1, 2 is d2, 3 is d3), and OLD means the other year. TCN1 is the certificate
    // whose Relieved is N. A missing or extra reference in a failed comparison thus points to the
    // rule that broke.
    void SetUp() override
    {
        CancelFormTest::SetUp();
        const QDate d1 = kDay, d2 = kDay.addDays(1), d3 = kDay.addDays(2);
        // Student 503 is placed in the other year only and carries the fee rows of that year.
        student(503, QStringLiteral("Chitra"), kOtherYear, 1);
        const QString y = QStringLiteral("Y");
        fee(kSchool, QStringLiteral("SF1"), 501, d1, QStringLiteral("10"));
        fee(kSchool, QStringLiteral("SFX1"), 501, d1, QStringLiteral("10"), kYear, y);
        fee(kSchool, QStringLiteral("SFX2"), 501, d2, QStringLiteral("10"), kYear, y);
        fee(kSchool, QStringLiteral("SFOLD"), 503, d1, QStringLiteral("10"), kOtherYear);
        fee(kArrear, QStringLiteral("AR1"), 502, d1, QStringLiteral("10"));
        fee(kArrear, QStringLiteral("ARX1"), 502, d1, QStringLiteral("10"), kYear, y);
        // Cancelled on d2 just like SFX2, yet only SFX2 is expected in the ticked list up to d3.
        // The pair tells the range rule of school fees from the single-day rule of arrears.
        fee(kArrear, QStringLiteral("ARX2"), 502, d2, QStringLiteral("10"), kYear, y);
        fee(kBus, QStringLiteral("BU1"), 501, d1, QStringLiteral("10"));
        fee(kBus, QStringLiteral("BUX2"), 501, d2, QStringLiteral("10"), kYear, y);
        fee(kHostel, QStringLiteral("HO2"), 501, d2, QStringLiteral("10"));
        fee(kHostel, QStringLiteral("HOX3"), 501, d3, QStringLiteral("10"), kYear, y);
        fee(kActivity, QStringLiteral("AC1"), 501, d1, QStringLiteral("10"));
        fee(kActivity, QStringLiteral("ACX1"), 501, d1, QStringLiteral("10"), kYear, y);
        fee(kActivity, QStringLiteral("ACX2"), 501, d2, QStringLiteral("10"), kYear, y);
        fee(kAdvance, QStringLiteral("AD1"), 502, d1, QStringLiteral("10"));
        fee(kAdvance, QStringLiteral("ADX2"), 502, d2, QStringLiteral("10"), kYear, y);
        fee(kAdvance, QStringLiteral("ADOLD"), 503, d1, QStringLiteral("10"), kOtherYear);
        fee(kOther, QStringLiteral("OT1"), 501, d1, QStringLiteral("10"));
        fee(kOther, QStringLiteral("OTOLD"), 503, d1, QStringLiteral("10"), kOtherYear);
        fee(kOther, QStringLiteral("OT2"), 501, d2, QStringLiteral("10"));
        // Inserted directly because fee() does not write OtherFeesDet, which holds the payer's
        // name when StudentNo is 0.
        runQuery(QStringLiteral("insert into OtherFeesCollection (TranRefNo, StudentNo, OtherFeesDet, Tranno, Trandate, "
                                "FeesAmount, Studyyearid, Cancel) values ('OTPAYER', 0, 'Visitor', 5, ?, 10, ?, '')"),
                 {d1, kYear});
        journal(QStringLiteral("DB1"), QStringLiteral("RENT"), QStringLiteral("CASH"), QStringLiteral("90"),
                QStringLiteral("DB"), d1);
        journal(QStringLiteral("DB2"), QStringLiteral("RENT"), QStringLiteral("CASH"), QStringLiteral("40"),
                QStringLiteral("DB"), d2);
        journal(QStringLiteral("DBX"), QStringLiteral("RENT"), QStringLiteral("CASH"), QStringLiteral("40"),
                QStringLiteral("DB"), d2);
        // journal() has no argument for a cancelled entry, so the voucher is cancelled after it
        // has been written.
        runQuery(QStringLiteral("update AccTran set Cancel = 'Y' where TranRefno = 'DBX'"));
        // A fee journal on the same day as DB1, which the day-book list has to leave out because
        // its mode is FC.
        journal(QStringLiteral("FC1"), QStringLiteral("CASH"), QStringLiteral("FEES"), QStringLiteral("40"),
                QStringLiteral("FC"), d1);
        for (const auto& [no, ref, day, cancel] :
             {std::tuple{"A1", "AP1", d1, ""}, std::tuple{"A2", "AP2", d2, ""}, std::tuple{"A3", "APX1", d1, "Y"}})
            runQuery(QStringLiteral("insert into StudentApplication (ApplicationNo, RecpNo, StudentName, DateOfJoin, "
                                    "Studyyearid, TranRefno, ApplicationFee, Cancel) values (?, 1, 'New', ?, ?, ?, 100, ?)"),
                     {QString::fromLatin1(no), day, kYear, QString::fromLatin1(ref), QString::fromLatin1(cancel)});
        // All four belong to student 502 and differ in day, Relieved and year, so each one left
        // out of a list points to one condition.
        for (const auto& [ref, day, relieved, year] :
             {std::tuple{"TC1", d1, "Y", kYear}, std::tuple{"TCN1", d1, "N", kYear}, std::tuple{"TC2", d2, "Y", kYear},
              std::tuple{"TCOLD", d1, "Y", kOtherYear}})
            runQuery(QStringLiteral("insert into StudentRelieve (StudentNo, DOR, Relieved, RecpNo, TCFee, OtherFee, "
                                    "Tranrefno, StudyYearid) values (502, ?, ?, 1, 10, 0, ?, ?)"),
                     {day, QString::fromLatin1(relieved), QString::fromLatin1(ref), year});
        // stock issues: a live one, one with every line cancelled, one made with a school-fee
        // receipt, one of another day
        const QList<std::tuple<int, const char*, QDate, const char*>> issues{
            {1, "IS1", d1, ""}, {2, "ISX1", d1, "Y"}, {3, "SF1", d1, ""}, {4, "IS2", d2, ""}};
        // The cancel mark is on the issue's line, not on its StockIssue row, so ISX1 can be
        // recognised as cancelled only through StockIssueDet.
        for (const auto& [no, ref, day, cancel] : issues) {
            runQuery(QStringLiteral("insert into StockIssue (IssueNo, IssueDate, StudentNo, Tranrefno, StudyYearid) "
                                    "values (?, ?, 501, ?, ?)"),
                     {no, day, QString::fromLatin1(ref), kYear});
            runQuery(QStringLiteral("insert into StockIssueDet (SNo, Itemid, Qty, Tranrefno, StudyYearid, Cancel) "
                                    "values (1, 1, 2, ?, ?, ?)"),
                     {QString::fromLatin1(ref), kYear, QString::fromLatin1(cancel)});
        }
    }
};

TEST_F(CancelListRulesTest, EachKindListsByItsOwnDateAndTickRules)
{
    // The lists start at d1, and a To date of d3 covers every row put in by SetUp. A row of d2
    // missing from a result therefore shows that the kind ignores the To date.
    const QDate d1 = kDay, d3 = kDay.addDays(2);
    struct Case {
        int kind;
        QDate to;
        bool cancelOnly;
        QSet<QString> refs;
    };
    // Without the tick most fee kinds look at the From day only: HO2 lies on d2, so the plain
    // hostel list is empty although the range covers it. With the tick the range counts for some
    // kinds, which brings in BUX2, HOX3 and ADX2, while ACX2 stays out because activities keep to
    // the From day.
    const QList<Case> cases{
        // school fees by the range when ticked, arrears always by the From date; working year only
        {entry("Student Fees Collection"), d3, false, {"SF1", "AR1"}},
        {entry("Student Fees Collection"), d3, true, {"SFX1", "SFX2", "ARX1"}},
        {entry("Bus Fees Collection"), d3, false, {"BU1"}},
        {entry("Bus Fees Collection"), d3, true, {"BUX2"}},
        {entry("Hostel Fees Collection"), d3, false, {}},
        {entry("Hostel Fees Collection"), d3, true, {"HOX3"}},
        // activities: the From date only, ticked or not
        {entry("Activity Fees Collection"), d3, false, {"AC1"}},
        {entry("Activity Fees Collection"), d3, true, {"ACX1"}},
        {entry("Advance Fees Collection"), d3, false, {"AD1"}},
        {entry("Advance Fees Collection"), d3, true, {"ADX2"}},
        // other fees of every year, and receipts without a student
        {entry("Others Fees Collection"), d3, false, {"OT1", "OTOLD", "OTPAYER"}},
        // day-book vouchers always by the range, not other journal modes
        {entry("DayBook Entry"), d1, false, {"DB1"}},
        {entry("DayBook Entry"), d3, false, {"DB1", "DB2"}},
        {entry("DayBook Entry"), d3, true, {"DBX"}},
        {entry("Application Entry"), d3, false, {"AP1"}},
        {entry("Application Entry"), d3, true, {"APX1"}},
        {entry("TC Entry"), d3, false, {"TC1"}},
        {entry("TC Entry"), d3, true, {"TCN1"}},
        // stock issues: the From date, the tick not read, school-fee issues left out
        {entry("Stock Issue"), d3, false, {"IS1"}},
        {entry("Stock Issue"), d3, true, {"IS1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " to " << qPrintable(c.to.toString())
                                        << " ticked " << c.cancelOnly);
        // Compared as sets, so neither the row order nor a receipt with several rows matters.
        EXPECT_EQ(listedReferences(c.kind, d1, c.to, c.cancelOnly), c.refs);
    }

    frmCancelForm w;

    // a payer without a student shows the payer's name; the voucher shows only its non-cash account
    view(w, entry("Others Fees Collection"), d1);
    for (int r = 1; r < w.msfView->rows(); ++r) {
        if (w.msfView->rowKey(r).toString() == QLatin1String("OTPAYER")) {
            EXPECT_EQ(w.msfView->textMatrix(r, 3), QStringLiteral("Visitor"));
        }
    }
    view(w, entry("DayBook Entry"), d1);
    // The caption row and one voucher. Its debit and credit rows in the journal make a single
    // line, and with both dates on d1 the voucher of d2 is left out.
    ASSERT_EQ(w.msfView->rows(), 2);
    // DB1 debits RENT and credits CASH; the list names the account that is not cash.
    EXPECT_EQ(w.msfView->textMatrix(1, 2), QStringLiteral("RENT"));
    EXPECT_EQ(w.msfView->textMatrix(1, 4), QStringLiteral("90.00"));
}

TEST_F(CancelListRulesTest, BillBookFilterNarrowsSchoolAndOtherFees)
{
    // SF1 gets head 5, which the filter below leaves out, and the new SF9 gets head 9, which it
    // lets through. Both lie on the same day in the same year, so the head alone decides.
    runQuery(QStringLiteral("update StudentFeesCollection set FeesID = 5 where TranRefno = 'SF1'"));
    runQuery(QStringLiteral("insert into StudentFeesCollection (TranRefno, StudentNo, FeesID, Tranno, TranDate, FeesAmount, "
                            "Studyyearid, Cancel) values ('SF9', 501, 9, '12', ?, 10, ?, '')"),
             {kDay, kYear});
    runQuery(QStringLiteral("update OtherFeesCollection set OtherFeesid = 6 where TranRefNo = 'OT1'"));
    // Set before the lists are built. The two filters are separate: 9 applies to school fees and 6
    // to other fees.
    gFeesIdList = QStringLiteral("9");
    gOtherFeesIdList = QStringLiteral("6");
    frmCancelForm w;
    view(w, entry("Student Fees Collection"), kDay);
    // the arrear half is never filtered
    EXPECT_EQ(references(w.msfView), (QSet<QString>{"SF9", "AR1"}));
    view(w, entry("Others Fees Collection"), kDay);
    // OTOLD and OTPAYER are dated the same day and would be listed without the filter; they drop
    // out because their rows were not given head 6.
    EXPECT_EQ(references(w.msfView), QSet<QString>{"OT1"});
}

TEST_F(CancelFormTest, OpensByNameFromTheRegistry)
{
    registerShellWindows();
    // Queued before the window is opened, because runWindowModal returns only once the dialog has
    // ended. The handler stands in for the user: it looks for the form inside the frame and leaves
    // by its exit button.
    MessageService::instance().queueDialog([](QDialog* frame) {
        auto* w = frame->findChild<frmCancelForm*>(QStringLiteral("frmCancelForm"));
        // The frame opened without the expected form inside; ending it as rejected keeps the test
        // from hanging.
        if (!w)
            return static_cast<int>(QDialog::Rejected);
        w->cmdExit_Click();
        return static_cast<int>(QDialog::Accepted);
    });
    EXPECT_TRUE(runWindowModal(QStringLiteral("frmCancelForm")));
    // Opening by name must find a registered window and not fall back to the message that it is
    // not available.
    EXPECT_FALSE(shown().contains(kWindowNotAvailable));
}
