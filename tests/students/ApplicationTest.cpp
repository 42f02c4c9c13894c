// Applications and their fee receipt: numbering per receipt mode, the journal pair, refusals
// that move nothing, and the print request of a save and a reprint.
#include "StudentsFixture.h"

#include "output/PrintRequest.h"
#include "students/ApplicationService.h"
#include "students/frmApplicationEntry.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include "db/Connection.h"
#include "school/SessionContext.h"

using namespace vx;
using namespace vx::students;
using namespace vx::studenttest;

namespace {

// Saves applications through saveApplication and through the entry window, starting from known
// counters and receipt books, and compares what the database then holds as lines of text. SetUp
// seeds the numbers after the base fixture is ready, and state() turns counters, books,
// applications and journal into one list that can be compared before and after a save. The
// settings, gNetSave and the environment are shared by the whole process, so TearDown puts the
// flag and the cache variable back before the base fixture closes.
class ApplicationTest : public StudentsTest {
protected:
    void SetUp() override
    {
        StudentsTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // Kept so that TearDown can tell an unset variable, which reads as a null array, from one
        // that was set but empty.
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        // Moves the cache directory into the temporary folder, so that cache files written during
        // a test stay out of the user's own.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
        // The counters hold the last number used: 41 makes the next application 42, and 500 makes
        // the next reference 501.
        shelltest::setSetting(QStringLiteral("ApplicationNo"), QStringLiteral("41"));
        shelltest::setSetting(QStringLiteral("Tranrefno"), QStringLiteral("500"));
        shelltest::setSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("N"));
        // book 3 numbers application fees in years 2 and 3; book 8 numbers other fees
        exec(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName) values (3, 'Office'), (8, 'Other')"));
        // Both books cover fee 104, so only the type, P or S, tells the application book from the
        // other one.
        exec(QStringLiteral("insert into FeesBillsGroup (FeesBillsID, Feesid, FeesType) values (3, 104, 'P'), "
                            "(8, 104, 'S')"));
        // Book 3 has a row for each of two years. Only the 17 of year 3 may move to 18; the 90
        // belongs to year 2.
        exec(QStringLiteral("insert into FeesBillsNum (FeesBillsID, FeesBillNo, StudyYearid) values (3, 17, 3), "
                            "(3, 90, 2), (8, 60, 3)"));
    }
    void TearDown() override
    {
        gNetSave = false;
        if (m_oldCache.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", m_oldCache);
        StudentsTest::TearDown();
    }

    // A valid application whose values change on the way to the table: the name loses its trailing
    // blank, FEMALE is stored as F, 88.5 reads back as 88.50 and class VI becomes ClassID 2. Tests
    // vary the fee, or alter one field of the returned copy.
    static ApplicationInput input(const QString& fee)
    {
        ApplicationInput in;
        in.receiptDate = QDate(2024, 6, 3);
        in.feeText = fee;
        in.studentName = QStringLiteral("Devi ");
        in.city = QStringLiteral("Salem");
        in.sex = QStringLiteral("FEMALE");
        in.dateOfBirth = QDate(2015, 2, 1);
        in.percentageText = QStringLiteral("88.5");
        in.levels[3] = QStringLiteral("VI");
        in.levels[4] = QStringLiteral("A");
        return in;
    }

    // counters, the book of year 3, the applications and the journal rows
    static QStringList state()
    {
        // The first entry is the two counters and the second all books of the year joined by
        // commas, as in 42|501 and 3|17,8|60. Application rows follow, then journal rows, so a
        // zero-fee save simply ends earlier.
        QStringList out{setting(QStringLiteral("ApplicationNo")) + QStringLiteral("|")
                            + setting(QStringLiteral("Tranrefno")),
                        rowsOf(QStringLiteral("select FeesBillsID, FeesBillNo from FeesBillsNum where StudyYearid = 3 "
                                              "order by 1")).join(QLatin1Char(','))};
        out += rowsOf(QStringLiteral("select ApplicationNo, RecpNo, FeesBillsid, StudentName, ApplicationFee, Sex, "
                                     "DateOfJoin::date, Percentage, ClassID, TranRefno, Cancel from StudentApplication "
                                     "order by ApplicationNo"));
        // Ordered by AcctranNo, so the debit row must have been written before the credit row.
        out += rowsOf(QStringLiteral("select TranRefno, Tranno, Trandate::date, StudentNo, AcctID, Contra, Amount, "
                                     "TranMode, Paymode, Trantype, Narration from AccTran order by AcctranNo"));
        return out;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldCache;
};

// One save and the complete state expected after it, so counters and books that should stay put
// are checked too. The name becomes part of the test's name and must therefore be unique and made
// of letters, digits or underscores.
struct ReceiptCase {
    const char* name;
    bool bookMode;
    const char* fee;
    const char* setup; // extra statement, or nullptr
    QStringList after; // state() after the save
};

class ReceiptModeTest : public ApplicationTest, public ::testing::WithParamInterface<ReceiptCase> {};

} // namespace

TEST_P(ReceiptModeTest, NumbersRowsAndJournal)
{
    const ReceiptCase& c = GetParam();
    // Runs on top of the rows seeded by SetUp and before the save. One case packs three statements
    // into this string.
    if (c.setup)
        exec(QString::fromUtf8(c.setup));
    // The mode is passed in directly; the MultiFeesBills setting stays N even for the cases that
    // use a book.
    saveApplication(gConn(), vx::school::sessionContext(), input(QString::fromUtf8(c.fee)), c.bookMode, kYear, 7);
    // Joined with newlines and converted to std::string, so that a mismatch prints as readable
    // rows.
    EXPECT_EQ(state().join(QLatin1Char('\n')).toStdString(), c.after.join(QLatin1Char('\n')).toStdString());
}

// In counter mode the receipt takes the application number, so 42 is both, with book id 0 and book
// 3 left at 17. In book mode 17 becomes 18, and that number stands in the application and in both
// journal rows. A fee above zero gives two rows with the accounts swapped, D then C, and the fee
// 1,500.50 is read as 1500.50. The reference moves to 501 even for a zero fee. Where 42 is already
// held, application and receipt both become 43.
INSTANTIATE_TEST_SUITE_P(
    Modes, ReceiptModeTest,
    ::testing::Values(
        ReceiptCase{"Counter", false, "150", nullptr,
                    {"42|501", "3|17,8|60",
                     "42|42|0|Devi|150.00|F|2024-06-03|88.50|2|501|N",
                     "501|42|2024-06-03|42|CASH|APPFEES|150.00|AF|C|D|APPLICATION FEES",
                     "501|42|2024-06-03|42|APPFEES|CASH|150.00|AF|C|C|APPLICATION FEES"}},
        ReceiptCase{"Book", true, "1,500.50", nullptr,
                    {"42|501", "3|18,8|60",
                     "42|18|3|Devi|1500.50|F|2024-06-03|88.50|2|501|N",
                     "501|18|2024-06-03|42|CASH|APPFEES|1500.50|AF|C|D|APPLICATION FEES",
                     "501|18|2024-06-03|42|APPFEES|CASH|1500.50|AF|C|C|APPLICATION FEES"}},
        // of two books the lower id numbers the receipts
        ReceiptCase{"LowerBook", true, "10",
                    "insert into FeesBills (FeesBillsID, FeesBillsName) values (9, 'Late'); "
                    "insert into FeesBillsGroup (FeesBillsID, Feesid, FeesType) values (9, 104, 'P'); "
                    "insert into FeesBillsNum (FeesBillsID, FeesBillNo, StudyYearid) values (9, 70, 3)",
                    {"42|501", "3|18,8|60,9|70",
                     "42|18|3|Devi|10.00|F|2024-06-03|88.50|2|501|N",
                     "501|18|2024-06-03|42|CASH|APPFEES|10.00|AF|C|D|APPLICATION FEES",
                     "501|18|2024-06-03|42|APPFEES|CASH|10.00|AF|C|C|APPLICATION FEES"}},
        // bill-book mode without an application-fee book takes the counter
        ReceiptCase{"BookModeWithoutBook", true, "150", "delete from FeesBillsNum where FeesBillsID = 3",
                    {"42|501", "8|60",
                     "42|42|0|Devi|150.00|F|2024-06-03|88.50|2|501|N",
                     "501|42|2024-06-03|42|CASH|APPFEES|150.00|AF|C|D|APPLICATION FEES",
                     "501|42|2024-06-03|42|APPFEES|CASH|150.00|AF|C|C|APPLICATION FEES"}},
        // a zero fee: no book advanced, no journal rows
        ReceiptCase{"ZeroFee", true, "", nullptr,
                    {"42|501", "3|17,8|60", "42|42|0|Devi|0.00|F|2024-06-03|88.50|2|501|N"}},
        // a number held by an application already is passed over
        ReceiptCase{"HeldNumberSkipped", false, "0",
                    "insert into StudentApplication (ApplicationNo, RecpNo, Studyyearid) values ('42', 1, 2)",
                    {"43|501", "3|17,8|60", "42|1|-||0.00|M|-|0.00|-|-|N",
                     "43|43|0|Devi|0.00|F|2024-06-03|88.50|2|501|N"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each input has one fault. The amount 1,50 has a misplaced grouping comma, unlike the accepted
// 1,500.50; 15O ends in a letter; and A is a section, not a class. Book mode is on, so a refusal
// must leave the book's number alone as well as the counters.
TEST_F(ApplicationTest, RefusedSavesMoveNothing)
{
    const QStringList before = state();
    struct Case {
        ApplicationInput in;
        QString refusal;
    } cases[] = {
        {input(QStringLiteral("-5")), QStringLiteral("Application Fees should not be Negative")},
        {input(QStringLiteral("1,50")), QStringLiteral("Invalid Amount")},
        {input(QStringLiteral("15O")), QStringLiteral("Invalid Amount")},
        {[] { auto in = input(QStringLiteral("150")); in.percentageText = QStringLiteral("88%"); return in; }(),
         QStringLiteral("Invalid Amount")},
        {[] { auto in = input(QStringLiteral("150")); in.levels[3] = QStringLiteral("A"); return in; }(),
         QStringLiteral("Please Select Valid Class")},
        {[] { auto in = input(QStringLiteral("150")); in.studentName = QStringLiteral("  "); return in; }(),
         QStringLiteral("Please Enter Student Name")},
    };
    for (const Case& c : cases) {
        try {
            saveApplication(gConn(), vx::school::sessionContext(), c.in, true, kYear, 7);
            // Records the failure without throwing, so the state check below still runs for this
            // case.
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
        // Checked after every case, so a number used up by one refusal is caught at that case and
        // not at the end.
        EXPECT_EQ(state(), before);
    }
}

TEST_F(ApplicationTest, NetSaveTagsTheReferenceNotTheCounter)
{
    // The variable is visible to the whole process, so it is removed again straight after the
    // save.
    qputenv("node-id", "WS07");
    gNetSave = true;
    const SavedApplication saved = saveApplication(gConn(), vx::school::sessionContext(), input(QStringLiteral("150")), false, kYear, 7);
    qunsetenv("node-id");
    // The tag 07 goes in front of the new counter value 501, while the setting keeps the bare 501
    // from which the next number is counted.
    EXPECT_EQ(saved.tranRefno, QStringLiteral("07501"));
    EXPECT_EQ(setting(QStringLiteral("Tranrefno")), QStringLiteral("501"));
    // Both journal rows carry the tagged reference, so distinct leaves a single line.
    EXPECT_EQ(rowsOf(QStringLiteral("select distinct TranRefno from AccTran")), QStringList{"07501"});
}

TEST_F(ApplicationTest, WindowSavesWritesTheRequestAndReprints)
{
    // Must be set before the window is built, because the receipt preview is already checked right
    // after construction.
    shelltest::setSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("Y"));
    frmApplicationEntry w;
    // the previews: next application number, the book's next receipt, the empty sex
    EXPECT_EQ(w.txtApplicationNo->text(), QStringLiteral("42"));
    // The previews are the stored numbers plus one, 41 to 42 and 17 to 18, and showing them uses
    // nothing up.
    EXPECT_EQ(w.txtRecpNo->text(), QStringLiteral("18"));
    EXPECT_FALSE(w.txtRecpNo->isEnabled());
    EXPECT_EQ(w.cboSex->currentText(), QString());
    EXPECT_EQ(w.dtpRecpDate->date(), QDate::currentDate());

    // Replaces today's date, so that the expected request text can be a constant.
    w.dtpRecpDate->setDate(QDate(2024, 6, 3));
    w.txtStudentName->setText(QStringLiteral("Devi"));
    w.cboClass->setEditText(QStringLiteral("VI"));
    w.cboSection->setEditText(QStringLiteral("A"));
    // an empty fee asks first; No saves nothing
    MessageService::instance().queueAnswer(QMessageBox::No);
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Application Fees Amount 0.00 Do You Want to Continue?"));
    EXPECT_EQ(setting(QStringLiteral("ApplicationNo")), QStringLiteral("41"));

    w.txtApplicationFees->setText(QStringLiteral("150"));
    // Queues no answer, since a fee above zero asks no question. Fatal on failure, because the
    // request file read below exists only after a save.
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_TRUE(MessageService::instance().shown().contains(QStringLiteral("Insert Successfully")));
    // The lines end in CR LF and the date is month first, so 3 June 2024 becomes 06/03/2024. The
    // StudentNo line carries the applicant's name.
    const QByteArray expected = "TranRefno:501\r\nTranDate:06/03/2024\r\nStudentNo:Devi\r\nStudyYearid:3\r\nEntryType:AF\r\n";
    QFile file(printRequestPath());
    // Opened without text mode, so the line ends are compared byte for byte.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
    file.close();
    // cleared with new previews; the list shows the application
    EXPECT_TRUE(w.txtStudentName->text().isEmpty());
    EXPECT_EQ(w.txtApplicationNo->text(), QStringLiteral("43"));
    EXPECT_EQ(w.txtRecpNo->text(), QStringLiteral("19"));
    EXPECT_EQ(w.msfView->textMatrix(1, 1), QStringLiteral("Not Joined"));
    // Grid row 1 holds the group caption and row 2 the application, which is index 1 in the
    // gridRows list. Row 2 also carries the application number as its key.
    EXPECT_EQ(gridRows(w.msfView).value(1), QStringLiteral("1,42,Devi,Not Joined,,,VI,A"));
    EXPECT_EQ(w.msfView->rowKey(2).toString(), QStringLiteral("42"));

    // the reprint takes the application's own date, not the window's
    QFile::remove(printRequestPath());
    // A date other than the application's, so a reprint that used the window's date would write
    // 07/01/2024 and fail.
    w.dtpRecpDate->setDate(QDate(2024, 7, 1));
    w.msfView->setRow(2);
    w.reprintCurrentRow();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
}

// At the window's own size every tab's caption is in sight: the strip never scrolls.
TEST_F(ApplicationTest, EveryTabShowsItsCaption)
{
    frmApplicationEntry w;
    w.show();
    // The tab rectangles are only dependable once the window is shown and its pending layout
    // events have run.
    QApplication::processEvents();
    const QTabBar* bar = w.SSTDet->tabBar();
    ASSERT_EQ(bar->count(), 5);
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        // A tab scrolled or cut off would reach outside the bar's own rectangle.
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i)));
    }
}

TEST_F(ApplicationTest, FieldsSuggestValuesOfEarlierApplications)
{
    exec(QStringLiteral("insert into StudentApplication (ApplicationNo, RecpNo, StudentName, City) values "
                        "('7', 7, 'Old', 'Madurai'), ('8', 8, 'Older', 'Chennai'), ('9', 9, 'Oldest', 'Ma_lur')"));
    frmApplicationEntry w;
    // Delivers the key press directly and returns once it is handled, so the suggestion list can
    // be read on the next line.
    auto send = [](QWidget* to, int key, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(to, &press);
    };
    // Typed in small letters one key at a time: mad finds Madurai, so case is ignored.
    send(w.txtCity, Qt::Key_M, QStringLiteral("m"));
    send(w.txtCity, Qt::Key_A, QStringLiteral("a"));
    send(w.txtCity, Qt::Key_D, QStringLiteral("d"));
    EXPECT_EQ(w.msfSearch->textMatrix(1, 0), QStringLiteral("Madurai"));
    // a typed wildcard is only a character
    w.txtCity->clear();
    send(w.txtCity, Qt::Key_M, QStringLiteral("m"));
    send(w.txtCity, Qt::Key_A, QStringLiteral("a"));
    send(w.txtCity, Qt::Key_Underscore, QStringLiteral("_"));
    // As a pattern, ma_ would match Madurai as well as Ma_lur; taken literally it matches only the
    // second.
    EXPECT_EQ(w.msfSearch->textMatrix(1, 0), QStringLiteral("Ma_lur"));
    // Either form of no second suggestion will do: a grid without that row, or a blank row.
    EXPECT_TRUE(w.msfSearch->rows() < 3 || w.msfSearch->textMatrix(2, 0).isEmpty());

    send(w.txtCity, Qt::Key_Down);
    // Return goes to the grid's inner view. It copies the current suggestion into the field and
    // empties the list.
    send(w.msfSearch->view(), Qt::Key_Return);
    EXPECT_EQ(w.txtCity->text(), QStringLiteral("Ma_lur"));
    EXPECT_TRUE(w.msfSearch->textMatrix(1, 0).isEmpty());
    // Down from a field without suggestions does not enter the list
    send(w.txtCity, Qt::Key_M, QStringLiteral("m"));
    // Remembered so that the last check can show that the keys sent next left the city's list
    // alone.
    const QString shown = w.msfSearch->textMatrix(1, 0);
    send(w.txtStudentName, Qt::Key_Down);
    send(w.msfSearch->view(), Qt::Key_Return);
    // Had Down entered the list, Return could have put a city into the student's name.
    EXPECT_EQ(w.txtStudentName->text(), QString());
    EXPECT_EQ(w.msfSearch->textMatrix(1, 0), shown);
}
