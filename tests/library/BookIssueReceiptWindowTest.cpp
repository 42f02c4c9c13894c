// The issue-and-return window's main roads by keyboard, offscreen, with messages recorded.
#include "LibraryFixture.h"
#include "receipts/PrintFolders.h"
#include "library/frmBookIssueReceipt.h"
#include "output/PrintRequest.h"
#include "shell/ShellTestSupport.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace vx;
using namespace vx::test;
using vx::library::frmBookIssueReceipt;

namespace {

// Works the issue-and-return window from the keyboard and compares its boxes, grids and recorded
// messages with the rows that its saves leave in the database. Each test builds its own window
// over the fixture's data, and activate() comes before any key, because typing and the focus
// checks need an active window. One save handler serves both pages, so a test chooses between
// issue and return by the current tab. Steps within a test share state: the loans and numbers made
// by one save are what the next step starts from.
class BookIssueReceiptWindowTest : public LibraryFixture {
protected:
    PrivateFolders folders;

    void SetUp() override
    {
        LibraryFixture::SetUp();
        startWindowSession();
        // Two books for 7 days and a fine of 2 a day: the limit message and the late fine in the
        // first test both rest on these numbers.
        exec(QStringLiteral("insert into LibraryCond (StudentBooks, StudentDays, Classid, FinePerDay) values (2, 7, 41, 2)"));
    }
    void TearDown() override { shelltest::resetProgramState(); }

    static void activate(QWidget& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
    }

    // Row 0 is left out, so the first string is grid row 1 and a grid with nothing below row 0
    // gives an empty list. An empty cell still leaves its separator, as in "1|1100|ALGEBRA|1|41|".
    static QStringList gridRows(const Grid* g)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->cols(); ++c)
                cells << g->textMatrix(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(BookIssueReceiptWindowTest, IssueToAStudentThenTakeItBackLateWithItsFine)
{
    frmBookIssueReceipt w;
    activate(w);
    EXPECT_SAME(w.txtIssueNo->text(), QStringLiteral("41"));
    EXPECT_TRUE(w.OptStaff->isChecked());
    w.optStudent->setChecked(true);
    w.DtpIssueDate->setDate(QDate(2024, 7, 1));
    enterIn(w.txtID, QStringLiteral("7"));
    EXPECT_SAME(w.txtName->text(), QStringLiteral("ASHA"));
    enterIn(w.txtIssueBookNo, QStringLiteral("1100"));
    enterIn(w.txtIssueBookNo, QStringLiteral("1100"));
    EXPECT_SAME(shown(), QStringLiteral("Please Select Valid ")) << "a copy is not added twice";
    // a copy picked from the search grid by its title
    enterIn(w.txtIssueBookNo, QString());
    // The key helpers below name no widget, so the keys go wherever the focus is. Down moves it to
    // the search grid, the first Return brings the chosen number back to the box, and the second
    // adds the copy.
    w.txtIssueBookNo->setFocus();
    typeText(QStringLiteral("poe"));
    pressKey(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w.msfSearch->view());
    pressKey(Qt::Key_Return);
    EXPECT_SAME(w.txtIssueBookNo->text(), QStringLiteral("2100"));
    pressKey(Qt::Key_Return);
    // The fourth cell is the title's id, not a quantity: POEMS is title 2.
    EXPECT_SAME(gridRows(w.msfBookIssueDet), QStringList({QStringLiteral("1|1100|ALGEBRA|1|100.00"),
                                                          QStringLiteral("2|2100|POEMS|2|50.00")}));
    MessageService::instance().clearShown();
    EXPECT_TRUE(w.cmdSave_Click());
    EXPECT_SAME(shown(), QStringLiteral("Insert Successfully"));
    EXPECT_SAME(rows(QStringLiteral("select i.IssueNo, i.IDNo, i.StaffStudent, d.BookNo from BookIssue i "
                                    "join BookIssueDet d on d.IssueNo = i.IssueNo order by d.BookNo")),
                QStringList({QStringLiteral("41|7|S|1100"), QStringLiteral("41|7|S|2100")}));
    EXPECT_SAME(w.txtIssueNo->text(), QStringLiteral("42"));

    // the limit of 2 is reached: the student is told and the number box emptied
    MessageService::instance().clearShown();
    w.optStudent->setChecked(true);
    enterIn(w.txtID, QStringLiteral("7"));
    EXPECT_SAME(shown(), QStringLiteral("Already Issued Books - 2"));
    EXPECT_SAME(w.txtID->text(), QString());

    // back on 12 July: 3 days late at 2 a day; lowered to 5 and confirmed
    w.SSTBookIssRecp->setCurrentIndex(frmBookIssueReceipt::ReturnPage);
    // Index 1 is the second listed loan, and value() gives an empty string if it is absent, so the
    // check fails without reading past the list. The section skips the first cell.
    EXPECT_SAME(gridRows(w.msfView).value(1).section(QLatin1Char('|'), 1, 3), QStringLiteral("ASHA|1100|ALGEBRA"));
    // The date is set before the copy number because the fine is worked out on that entry. From 1
    // to 12 July is 11 days; less the 7 allowed and one more, 3 are charged, and 3 x 2 = 6.
    w.dtpRecpDate->setDate(QDate(2024, 7, 12));
    enterIn(w.txtRecpBookNo, QStringLiteral("1100"));
    EXPECT_SAME(w.txtLateDays->text() + QLatin1Char('|') + w.txtFine->text() + QLatin1Char('|') + w.txtTotal->text(),
                QStringLiteral("3|2|6"));
    // A late copy waits here: it joins the return grid only once its total is accepted.
    EXPECT_EQ(QApplication::focusWidget(), w.txtTotal);
    // below 0 or beyond the column: refused in the box
    for (const char* refused : {"-1", "10000000000000"}) {
        MessageService::instance().clearShown();
        enterIn(w.txtTotal, QLatin1String(refused));
        EXPECT_SAME(shown(), QStringLiteral("Invalid Amount")) << refused;
        EXPECT_EQ(QApplication::focusWidget(), w.txtTotal) << refused;
    }
    enterIn(w.txtTotal, QStringLiteral("5"));
    enterIn(w.txtRecpBookNo, QStringLiteral("1100"));
    EXPECT_SAME(gridRows(w.msfBookRecpDet), QStringList{QStringLiteral("1|1100|ALGEBRA|1|41|5")})
        << "a loan is not added twice";
    MessageService::instance().clearShown();
    EXPECT_TRUE(w.cmdSave_Click());
    EXPECT_SAME(shown(), QStringLiteral("Insert Successfully"));
    EXPECT_SAME(rows(QStringLiteral("select RecpNo, BookNo, Fine, Tranrefno from BookReceipt")),
                QStringList{QStringLiteral("61|1100|5.00|21")});
    // The fine is posted as two opposite entries of the same amount under one reference, which the
    // receipt row and the print request also carry.
    EXPECT_SAME(journal(QStringLiteral("21")), QStringList({QStringLiteral("CASH|FINE|5.00|BR|D|0"),
                                                            QStringLiteral("FINE|CASH|5.00|BR|C|1")}));
    const PrintRequest request = readPrintRequest(printRequestPath());
    EXPECT_SAME(request.tranRefno, QStringLiteral("21"));
    EXPECT_EQ(request.entryType, QStringLiteral("BR"));
    EXPECT_SAME(w.txtRecpNo->text(), QStringLiteral("62"));
}

// A return dated before its copy was lent is refused at the date box; dated right it is saved.
TEST_F(BookIssueReceiptWindowTest, AReturnBeforeItsIssueIsRefusedAtTheDateBox)
{
    issue(library::BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1100"))}, QDate(2024, 7, 1));
    frmBookIssueReceipt w;
    activate(w);
    w.SSTBookIssRecp->setCurrentIndex(frmBookIssueReceipt::ReturnPage);
    w.dtpRecpDate->setDate(QDate(2024, 6, 30));
    enterIn(w.txtRecpBookNo, QStringLiteral("1100"));
    // Entering the number does not test the date; the copy is listed and the refusal comes on
    // saving. With nothing late, it goes straight into the grid with an empty fine.
    EXPECT_SAME(gridRows(w.msfBookRecpDet), QStringList{QStringLiteral("1|1100|ALGEBRA|1|41|")});
    MessageService::instance().clearShown();
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_SAME(shown(), QStringLiteral("Please Select Valid Date"));
    EXPECT_TRUE(w.dtpRecpDate->hasFocus());
    EXPECT_EQ(count(QStringLiteral("BookReceipt")), 0);
    // The reference stays at 20, so a refused save uses up no number.
    EXPECT_SAME(setting(QStringLiteral("Tranrefno")), QStringLiteral("20"));
    EXPECT_FALSE(QFile::exists(printRequestPath()));

    // The listed copy is still in the grid, so only the date needs correcting. A return on the day
    // of issue is accepted, and the empty fine is stored as 0.00.
    w.dtpRecpDate->setDate(QDate(2024, 7, 1));
    MessageService::instance().clearShown();
    EXPECT_TRUE(w.cmdSave_Click());
    EXPECT_SAME(rows(QStringLiteral("select BookNo, RecpDate::date, Fine from BookReceipt")),
                QStringList{QStringLiteral("1100|2024-07-01|0.00")});
}

TEST_F(BookIssueReceiptWindowTest, AnEmptyReturnSavesNothingAndWritesNoRequest)
{
    frmBookIssueReceipt w;
    activate(w);
    w.SSTBookIssRecp->setCurrentIndex(frmBookIssueReceipt::ReturnPage);
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_SAME(shown(), QStringLiteral("Nothing to save"));
    EXPECT_FALSE(QFile::exists(printRequestPath()));
    EXPECT_SAME(setting(QStringLiteral("Tranrefno")), QStringLiteral("20"));
}

} // namespace
