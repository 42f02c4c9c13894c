// Receipt books: saving a book and its number row of the year, refusals, fee assignments, two
// workstations, and the window's main road.
#include "../shell/ShellTestSupport.h"
#include "feesetup/FeesBillsService.h"
#include "feesetup/frmFeesBills.h"
#include "installer/ProcTestSupport.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

using namespace vx;
using namespace vx::feesetup;
using vx::test::count;
using vx::test::exec;
using vx::test::rows;

namespace {

// The seeded book has a number row for this year and one for year 2, so a save that touched the
// wrong year would show.
constexpr int kBooksYear = 3;

class FeesBillsTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        // The base class has to set up first, because the inserts below need its database.
        ShellTest::SetUp();
        gUserId = QStringLiteral("7");
        gStudyYearId = QString::number(kBooksYear);
        // The four key columns are filled although FeesBookInput is not given them here, so a save
        // that replaced the row instead of updating it would lose them visibly.
        exec(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName, PrintHead, Shiftkey, keyvalue, "
                            "comShiftkey, comkeyvalue) values (1, 'SCHOOL BOOK', 'HEAD', 1, 65, 2, 66)"));
        exec(QStringLiteral("insert into FeesBillsNum (FeesBillsID, FeesBillNo, FeesBillPrefix, StudyYearid) values "
                            "(1, 10, 'S', 3), (1, 77, 'P', 2)"));
    }

    // An edit id of 0 asks for a new book, any other id for a change of that book. Head, line and
    // prefix differ from the seeded values, so the tests can see which columns a save wrote.
    static FeesBookInput book(const QString& name, qint64 billNo, qint64 editId = 0)
    {
        FeesBookInput b;
        b.editId = editId;
        b.name = name;
        b.printHead = QStringLiteral("NEW HEAD");
        b.printLine1 = QStringLiteral("LINE 1");
        b.prefix = QStringLiteral("Q");
        b.billNo = billNo;
        b.studyYearId = kBooksYear;
        return b;
    }

    // An empty text means that the save went through, so a call that expects no refusal also
    // changes the database for the steps after it.
    static QString refusalOf(const FeesBookInput& b)
    {
        try {
            saveFeesBook(b);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }

    static QStringList bookRows()
    {
        return rows(QStringLiteral("select FeesBillsID, FeesBillsName, PrintHead, PrintLine1, Shiftkey, keyvalue, "
                                   "comShiftkey, comkeyvalue from FeesBills order by FeesBillsID"));
    }
    // Sorted by book and then year, so the year 2 row of book 1 comes before its year 3 row in the
    // expected lists.
    static QStringList numberRows()
    {
        return rows(QStringLiteral("select FeesBillsID, FeesBillNo, FeesBillPrefix, StudyYearid from FeesBillsNum "
                                   "order by FeesBillsID, StudyYearid"));
    }
};

TEST_F(FeesBillsTest, NewBooksTakeTheNextIdAndAnEditedBookKeepsItsKeysAndOtherYears)
{
    // Book 1 exists, so the new one gets id 2. The spaces around the name are dropped before it is
    // stored, as the list further down shows.
    EXPECT_EQ(saveFeesBook(book(QStringLiteral("  BUS BOOK  "), 0)), 2);
    // an edited book is updated in place: key columns stay, the number row of the year changes
    EXPECT_EQ(saveFeesBook(book(QStringLiteral("School Book"), 25, 1)), 1);
    // a book without a number row for the year gets one
    gStudyYearId = QStringLiteral("4");
    // Book 2 has a number row for year 3 only. Saving it for year 4 must add a row and leave the
    // one of year 3 standing.
    FeesBookInput later = book(QStringLiteral("BUS BOOK"), 0, 2);
    later.studyYearId = 4;
    EXPECT_EQ(saveFeesBook(later), 2);

    // Book 1 keeps its keys 1, 65, 2 and 66 through the edit, while the new book has null there,
    // shown as tildes.
    EXPECT_SAME(bookRows(), QStringList({QStringLiteral("1|School Book|NEW HEAD|LINE 1|1|65|2|66"),
                                         QStringLiteral("2|BUS BOOK|NEW HEAD|LINE 1|~|~|~|~")}));
    EXPECT_SAME(numberRows(), QStringList({QStringLiteral("1|77|P|2"), QStringLiteral("1|25|Q|3"),
                                           QStringLiteral("2|0|Q|3"), QStringLiteral("2|0|Q|4")}));
}

TEST_F(FeesBillsTest, RefusalsWriteNothing)
{
    // A second book is needed for the rename case: editing book 1 to the name Bus Book collides
    // with this one, while keeping its own name must not count as a duplicate.
    exec(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName) values (2, 'BUS BOOK')"));
    const QStringList booksBefore = bookRows();
    const QStringList numbersBefore = numberRows();
    // Names are compared without regard to case or outer spaces, so "school book " is taken.
    // Number 9 is below the stored 10 and leads to the question, and 2147483648 is one more than a
    // 32-bit integer column can hold.
    struct Case {
        FeesBookInput input;
        QString refusal;
    } cases[] = {
        {book(QStringLiteral("   "), 0), QStringLiteral("Enter Fees Bill Name")},
        {book(QStringLiteral("school book "), 0), QStringLiteral("This Name is Already Exists")},
        {book(QStringLiteral("Bus Book"), 11, 1), QStringLiteral("This Name is Already Exists")},
        {book(QStringLiteral("SCHOOL BOOK"), 9, 1), lowerBillNoQuestion(10)},
        {book(QStringLiteral("NEW BOOK"), 2147483648), QStringLiteral("Invalid Amount")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.name.toStdString());
        EXPECT_SAME(refusalOf(c.input), c.refusal);
        EXPECT_SAME(bookRows(), booksBefore);
        EXPECT_SAME(numberRows(), numbersBefore);
    }
    // agreed to: the lower number is saved; agreed to another stored number: asked again
    FeesBookInput lower = book(QStringLiteral("SCHOOL BOOK"), 9, 1);
    // The agreement names the stored number the user was shown. Here that was 12 while 10 is
    // stored, so the answer does not count and the question comes again with the right number.
    lower.acceptedLastBillNo = 12;
    EXPECT_SAME(refusalOf(lower), lowerBillNoQuestion(10));
    // Now the agreement fits the stored number, and the lower 9 is saved.
    lower.acceptedLastBillNo = 10;
    EXPECT_SAME(refusalOf(lower), QString());
    EXPECT_EQ(test::one(QStringLiteral("select FeesBillNo from FeesBillsNum where FeesBillsID = 1 and StudyYearid = 3")),
              QStringLiteral("9"));
}

TEST_F(FeesBillsTest, TwoWorkstationsAddingBooksGetTwoIds)
{
    const QString theirs = shelltest::raceAnotherWorkstation(
        *tdb,
        [](QSqlDatabase& db) {
            // The other side takes id 2 under the lock and has not committed yet when this side
            // starts. The save has to wait and then read the highest id again, which gives 3;
            // without waiting both would choose 2.
            shelltest::insertNextUnderLock(db, QStringLiteral("FeesBills"), QStringLiteral("FeesBillsID"),
                                           QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName) "
                                                          "values (?, 'THEIR BOOK')"));
        },
        [&] { EXPECT_EQ(saveFeesBook(book(QStringLiteral("MY BOOK"), 0)), 3); });
    EXPECT_SAME(theirs, QString());
    EXPECT_SAME(rows(QStringLiteral("select FeesBillsID, FeesBillsName from FeesBills order by 1")),
                QStringList({QStringLiteral("1|SCHOOL BOOK"), QStringLiteral("2|THEIR BOOK"), QStringLiteral("3|MY BOOK")}));
}

TEST_F(FeesBillsTest, AReceiptDrawnWhileTheBookIsSavedFollowsTheSavedNumber)
{
    // Stands for a receipt drawn elsewhere. The update keeps the number row locked until its
    // transaction ends, so a save that reads the number under lock sees the raised value.
    const auto drawReceipt = [](QSqlDatabase& db) {
        execQuery(db, QStringLiteral("update FeesBillsNum set FeesBillNo = FeesBillNo + 1 "
                                     "where FeesBillsID = 1 and StudyYearid = 3"));
    };
    // the receipt took 11 meanwhile: a save of 10 is now a lower number
    shelltest::raceAnotherWorkstation(*tdb, drawReceipt, [&] {
        // The stored number was 10 when the race began. The draw makes it 11, so saving 10 is
        // refused and 11 stays stored for the next race.
        EXPECT_SAME(refusalOf(book(QStringLiteral("SCHOOL BOOK"), 10, 1)), lowerBillNoQuestion(11));
    });
    // The second draw raises 11 to 12. Saving 40 lies above that and goes through without a
    // question.
    shelltest::raceAnotherWorkstation(*tdb, drawReceipt, [&] {
        EXPECT_SAME(refusalOf(book(QStringLiteral("SCHOOL BOOK"), 40, 1)), QString());
    });
    // The next draw counts on from the saved 40 and gives 41, so the save was not overwritten by
    // the draw before it.
    exec(QStringLiteral("update FeesBillsNum set FeesBillNo = FeesBillNo + 1 where FeesBillsID = 1 and StudyYearid = 3"));
    EXPECT_SAME(numberRows(), QStringList({QStringLiteral("1|77|P|2"), QStringLiteral("1|41|Q|3")}));
}

TEST_F(FeesBillsTest, AssigningMovesAFeeAndARefusalKeepsEveryAssignment)
{
    exec(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName) values (2, 'BUS BOOK')"));
    exec(QStringLiteral("insert into FeesMaster (FeesID, FeesName) values (1, 'TUITION FEES')"));
    exec(QStringLiteral("insert into OtherFeesMaster (OtherFeesID, OtherFeesName) values (1, 'UNIFORM')"));
    // BUS FEES goes to book 1 here and is named again for book 2 in the next call. A fee belongs
    // to one book at a time, so that call moves it instead of adding a second assignment.
    assignFeesToBook(QStringLiteral("SCHOOL BOOK"), {QStringLiteral("TUITION FEES"), QStringLiteral("BUS FEES")}, 7);
    assignFeesToBook(QStringLiteral(" bus book "), {QStringLiteral("BUS FEES"), QStringLiteral("UNIFORM")}, 7);
    const QStringList assigned = rows(QStringLiteral("select FeesBillsID, FeesType, Feesid, userid from FeesBillsGroup "
                                                     "order by FeesType, Feesid"));
    // TUITION FEES and UNIFORM both have id 1 in their own tables; the type letter is what keeps
    // them apart. The order is by type, hence B, O, S.
    EXPECT_SAME(assigned, QStringList({QStringLiteral("2|B|101|7"), QStringLiteral("2|O|1|7"),
                                       QStringLiteral("1|S|1|7")}));

    // In the last case the first fee is valid and would move from book 2 to book 1. The unknown
    // second fee must undo that, so the list of assignments is compared as a whole after each
    // refusal.
    struct Case {
        QString bookName;
        QStringList fees;
        QString refusal;
    } cases[] = {
        {QString(), {QStringLiteral("BUS FEES")}, QStringLiteral("Select Fees Bill Name")},
        {QStringLiteral("NO SUCH BOOK"), {QStringLiteral("TUITION FEES")}, QStringLiteral("Please Select Valid Fees Bill")},
        {QStringLiteral("SCHOOL BOOK"), {QStringLiteral("UNIFORM"), QStringLiteral("NO FEE")},
         QStringLiteral("Please Select Valid Fees ")},
    };
    for (const Case& c : cases) {
        QString refusal;
        try {
            assignFeesToBook(c.bookName, c.fees, 7);
        } catch (const DbError& e) {
            refusal = e.message();
        }
        EXPECT_SAME(refusal, c.refusal);
        EXPECT_SAME(rows(QStringLiteral("select FeesBillsID, FeesType, Feesid, userid from FeesBillsGroup "
                                        "order by FeesType, Feesid")),
                    assigned);
    }
}

TEST_F(FeesBillsTest, WindowSavesANewBookAsksBeforeALowerNumberAndAssignsFees)
{
    auto& messages = MessageService::instance();
    // Scripted messages take their answers from the queue instead of waiting for a user, so the
    // test can run on without anyone clicking.
    messages.setScripted(true);
    frmFeesBills w;
    // Shows the id that the next new book will get, one above the seeded book 1.
    EXPECT_EQ(w.txtFeesBillsID->text(), QStringLiteral("2"));
    ASSERT_EQ(w.msfView->rows(), 3);
    EXPECT_EQ(w.msfView->textMatrix(1, 1), QStringLiteral("SCHOOL BOOK"));
    EXPECT_EQ(w.msfView->textMatrix(1, 3), QStringLiteral("10"));
    EXPECT_EQ(w.lstFeesDetail->count(), 5);

    w.txtFeesBillsName->setText(QStringLiteral("HOSTEL BOOK"));
    // The letter after the digits does not stop the save; the number stored is 15.
    w.txtBillNo->setText(QStringLiteral("15A"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(messages.lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_EQ(test::one(QStringLiteral("select FeesBillNo from FeesBillsNum where FeesBillsID = 2")), QStringLiteral("15"));

    // Edit the first book, type a lower number: No keeps the stored one, Yes saves it
    w.msfView->setRow(1);
    // Edit works on the current grid row, so the row has to be chosen first. It loads the stored
    // number 10, which the next step undercuts with 4.
    w.cmdEdit_Click();
    ASSERT_TRUE(w.editMode());
    EXPECT_EQ(w.txtBillNo->text(), QStringLiteral("10"));
    w.txtBillNo->setText(QStringLiteral("4"));
    // The answer has to be queued before the click, since the question is asked and answered
    // inside cmdSave_Click.
    messages.queueAnswer(QMessageBox::No);
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(messages.lastShown(), lowerBillNoQuestion(10));
    // After a No the window stays in edit mode with the typed number, so the second click can ask
    // again without loading the book anew.
    EXPECT_TRUE(w.editMode());
    messages.queueAnswer(QMessageBox::Yes);
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_FALSE(w.editMode());
    // Book 1 keeps its prefix S, which Edit had loaded into the window, and its row of year 2 is
    // untouched. The new book was saved with an empty prefix, stored as empty text and not as
    // null.
    EXPECT_SAME(numberRows(), QStringList({QStringLiteral("1|77|P|2"), QStringLiteral("1|4|S|3"),
                                           QStringLiteral("2|15||3")}));

    // second tab: tick a fee, save; nothing ticked says so
    w.SSTFeesBill->setCurrentIndex(1);
    // The same Save button serves both tabs, and with the second one in front it saves
    // assignments. The book is found by the name typed here.
    w.cboFeesBill->setEditText(QStringLiteral("HOSTEL BOOK"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(messages.lastShown(), QStringLiteral("No fee selected; nothing was saved"));
    w.lstFeesDetail->findItems(QStringLiteral("HOSTEL FEES"), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(count(QStringLiteral("FeesBillsGroup"), QStringLiteral("FeesBillsID = 2 and FeesType = 'H'")), 1);
    // Row 0 holds the headings, so reading starts at 1. On this tab the first two columns are the
    // book and the fee assigned to it, joined here into one text for the search.
    QStringList listed;
    for (int r = 1; r < w.msfView->rows(); ++r)
        listed << w.msfView->textMatrix(r, 0) + QLatin1Char('|') + w.msfView->textMatrix(r, 1);
    EXPECT_TRUE(listed.contains(QStringLiteral("HOSTEL BOOK|HOSTEL FEES"))) << listed.join(QLatin1Char(' ')).toStdString();
}

} // namespace
