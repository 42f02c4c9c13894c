// The all-transaction window: the plain list with its totals, keys by F5 and Esc with numbers
// running on through the groups, class captions, no kind, the student list and saved layouts.
#include "TxnFixture.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "txnreports/TransactionStatement.h"
#include "txnreports/frmAllTransactionReport.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/TickList.h"

#include <QDateEdit>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QApplication>

using namespace vx;
using namespace vx::test;
using namespace vx::txnreports;

namespace {

// Drives the real window without showing it: a test sets dates and ticks, calls the button
// handlers or sends keys, and reads the result back from the grid's text. The helpers here turn
// grid rows, captions and list ticks into plain strings. Dialogs and message boxes go through the
// shared MessageService, so an answer has to be queued before the click that asks for it. Rights
// and settings are globals that outlive a window, which is why tests set them explicitly. The
// fixture's receipts supply the amounts, and one test checks the grid against the window's own
// filter statement run in the database.
QStringList txnGridLine(const Grid* g, int r)
{
    QStringList out;
    for (int c = 0; c < g->cols(); ++c)
        out << g->textMatrix(r, c);
    return out;
}

// Matches the whole caption in header row 0 and gives -1 when the column is not shown; press()
// turns that -1 into a test failure.
int txnColumn(const Grid* g, const QString& caption)
{
    for (int c = 0; c < g->cols(); ++c)
        if (g->textMatrix(0, c) == caption)
            return c;
    return -1;
}

// Sets every item, not just the named ones, so earlier ticks never carry over. An empty list of
// texts clears all ticks, and a text that is not in the list is silently passed over.
void tickOnly(QListWidget* list, const QStringList& texts)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(texts.contains(list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

void answerName(const QString& name, bool accept = true)
{
    // The function is kept and run later, when the dialog comes up, so name and accept are
    // captured by value. Its return value stands for the user's OK or Cancel.
    MessageService::instance().queueDialog([name, accept](QDialog* d) {
        if (auto* box = qobject_cast<QInputDialog*>(d))
            box->setTextValue(name);
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
}

class AllTransactionWindowTest : public TxnFixture {
protected:
    // Leaves the window with June 2024 and two kinds ticked but nothing listed yet; each test
    // ticks its own fields and clicks View itself.
    std::unique_ptr<frmAllTransactionReport> open()
    {
        auto w = std::make_unique<frmAllTransactionReport>();
        w->dtpFromDate->setDate(QDate(2024, 6, 1));
        w->dtpToDate->setDate(QDate(2024, 6, 30));
        tickOnly(w->lstDetail, {"Student Fee", "Bus Fee"});
        return w;
    }

    static void press(frmAllTransactionReport& w, const QString& caption, int key = Qt::Key_F5)
    {
        const int c = txnColumn(w.msfView, caption);
        ASSERT_GE(c, 0) << qPrintable(caption);
        // The key handler acts on the grid's current column, so the column has to be set before
        // the key is sent. A failed assertion above leaves only this helper, and the test goes on.
        w.msfView->setCol(c);
        w.gridKeyDown(key);
    }

    // Collects the serial numbers of the receipt lines, leaving out caption and total rows, to
    // show whether numbering runs on through the groups.
    static QString serials(const Grid* g)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r) {
            // A number in column 0 is not enough: grouped by BillNo, the caption row of receipt 7
            // reads "7" in every cell. It is told apart by its last cell, which is also "7", while
            // a receipt line ends in an amount such as "500.00".
            bool number = false;
            g->textMatrix(r, 0).toInt(&number);
            // a group's caption row repeats its caption in every cell
            if (number && g->textMatrix(r, 0) != g->textMatrix(r, g->cols() - 1))
                out << g->textMatrix(r, 0);
        }
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(AllTransactionWindowTest, ListsReceiptLinesWithTotalsAndGroupsByKeys)
{
    auto w = open();
    EXPECT_EQ(w->lstView->count(), 12 + 3);
    w->tickFields({"BillNo", "StudentName", "Fees", "Fine", "Discount"});
    w->cmdView_Click();
    // SNo and Income are not among the ticked fields; the window puts them first and last by
    // itself.
    EXPECT_EQ(txnGridLine(w->msfView, 0),
              (QStringList{"SNo", "BillNo", "StudentName", "Fees", "Fine", "Discount", "Income"}));
    // numbers before the text receipt number, kinds in their order
    // zero amounts blank
    EXPECT_EQ(txnGridLine(w->msfView, 1), (QStringList{"1", "7", "Ravi", "500.00", "", "", "500.00"}));
    EXPECT_EQ(txnGridLine(w->msfView, 2), (QStringList{"2", "9", "Asha", "5.00", "", "", "5.00"}));
    // Income is fees plus fine less discount: 1000.00 + 20.00 - 50.00 = 970.00.
    EXPECT_EQ(txnGridLine(w->msfView, 3), (QStringList{"3", "A12", "Asha", "1000.00", "20.00", "50.00", "970.00"}));
    EXPECT_EQ(txnGridLine(w->msfView, 4), (QStringList{"4", "10", "Ravi", "801.00", "", "", "801.00"}));
    // Fees add up to 500 + 5 + 1000 + 801 = 2306, and 2306 + 20 - 50 gives the 2276.00 of Income,
    // so the total line follows the same rule as each receipt.
    EXPECT_EQ(txnGridLine(w->msfView, w->msfView->rows() - 1),
              (QStringList{"Total", "", "", "2306.00", "20.00", "50.00", "2276.00"}));
    EXPECT_EQ(mainHeading(), QStringLiteral(" All Transaction Report : From Date : 01-06-2024 To Date : 30-06-2024"));

    press(*w, "StudentName");
    EXPECT_EQ(w->sortKeyCaptions(), QStringList{"StudentName"});
    EXPECT_EQ(serials(w->msfView), QStringLiteral("1 2 3 4"));
    press(*w, "BillNo");
    press(*w, "Income");
    // Three keys pressed one after another leave the last two; StudentName, the first, has given
    // way.
    EXPECT_EQ(w->sortKeyCaptions(), (QStringList{"BillNo", "Income"}));
    EXPECT_EQ(serials(w->msfView), QStringLiteral("1 2 3 4"));
    // Esc takes off the key added last, so Income goes and BillNo stays.
    w->gridKeyDown(Qt::Key_Escape);
    EXPECT_EQ(w->sortKeyCaptions(), QStringList{"BillNo"});
    // a key whose column is no longer ticked is dropped
    w->tickFields({"StudentName", "Fees"});
    w->QryGen();
    EXPECT_TRUE(w->sortKeyCaptions().isEmpty());
    press(*w, "StudentName");
    // View starts ungrouped even though StudentName is still ticked, whereas the QryGen call above
    // dropped BillNo because its column had gone.
    w->cmdView_Click();
    EXPECT_TRUE(w->sortKeyCaptions().isEmpty());
    EXPECT_EQ(txnGridLine(w->msfView, 0), (QStringList{"SNo", "StudentName", "Fees", "Income"}));
}

// Read only by kind and fee name, the rows are summed per name key before the names are joined;
// the amounts must be those of the same filters read row by row.
TEST_F(AllTransactionWindowTest, KindAndFeeNameTotalsEqualTheRowByRowLines)
{
    // Each flag adds one filter to the same query. The current year and class cases matter because
    // such filters could make the summed reading and the row by row reading pick different rows.
    struct Case {
        const char* name;
        bool currentYear;
        bool firstFee, firstClass, firstBook;
    };
    const Case cases[] = {
        {"every kind", false, false, false, false},
        {"current year", true, false, false, false},
        {"one fee head", false, true, false, false},
        {"one class", true, false, true, false},
        {"one book", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so that ticks of the case before cannot narrow this one.
        auto w = std::make_unique<frmAllTransactionReport>();
        // The range is far wider than the receipts need, which leaves the choice of rows to the
        // ticked filters.
        w->dtpFromDate->setDate(QDate(2000, 1, 1));
        w->dtpToDate->setDate(QDate(2030, 12, 31));
        for (int i = 0; i < w->lstDetail->count(); ++i)
            w->lstDetail->item(i)->setCheckState(Qt::Checked);
        w->chkStudyYear->setChecked(c.currentYear);
        const auto tickFirst = [](QListWidget* list, bool on) {
            // item(0) is null on an empty list, so the count is checked first; the case then runs
            // without that filter.
            if (on && list->count() > 0)
                list->item(0)->setCheckState(Qt::Checked);
        };
        tickFirst(w->lstFeesName, c.firstFee);
        tickFirst(w->lstClass, c.firstClass);
        tickFirst(w->LstFeesBill, c.firstBook);
        // Only name columns and amounts are ticked, which is what allows the summed reading. They
        // fix the layout used below: names in columns 1 and 2, amounts with Income in columns 3 to
        // 6.
        w->tickFields({"Detail", "FeesName", "Fees", "Fine", "Discount"});
        w->cmdView_Click();
        QMap<QString, QString> shown;
        const Grid* g = w->msfView;
        for (int r = 1; r < g->rows(); ++r) {
            bool numbered = false;
            g->textMatrix(r, 0).toInt(&numbered);
            if (!numbered)
                continue;
            QStringList amounts;
            for (int col = 3; col <= 6; ++col)
                amounts << g->cellValue(r, col).value<Money>().toString();
            // Names are put in upper case on both sides. If the grid split one pair of names over
            // two rows, the later would replace the earlier here and its part amounts would differ
            // from the database's sum.
            shown.insert(g->textMatrix(r, 1).toUpper() + QLatin1Char('|') + g->textMatrix(r, 2).toUpper(),
                         amounts.join(QLatin1Char('|')));
        }
        // the same filters, every column read: one row per receipt line
        const BoundSql lines = transactionLines(w->filters());
        // The window's own statement is wrapped as a subquery and keeps its bound values. A null
        // fee name becomes an empty string, to match the empty text on the grid side.
        QSqlQuery q = execQuery(gConn(),
                                QStringLiteral("select upper(y.detail), upper(coalesce(y.feesname, '')), sum(y.fees), "
                                               "sum(y.fine), sum(y.discount), sum(y.income) from (")
                                    + lines.sql + QStringLiteral(") as y group by 1, 2"),
                                lines.values);
        QMap<QString, QString> rows;
        while (nextRow(q)) {
            QStringList amounts;
            for (int col = 2; col <= 5; ++col)
                amounts << Money::fromVariant(q.value(col)).toString();
            rows.insert(q.value(0).toString() + QLatin1Char('|') + q.value(1).toString(), amounts.join(QLatin1Char('|')));
        }
        // Two empty maps would compare equal, so the comparison counts only once there are rows.
        EXPECT_FALSE(rows.isEmpty());
        EXPECT_EQ(shown, rows);
    }
}

TEST_F(AllTransactionWindowTest, NoKindLeftKeepsTheGrid)
{
    auto w = open();
    w->cmdView_Click();
    const int rows = w->msfView->rows();
    ASSERT_GT(rows, 2);
    // The second case has a kind ticked, but the bus right is off, so no kind remains and the
    // window answers as if nothing were chosen.
    const struct Case {
        const char* name;
        QStringList kinds;
        bool busAllowed;
    } cases[] = {
        {"none chosen", {}, true},
        {"the chosen kind not allowed", {"Bus Fee"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gAllowBusFees = c.busAllowed;
        tickOnly(w->lstDetail, c.kinds);
        // Forgets the message of the case before, which has the same text and would otherwise
        // satisfy the check.
        MessageService::instance().clearShown();
        w->cmdView_Click();
        EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Select at least one kind"));
        // The refusal comes before the grid is touched: the rows of the first View are still
        // there.
        EXPECT_EQ(w->msfView->rows(), rows);
    }
}

TEST_F(AllTransactionWindowTest, ClassOrdersByEntryUnderItsPlainCaptionAndByTextUnderAnother)
{
    const struct Case {
        const char* caption;
        QStringList classes; // first rows of the two groups
    } cases[] = {
        {"Class", {"X", "O'Brien"}},
        {"Class Name", {"O'Brien", "X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The caption is a stored setting, so it is written before the window is made. With
        // "Class" the groups come in entry order, X before O'Brien; with "Class Name" they come by
        // text, O'Brien first.
        setSetting(QStringLiteral("ClassName"), QLatin1String(c.caption));
        auto w = open();
        w->tickFields({QLatin1String(c.caption), "StudentName"});
        w->cmdView_Click();
        ASSERT_GE(txnColumn(w->msfView, QLatin1String(c.caption)), 0);
        press(*w, QLatin1String(c.caption));
        QStringList groups;
        // Notes each class where it first appears in column 1. Receipt lines repeat their group's
        // class, so names already seen are skipped, and the total row matches neither name.
        for (int r = 1; r < w->msfView->rows(); ++r)
            if (w->msfView->textMatrix(r, 1) != QString() && !groups.contains(w->msfView->textMatrix(r, 1))
                && (w->msfView->textMatrix(r, 1) == "X" || w->msfView->textMatrix(r, 1) == "O'Brien"))
                groups << w->msfView->textMatrix(r, 1);
        EXPECT_EQ(groups, c.classes);
    }
}

TEST_F(AllTransactionWindowTest, StudentListKeepsTheStudentsStillListed)
{
    auto w = open();
    w->refillStudents();
    ASSERT_EQ(w->lstStudentName->count(), 2);
    tickOnly(w->lstStudentName, {"Asha"});
    w->refillStudents();
    // The refill rebuilds the list but keeps Asha's tick, checked by student number.
    EXPECT_EQ(tickedIds(w->lstStudentName), QList<qint64>{1001});
    tickOnly(w->lstClass, {"O'Brien"});
    w->refillStudents();
    EXPECT_EQ(w->lstStudentName->count(), 1);
    // Asha is in class X, so the O'Brien filter removes her and her tick with her; the student who
    // remains was never ticked.
    EXPECT_TRUE(tickedIds(w->lstStudentName).isEmpty());
}

TEST_F(AllTransactionWindowTest, SavesAppliesAndDeletesLayouts)
{
    auto w = open();
    w->tickFields({"BillNo", "StudentName", "Fees"});
    w->cmdView_Click();
    press(*w, "StudentName");
    answerName("Ravi view");
    w->cmdDefault_Click();
    ASSERT_EQ(w->lstRptName->count(), 1);
    // In SQL a null in a || chain makes the whole result null, so the trailing empty part also
    // shows that the unused second grouping is stored as an empty string.
    EXPECT_EQ(queryValue(gConn(), "select ColName || '|' || GroupCol || '|' || Ordercol || '|' || GroupCol1 "
                                  "from DefaultRpt where FormName = 'AllTransaction'")
                  .toString(),
              QStringLiteral("BillNo,StudentName,Fees|StudentName|2|"));

    // A name counts as taken regardless of case and trailing spaces. Cancel and a blank name both
    // end without a message and without saving.
    const struct Case {
        const char* name;
        bool accept;
        const char* shown;
    } refused[] = {
        {"ravi VIEW  ", true, "Already Entered"},
        {"anything", false, ""},
        {"   ", true, ""},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        MessageService::instance().clearShown();
        answerName(QLatin1String(c.name), c.accept);
        w->cmdDefault_Click();
        EXPECT_EQ(MessageService::instance().lastShown(), QLatin1String(c.shown));
        EXPECT_EQ(w->lstRptName->count(), 1);
    }

    // applying keeps kinds and dates and brings back columns and grouping
    w->tickFields({"Detail"});
    w->cmdView_Click();
    w->applyLayout(QStringLiteral("Ravi view"));
    EXPECT_EQ(w->sortKeyCaptions(), QStringList{"StudentName"});
    EXPECT_EQ(txnGridLine(w->msfView, 0), (QStringList{"SNo", "BillNo", "StudentName", "Fees", "Income"}));
    // An unknown layout name changes nothing, so the grouping of the layout applied before stays.
    w->applyLayout(QStringLiteral("gone"));
    EXPECT_EQ(w->sortKeyCaptions(), QStringList{"StudentName"});

    // an unknown stored grouping is ignored
    runQuery(QStringLiteral("update DefaultRpt set GroupCol = 'Section Old'"));
    w->applyLayout(QStringLiteral("Ravi view"));
    EXPECT_TRUE(w->sortKeyCaptions().isEmpty());

    // a shared layout goes only with the delete right, after a question
    w->lstRptName->setCurrentRow(0);
    // left is the number of layouts expected afterwards, both in the list and in the table.
    struct Attempt {
        bool right;
        QMessageBox::StandardButton answer;
        const char* shown;
        int left;
    };
    const Attempt attempts[] = {
        {false, QMessageBox::Yes, "Access Denied", 1},
        {true, QMessageBox::No, "Do You Want to Delete?", 1},
        {true, QMessageBox::Yes, "Do You Want to Delete?", 0},
    };
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.shown);
        gCanDelete = a.right;
        MessageService::instance().reset();
        // Without the right the window refuses before asking, so an answer queued then would never
        // be used.
        if (a.right)
            MessageService::instance().queueAnswer(a.answer);
        // A real key event is sent to the list, so the test also covers the way the key reaches
        // the window's delete code.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(w->lstRptName, &del);
        EXPECT_EQ(MessageService::instance().shown(), QStringList{QLatin1String(a.shown)});
        EXPECT_EQ(w->lstRptName->count(), a.left);
        EXPECT_EQ(queryValue(gConn(), "select count(*) from DefaultRpt").toInt(), a.left);
    }
    // The last attempt switched the right on; the global would keep it for whatever runs next.
    gCanDelete = false;
}

} // namespace
