// The bus receipt window: rows, counters, line years, the journal pairs on the bus's account, pay
// account and mode per pay-mode text, the print request; each refusal changes nothing.
#include "TransportFixture.h"
#include "receipts/PrintFolders.h"
#include "db/QueryRows.h"
#include "output/PrintRequest.h"
#include "transport/frmBusFeesCollection.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <functional>

using namespace vx;
using namespace vx::test;
using namespace vx::transport;

namespace {

const QDate kReceiptDate(2024, 7, 20);

QString counter(const char* key)
{
    return GetAccessSetting(QLatin1String(key), QStringLiteral("?"));
}

class BusReceiptTest : public TransportFixture {
protected:
    PrivateFolders folders;

    void SetUp() override
    {
        TransportFixture::SetUp();
        // Set after the base SetUp(), which turns this right off; the other order would lose it.
        gCanLockDates = true;
        ensureSetting(QStringLiteral("BusRecpno"), QStringLiteral("0"));
        ensureSetting(QStringLiteral("Tranrefno"), QStringLiteral("0"));
        // Each counter holds the last number used, so the first receipt saved takes number 41 and
        // reference 71, and a refused save must leave 40 and 70.
        SetAccessSetting(QStringLiteral("BusRecpno"), QStringLiteral("40"));
        SetAccessSetting(QStringLiteral("Tranrefno"), QStringLiteral("70"));
        student(1001, "Asha");
        student(1002, "Binu");
        busJoin(1001, "2024-06-01"); // owes 800.00, 100.01 and 300.00
    }

public:
    // The window with 1001 loaded and the amount typed.
    void load(frmBusFeesCollection& w, const QString& amount, const QString& student = QStringLiteral("1001"))
    {
        // A failed ASSERT ends only this helper and not the calling test, which would go on with
        // no amount typed.
        w.dtpRecpDate->setDate(kReceiptDate);
        w.txtStudentNo->setText(student);
        ASSERT_TRUE(w.loadStudent());
        w.txtFeesAmount->setText(amount);
    }

    static QStringList collections()
    {
        return firstColumn(QStringLiteral("select TranRefNo || '|' || BusTranno || '|' || BusFeesid || '|' || FeesAmount || '|' || "
                                   "FineAmount || '|' || FeesBillsid || '|' || Studyyearid || '|' || StudentNo "
                                   "from BusFeesCollection order by BusFeesid"));
    }
    static QStringList journal()
    {
        // Sorting by amount keeps the two sides of a pair together, credit before debit, as long
        // as no two lines posted have equal amounts. A missing cheque number is written as '-'
        // because joining a null would turn the whole row null.
        return firstColumn(QStringLiteral("select Trantype || '|' || AcctID || '|' || Contra || '|' || Amount || '|' || Tranmode "
                                   "|| '|' || Paymode || '|' || coalesce(ChequeNo, '-') || '|' || StudyYearid "
                                   "from AccTran order by Amount, Trantype"));
    }
};

TEST_F(BusReceiptTest, SpreadsOverTheOpenPeriodsAndPostsEachOnTheBusAccount)
{
    // a period of last year stays open on the receipt (every year counts), booked to its own year
    sql("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, EntryDate, LastDate, FeesAmount, Studyyearid) "
        "values (1, 1, 401, 'Last July', '2023-07-01', '2023-07-15', 20.00, 2)");
    // This closed enrolment covers July 2023, which the enrolment made in SetUp(), starting in
    // June 2024, does not.
    busJoin(1001, "2023-06-01", QStringLiteral("2024-03-31"), 1, 1, "N", 2);
    frmBusFeesCollection w;
    // Opening the window shows the counter plus one without taking the number; the counter moves
    // only with a save.
    EXPECT_EQ(w.txtRecpNo->text(), QStringLiteral("41"));
    load(w, QStringLiteral("870.50"));
    EXPECT_EQ(w.msfFeesDetail->textMatrix(0, 1), QStringLiteral("BusFeesid"));
    EXPECT_EQ(w.msfFeesDetail->textMatrix(1, 1), QStringLiteral("401"));
    w.txtFineAmount->setText(QStringLiteral("5"));
    EXPECT_EQ(w.txtTotal->text(), QStringLiteral("875.50"));
    ASSERT_TRUE(w.cmdSave_Click()) << MessageService::instance().lastShown().toStdString();
    // The amount fills the oldest periods first: 20.00 on 401, 800.00 on 501 and the remaining
    // 50.50 on 502, so 503 gets no row. The whole fine goes on the first line.
    EXPECT_EQ(collections(), (QStringList{"71|41|401|20.00|5.00|0|2|1001", "71|41|501|800.00|0.00|0|3|1001",
                                          "71|41|502|50.50|0.00|0|3|1001"}));
    EXPECT_EQ(counter("BusRecpno"), QStringLiteral("41"));
    EXPECT_EQ(counter("Tranrefno"), QStringLiteral("71"));
    // a balanced 'BP' pair per line, the fine with the first line, the working year in the books
    EXPECT_EQ(journal(), (QStringList{"C|B001|CASH|25.00|BP|C|-|3", "D|CASH|B001|25.00|BP|C|-|3",
                                      "C|B001|CASH|50.50|BP|C|-|3", "D|CASH|B001|50.50|BP|C|-|3",
                                      "C|B001|CASH|800.00|BP|C|-|3", "D|CASH|B001|800.00|BP|C|-|3"}));
    const PrintRequest r = readPrintRequest(printRequestPath());
    EXPECT_EQ(r.tranRefno, QStringLiteral("71"));
    EXPECT_EQ(r.entryType, QStringLiteral("BF"));
    EXPECT_EQ(r.studentNo, QStringLiteral("1001"));
    EXPECT_EQ(r.tranDate, kReceiptDate);
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_TRUE(w.txtStudentNo->text().isEmpty());
    EXPECT_EQ(w.txtRecpNo->text(), QStringLiteral("42"));
}

TEST_F(BusReceiptTest, TheSaveChecksLinesAgainstTheReceiptsOwnRule)
{
    // an enrolment of last year still open owes this year's periods here (years not compared)
    busJoin(1002, "2023-06-01", QVariant(), 1, 1, "N", 2);
    frmBusFeesCollection w;
    // 900 pays 501 in full and 100.00 of the 100.01 on 502, which leaves 0.01 there and 300.00 on
    // 503 for the second receipt.
    load(w, QStringLiteral("900"), QStringLiteral("1002"));
    ASSERT_TRUE(w.cmdSave_Click()) << MessageService::instance().lastShown().toStdString();
    EXPECT_EQ(collections(), (QStringList{"71|41|501|800.00|0.00|0|3|1002", "71|41|502|100.00|0.00|0|3|1002"}));

    // a receipt taken meanwhile elsewhere: the spread no longer fits the open balance
    load(w, QStringLiteral("200"), QStringLiteral("1002"));
    // The spread made here puts 0.01 on 502 and 199.99 on 503. The row inserted next settles 502
    // while the window still holds that spread, so the save has to compare its lines with the
    // balances of that moment and refuse, although 503 alone could take 200.
    ASSERT_TRUE(w.spreadAmount());
    sql("insert into BusFeesCollection (BusFeesid, TranRefNo, StudentNo, BusTranno, BusTrandate, FeesAmount, Studyyearid, "
        "Cancel) values (502, 'X1', 1002, 1, '2024-07-20', 0.01, 3, 'N')");
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Enter Valid Fees Amount"));
    EXPECT_EQ(collections().size(), 3);
}

TEST_F(BusReceiptTest, PayModeTextDecidesAccountModeAndCheque)
{
    // No pay mode, or cash with spaces around it, is posted to CASH whatever bank is typed. A
    // cheque, in small or capital letters, goes to the account named like the bank (A101 for State
    // Bank) with mode Q and its number; an unknown bank falls back to BANK. Card uses the bank's
    // account too, but with mode C and no number.
    struct Case {
        const char* payMode;
        const char* bank;
        const char* debit; // account, mode, cheque number
    } cases[] = {
        {"", "State Bank", "CASH|C|-"},
        {" cash ", "State Bank", "CASH|C|-"},
        {"cheque", "State Bank", "A101|Q|CH-9"},
        {"CHEQUE", "No Such Bank", "BANK|Q|CH-9"},
        {"Card", "State Bank", "A101|C|-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payMode);
        // With both tables emptied, each case has the full 800.00 of June open again, so 100 makes
        // one line and a single debit row to compare.
        sql("delete from BusFeesCollection");
        sql("delete from AccTran");
        frmBusFeesCollection w;
        load(w, QStringLiteral("100"));
        w.cboPayMode->setEditText(QLatin1String(c.payMode));
        w.bank.cboBank->setEditText(QLatin1String(c.bank));
        // The number is typed in every case, so a '-' in the result means the save left it out on
        // purpose of the pay mode.
        w.bank.txtChequeNo->setText(QStringLiteral("CH-9"));
        ASSERT_TRUE(w.cmdSave_Click()) << MessageService::instance().lastShown().toStdString();
        EXPECT_EQ(firstColumn(QStringLiteral("select AcctID || '|' || Paymode || '|' || coalesce(ChequeNo, '-') from AccTran "
                                      "where Trantype = 'D'")),
                  QStringList{QLatin1String(c.debit)});
    }
}

TEST_F(BusReceiptTest, RefusalsWriteNothingAndKeepTheCounters)
{
    // Each case brings the window to a state the save must refuse. MoreThanEveryBalance asks for
    // 1200.02, just 0.01 above the 800.00 + 100.01 + 300.00 that 1001 owes.
    struct Case {
        const char* name;
        // The fixture is passed by reference, so load() has to be public: a test class derived
        // from the fixture may not call a protected method through a reference to its base.
        std::function<void(BusReceiptTest&, frmBusFeesCollection&)> arrange;
        const char* message;
    } cases[] = {
        {"NoStudent", [](BusReceiptTest&, frmBusFeesCollection& w) { w.txtFeesAmount->setText(QStringLiteral("10")); },
         "Please Select Pending Student No"},
        {"MoreThanEveryBalance", [](BusReceiptTest& t, frmBusFeesCollection& w) { t.load(w, QStringLiteral("1200.02")); },
         "Please Enter Valid Fees Amount"},
        {"StudentChangedAfterTheSpread",
         [](BusReceiptTest& t, frmBusFeesCollection& w) {
             // The spread belongs to 1001 when the number changes to 1002. Saving it would book
             // one student's lines under the other, so the window must ask for a student again.
             t.load(w, QStringLiteral("100"));
             ASSERT_TRUE(w.spreadAmount());
             w.txtStudentNo->setText(QStringLiteral("1002"));
             w.searchStudents();
         },
         "Please Select Pending Student No"},
        {"LockedDate",
         [](BusReceiptTest& t, frmBusFeesCollection& w) {
             sql("insert into LockDetail (StudyYearid, LockDate, LockStatus) values (3, '2024-07-20', 'Y')");
             t.load(w, QStringLiteral("100"));
         },
         "Please Select Valid Date"},
        {"SecondLineRefused",
         [](BusReceiptTest& t, frmBusFeesCollection& w) {
             sql("create function pg_temp.refuse_502() returns trigger language plpgsql as $$ begin "
                 "if new.BusFeesid = 502 then raise exception 'line two refused'; end if; return new; end $$");
             sql("create trigger refuse_502 before insert on BusFeesCollection for each row "
                 "execute function pg_temp.refuse_502()");
             // 850 makes two lines, 800.00 on 501 and 50.00 on 502. The trigger lets the first in
             // and stops the second, so the checks after the save hold only if the first line, its
             // journal pair and both counters are undone together.
             t.load(w, QStringLiteral("850"));
         },
         "line two refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageService::instance().clearShown();
        {
            frmBusFeesCollection w;
            c.arrange(*this, w);
            EXPECT_FALSE(w.cmdSave_Click());
            EXPECT_EQ(MessageService::instance().lastShown(), QLatin1String(c.message));
        }
        // A lock left behind would make the next case fail on its date instead of on its own
        // reason. The trigger exists in one case only, hence the "if exists".
        sql("delete from LockDetail");
        sql("drop trigger if exists refuse_502 on BusFeesCollection");
        EXPECT_TRUE(collections().isEmpty());
        EXPECT_TRUE(journal().isEmpty());
        EXPECT_EQ(counter("BusRecpno"), QStringLiteral("40"));
        EXPECT_EQ(counter("Tranrefno"), QStringLiteral("70"));
    }
}

// The open dues and the earlier receipts under them show every amount alike, as their totals do.
TEST_F(BusReceiptTest, DuesAndEarlierReceiptsShowAmountsAlike)
{
    periodPaid(QStringLiteral("BusFeesCollection"), 1001, 501, QStringLiteral("400"));
    frmBusFeesCollection w;
    load(w, QString());
    // Starts below the heading and skips blank cells, so a total row adds the last value where it
    // has one and drops out of the column of ids.
    const auto column = [](const Grid* g, int col) {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r)
            if (!g->textMatrix(r, col).isEmpty())
                out << g->textMatrix(r, col);
        return out;
    };
    ASSERT_EQ(w.msfFeesDetail->textMatrix(0, 4), QStringLiteral("Balance"));
    EXPECT_EQ(column(w.msfFeesDetail, 4), (QStringList{"400.00", "100.01", "300.00", "800.01"}));
    ASSERT_EQ(w.msfCollectionDet->textMatrix(0, 3), QStringLiteral("FeesAmount"));
    EXPECT_EQ(column(w.msfCollectionDet, 3), (QStringList{"400.00", "400.00"})); // the receipt, its total
    EXPECT_EQ(column(w.msfCollectionDet, 2), QStringList{"501"});                 // ids stay whole
}

TEST_F(BusReceiptTest, TakenByKeyboard)
{
    frmBusFeesCollection w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.dtpRecpDate->setDate(kReceiptDate);
    w.txtStudentNo->setFocus();
    typeText(QStringLiteral("1001"));
    pressKey(Qt::Key_Return);
    // The key helpers name no widget, so each focus check makes sure that the next keystrokes
    // reach the intended field.
    ASSERT_EQ(QApplication::focusWidget(), w.txtFeesAmount);
    typeText(QStringLiteral("900"));
    pressKey(Qt::Key_Return);
    // Return on the amount runs the spread: 900 less 800.00 for June leaves 100.00 on the second
    // line.
    EXPECT_EQ(w.msfFees->textMatrix(2, 2), QStringLiteral("100.00"));
    ASSERT_EQ(QApplication::focusWidget(), w.txtFineAmount);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w.cboPayMode);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w.cmdSave);
    pressKey(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_EQ(collections(), (QStringList{"71|41|501|800.00|0.00|0|3|1001", "71|41|502|100.00|0.00|0|3|1001"}));
    EXPECT_TRUE(w.txtStudentNo->text().isEmpty());
}

// The dues list shows every column, Balance last, inside the grid: at the window's own size
// (what it opens at in a main window of 1280 or 1366 wide) and narrower.
TEST_F(BusReceiptTest, DuesListShowsEveryColumnInsideTheGrid)
{
    for (int width : {0, 760}) {
        SCOPED_TRACE(width);
        frmBusFeesCollection w;
        if (width)
            w.resize(width, w.height());
        w.show();
        QApplication::processEvents();
        load(w, QString());
        QApplication::processEvents();
        const QTableView* view = w.msfFeesDetail->view();
        const int balance = w.msfFeesDetail->cols() - 1;
        ASSERT_EQ(w.msfFeesDetail->textMatrix(0, balance), QStringLiteral("Balance"));
        // The right edge of the last column must lie within the viewport. A column of zero width
        // could pass that alone, hence the second check.
        EXPECT_LE(view->columnViewportPosition(balance) + view->columnWidth(balance), view->viewport()->width());
        EXPECT_GT(view->columnWidth(balance), 0);
    }
}

} // namespace
