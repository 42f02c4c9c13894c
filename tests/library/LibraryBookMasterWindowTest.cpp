// The catalogue window's main roads by keyboard, offscreen, with messages recorded.
#include "LibraryFixture.h"
#include "library/frmLibraryBookMaster.h"
#include "shell/ShellTestSupport.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace vx;
using namespace vx::test;
using vx::library::frmLibraryBookMaster;

namespace {

// Drives the catalogue window against the fixture's small library and checks three things after
// each step: the recorded messages, the grids and the rows in the tables. A test builds its own
// window, picks a page, fills boxes by keys or by setText, and calls the fill and save methods
// directly. The session is started before a window exists, because shown() can only read messages
// that were recorded. Saves go through the real database, so later steps of a test depend on the
// rows that earlier ones wrote.
class LibraryBookMasterWindowTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        startWindowSession();
    }
    // User, year and rights live in globals outside the fixture object, so they are reset here and
    // do not rely on a destructor.
    void TearDown() override { shelltest::resetProgramState(); }

    static QStringList column(const Grid* g, int col)
    {
        QStringList out;
        // Starts at 1 because row 0 holds the captions. The blank entry row at the end of the
        // copies grid is included, which is why expected lists of that grid end in an empty
        // string.
        for (int r = 1; r < g->rows(); ++r)
            out << g->textMatrix(r, col);
        return out;
    }
};

// Follows one title from empty form to stored rows. The fixture ends at title 2, so the form
// offers 3, and after the save it offers 4.
TEST_F(LibraryBookMasterWindowTest, NewTitleWithNumberedCopiesThenLoadedFromTheList)
{
    frmLibraryBookMaster w;
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.SSTBookMaster->currentIndex(), frmLibraryBookMaster::ViewPage);
    // titles without an author or category are listed too
    EXPECT_TRUE(column(w.msfView, 7).contains(QStringLiteral("2100")));
    w.SSTBookMaster->setCurrentIndex(frmLibraryBookMaster::EntryPage);
    EXPECT_SAME(w.txtBookID->text(), QStringLiteral("3"));
    w.txtBookName->setFocus();
    // The apostrophe is dropped while typing: seven keys leave six letters.
    typeText(QStringLiteral("O'HENRY"));
    EXPECT_SAME(w.txtBookName->text(), QStringLiteral("OHENRY"));
    // a known author picked from the list
    w.txtAuthor->setFocus();
    // Lower-case letters are enough to find the author. Down moves the focus into the list and
    // Enter takes the name back to the box.
    typeText(QStringLiteral("eu"));
    pressKey(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w.msfSearch->view());
    pressKey(Qt::Key_Return);
    EXPECT_SAME(w.txtAuthor->text(), QStringLiteral("EULER"));
    w.txtBookCost->setText(QStringLiteral("80"));
    // Enter in the count box works out the range: three copies from 3100 end at 3100 + 3 - 1 =
    // 3102.
    enterIn(w.txtNoofCopies, QStringLiteral("3"));
    EXPECT_SAME(w.txtStartNo->text() + QLatin1Char('-') + w.txtEndNo->text(), QStringLiteral("3100-3102"));
    w.fillCopies();
    EXPECT_SAME(column(w.msfEntry, 1), QStringList({QStringLiteral("3100"), QStringLiteral("3101"), QStringLiteral("3102"), QString()}));
    EXPECT_TRUE(w.cmdSave_Click());
    EXPECT_SAME(shown(), QStringLiteral("Insert Successfully"));
    // The joins are inner ones, so a title saved without its author or without copies would give
    // no rows at all. The single cost of 80 must appear on each copy.
    EXPECT_SAME(rows(QStringLiteral("select b.BookName, a.AuthorName, s.BookNo, s.BookCost from BookMaster b "
                                    "join AuthorMaster a on a.AuthorID = b.AuthorID join BookStock s on s.BookID = b.BookID "
                                    "where b.BookID = 3 order by s.BookNo")),
                QStringList({QStringLiteral("OHENRY|EULER|3100|80.00"), QStringLiteral("OHENRY|EULER|3101|80.00"),
                             QStringLiteral("OHENRY|EULER|3102|80.00")}));
    EXPECT_SAME(w.txtBookID->text(), QStringLiteral("4"));

    // loading needs the edit right, from the list and from the id box alike
    MessageService::instance().clearShown();
    // The message list was cleared first because shown() joins everything recorded, and the insert
    // message would still be in it.
    enterIn(w.txtBookID, QStringLiteral("2"));
    EXPECT_SAME(shown(), QStringLiteral("Access Denied"));
    // The right is granted while the window is open, so it has to be looked up at each load and
    // not once at the start.
    gCanEdit = true;
    enterIn(w.txtBookID, QStringLiteral("2"));
    EXPECT_SAME(w.txtBookName->text(), QStringLiteral("POEMS"));
    EXPECT_SAME(column(w.msfEntry, 1), QStringList({QStringLiteral("2100"), QString()}));
}

// The copies grid's Purchase Date is edited in the date box, not typed as text.
TEST_F(LibraryBookMasterWindowTest, CopiesGridDatesTakeTheDateBox)
{
    frmLibraryBookMaster w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.SSTBookMaster->setCurrentIndex(frmLibraryBookMaster::EntryPage);
    // Set before fillCopies(), which stamps this date on each row it makes.
    w.dtpPurDate->setDate(QDate(2024, 6, 15));
    enterIn(w.txtNoofCopies, QStringLiteral("2"));
    w.fillCopies();
    EXPECT_SAME(column(w.msfEntry, 4), QStringList({QStringLiteral("15/06/2024"), QStringLiteral("15/06/2024"), QString()}));
    // Book No, Enter: on to Remarks and Book Cost in txtAdd, then the date box
    QTableView* view = w.msfEntry->view();
    // Row 2 is the second copy and column 1 its Book No. The events must be processed before the
    // text box is over the cell and has the focus that the key presses below rely on.
    view->setCurrentIndex(view->model()->index(2, 1));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w.txtAdd);
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.txtAdd);
    EXPECT_EQ(w.msfEntry->col(), 3);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w.msfEntry->col(), 4);
    EXPECT_TRUE(w.DtpDate->isVisible());
    EXPECT_FALSE(w.txtAdd->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.DtpDate);
    EXPECT_EQ(w.DtpDate->date(), QDate(2024, 6, 15));
    // Up raises the day by one, from 15 to 16, so the value written back can be told from the one
    // that was there.
    pressKey(Qt::Key_Up);
    pressKey(Qt::Key_Return);
    // written back as dd/MM/yyyy; Enter goes on to Book No of the next row
    EXPECT_SAME(w.msfEntry->textMatrix(2, 4), QStringLiteral("16/06/2024"));
    // The two copies fill rows 1 and 2, so row 3 is the blank entry row, and the text box takes
    // over from the date box again.
    EXPECT_EQ(w.msfEntry->row(), 3);
    EXPECT_EQ(w.msfEntry->col(), 1);
    EXPECT_FALSE(w.DtpDate->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.txtAdd);
}

// Amounts, counts and the id are read as plain numbers their columns hold: anything else is
// refused and saves nothing; a box the window refuses itself takes the focus.
TEST_F(LibraryBookMasterWindowTest, NumbersTheColumnsCannotHoldAreRefused)
{
    const struct {
        const char* name;
        int page;
        // A pointer to member, so that one table can name a box of a window that is only created
        // inside the loop.
        QLineEdit* frmLibraryBookMaster::*box;
        const char* text;
        // Chooses between the two saves of the window: true calls cmdClassSave_Click(), false
        // cmdSave_Click().
        bool classSave;
        // False means only that the focus is not checked for this case, not that it must be
        // elsewhere.
        bool focused;
        const char* refusal = "Invalid Amount";
    } cases[] = {
        {"cost not a number", frmLibraryBookMaster::EntryPage, &frmLibraryBookMaster::txtBookCost, "12a", false, true},
        {"copies not a number", frmLibraryBookMaster::EntryPage, &frmLibraryBookMaster::txtNoofCopies, "1e5", false, true},
        {"cost beyond a copy's column", frmLibraryBookMaster::EntryPage, &frmLibraryBookMaster::txtBookCost, "100000000",
         false, false},
        {"id beyond its column", frmLibraryBookMaster::EntryPage, &frmLibraryBookMaster::txtBookID, "2147483648", false,
         false, "Please Select Valid Book ID"},
        {"days with a fraction", frmLibraryBookMaster::RulesPage, &frmLibraryBookMaster::txtStaffDays, "7.5", false, true},
        {"class books not a number", frmLibraryBookMaster::RulesPage, &frmLibraryBookMaster::txtClassStudentBookno, "x",
         true, true},
    };
    for (const auto& c : cases) {
        // A new window for each case, so that a bad value left in one box cannot cause the next
        // refusal.
        frmLibraryBookMaster w;
        w.show();
        QApplication::setActiveWindow(&w);
        w.SSTBookMaster->setCurrentIndex(c.page);
        // The title and its copies are valid and filled in first, which leaves the box under test
        // as the only reason to refuse. For the count box, the good 2 is overwritten afterwards.
        if (c.page == frmLibraryBookMaster::EntryPage) {
            w.txtBookName->setText(QStringLiteral("ATLAS"));
            enterIn(w.txtNoofCopies, QStringLiteral("2"));
            w.fillCopies();
        }
        // The rules page refuses a save without a class, which would hide the refusal wanted here.
        // The bad text is then put in by setText, past any filter on typed keys.
        w.cboClass->setCurrentText(QStringLiteral("IX"));
        (w.*c.box)->setText(QLatin1String(c.text));
        MessageService::instance().clearShown();
        EXPECT_FALSE(c.classSave ? w.cmdClassSave_Click() : w.cmdSave_Click()) << c.name;
        EXPECT_SAME(shown(), QString::fromLatin1(c.refusal)) << c.name;
        if (c.focused) {
            EXPECT_EQ(QApplication::focusWidget(), w.*c.box) << c.name;
        }
    }
    // Checked once after all cases: the two titles are the fixture's own.
    EXPECT_EQ(count(QStringLiteral("BookMaster")), 2);
    EXPECT_EQ(count(QStringLiteral("LibraryCond")), 0);
}

// The rules page has two saves: cmdSave_Click() writes the general row, whose class is null, and
// cmdClassSave_Click() the row of the chosen class. Saving again replaces the row instead of
// adding one.
TEST_F(LibraryBookMasterWindowTest, RulesTabReplacesItsRows)
{
    frmLibraryBookMaster w;
    w.show();
    w.SSTBookMaster->setCurrentIndex(frmLibraryBookMaster::RulesPage);
    w.txtStaffBooks->setText(QStringLiteral("2"));
    w.txtStaffDays->setText(QStringLiteral("30"));
    w.txtFinePerDay->setText(QStringLiteral("1.5"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_SAME(shown(), QStringLiteral("Select Class Name"));
    w.cboClass->setCurrentText(QStringLiteral("IX"));
    EXPECT_TRUE(w.cmdSave_Click());
    w.cboClass->setCurrentText(QStringLiteral("IX"));
    w.txtClassStudentBookno->setText(QStringLiteral("3"));
    w.txtClassStudentDays->setText(QStringLiteral("7"));
    EXPECT_TRUE(w.cmdClassSave_Click());
    // The class is chosen again and only the book count typed. The stored days come out as 0 and
    // not the earlier 7, so neither the box nor the old row hands its value on.
    w.cboClass->setCurrentText(QStringLiteral("IX"));
    w.txtClassStudentBookno->setText(QStringLiteral("4"));
    EXPECT_TRUE(w.cmdClassSave_Click());
    // A null is written as ~ here. The staff columns are null in the class row, and 41 is class
    // IX.
    EXPECT_SAME(rows(QStringLiteral("select StaffBooks, StudentBooks, StaffDays, StudentDays, Classid, FinePerDay "
                                    "from LibraryCond order by Classid nulls first")),
                QStringList({QStringLiteral("2|0|30|0|~|1.50"), QStringLiteral("~|4|~|0|41|0.00")}));
    EXPECT_SAME(column(w.msfTermView, 0).first(), QString()) << "the general row first";
    w.SSTBookMaster->setCurrentIndex(frmLibraryBookMaster::ViewPage);
    EXPECT_FALSE(w.cmdSave_Click()) << "Save on the list does nothing";
    EXPECT_EQ(count(QStringLiteral("LibraryCond")), 2);
}

} // namespace
