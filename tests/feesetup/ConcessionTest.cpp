// Concessions and exclusions: the save, the selection of fee rows, and the entry grid with its
// limit, Payable and pair rule.
#include "../shell/ShellTestSupport.h"
#include "feesetup/ConcessionService.h"
#include "feesetup/frmStudentFeesConcession.h"
#include "installer/ProcTestSupport.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/KeyInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include "db/Connection.h"

using namespace vx;
using namespace vx::feesetup;
using vx::test::exec;
using vx::test::rows;

namespace {

// Checks how concessions and exclusions are limited, stored and shown, first on the service
// functions and then through the entry window. The base fixture seeds one study year with five
// students and six fee rows, and reductions() reads the stored amounts back around a save. The
// window fixture adds a shown, active window whose cells are filled key by key. In the entry grid,
// columns 8 to 12 are fee, concession, exclusion, paid and payable, the last being the fee less
// the other three. The SQL texts repeat the year 3 as a literal, so a new value here must be
// changed there too.
constexpr int kConcessYear = 3;

class ConcessionTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        gUserId = QStringLiteral("7");
        gStudyYearId = QString::number(kConcessYear);
        gShowClass = gShowSection = true;
        exec(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate, NewJoin) values "
                            "(3, '2024-25', '2024-04-01', '2025-03-31', '2024-06-01')"));
        // Group 1 also has an entry named VI, so a class looked up by name alone, without its
        // group 4, could find 61 instead of 41.
        exec(QStringLiteral("insert into StGroupDet (StGroupDetid, StGroupid, StGroupDetName) values "
                            "(41, 4, 'VI'), (42, 4, 'VII'), (51, 5, 'A'), (61, 1, 'VI')"));
        exec(QStringLiteral("insert into FeesMaster (FeesID, FeesName) values (1, 'TUITION FEES'), (2, 'LAB FEES')"));
        exec(QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName) values (1, 'TERM I'), (2, 'TERM II')"));
        // no, name, joined, class, active
        concessStudent(1001, QStringLiteral("ANU"), QStringLiteral("2023-06-01"), 41, QStringLiteral("Y"));
        concessStudent(1002, QStringLiteral("BALA"), QStringLiteral("2024-07-01"), 41, QString());
        concessStudent(1003, QStringLiteral("CHITRA"), QStringLiteral("2024-06-01"), 41, QStringLiteral("Y"));
        concessStudent(1004, QStringLiteral("DEVI"), QStringLiteral("2024-06-01"), 42, QStringLiteral("Y"));
        concessStudent(1005, QStringLiteral("ELAN"), QStringLiteral("2024-06-01"), 41, QStringLiteral("N"));
        // FeesRefno, student, fee, term, amount, concession, exclusion
        feeRow(11, 1001, 1, 1, QStringLiteral("1000"), QStringLiteral("100"), QVariant());
        feeRow(12, 1001, 2, 1, QStringLiteral("200"), QStringLiteral("50"), QVariant());
        feeRow(13, 1002, 1, 2, QStringLiteral("1000"), QVariant(), QStringLiteral("200"));
        feeRow(14, 1003, 1, 1, QVariant(), QVariant(), QVariant());
        feeRow(15, 1004, 1, 1, QStringLiteral("500"), QVariant(), QVariant());
        feeRow(16, 1005, 1, 1, QStringLiteral("500"), QVariant(), QVariant());
        // Only receipts that are not cancelled count as paid: fee row 13 has 300 paid, not 1299,
        // and the null mark on row 12 leaves its 250 in force.
        exec(QStringLiteral("insert into StudentFeesCollection (StudentNo, FeesRefno, FeesAmount, Cancel) values "
                            "(1002, 13, 300, ''), (1002, 13, 999, 'Y'), (1001, 12, 250, null)"));
    }

    void TearDown() override
    {
        // The switches are globals and would outlive the fixture, so they are put back for
        // whichever test runs next.
        gShowClass = gShowSection = false;
        ShellTest::TearDown();
    }

    // One number serves as both StRefNo and StudentNo, and the section is always 51 (A). A null
    // active text is stored as SQL null rather than as an empty string, which is the case BALA
    // needs.
    static void concessStudent(qint64 no, const QString& name, const QString& joined, int cls, const QString& active)
    {
        exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, DateOfJoin) values (?, ?, ?, ?)"),
             {no, no, name, joined});
        exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid, ClassID, SectionID, "
                            "Active) values (?, ?, ?, 3, ?, 51, ?)"),
             {no, no, name, cls, active.isNull() ? QVariant() : QVariant(active)});
    }

    // The rows carry user 5 while the fixture's working user is 7. The 5 still read back after a
    // save shows that saving the reductions leaves Userid alone.
    static void feeRow(int ref, qint64 student, int fee, int term, const QVariant& amount, const QVariant& con,
                       const QVariant& exc)
    {
        exec(QStringLiteral("insert into StudentFeesDetail (FeesRefno, StudentNo, FeesID, FeesTermID, FeesAmount, ConAmount, "
                            "ExcAmount, EntryDate, LastDate, Studyyearid, Userid) "
                            "values (?, ?, ?, ?, ?, ?, ?, '2024-06-10', '2024-07-10', 3, 5)"),
             {ref, student, fee, term, amount, con, exc});
    }

    // Gives one text for each fee row with the columns joined by a bar, where a tilde stands for
    // null. This keeps an amount never entered apart from a stored 0.00.
    static QStringList reductions()
    {
        return rows(QStringLiteral("select FeesRefno, FeesAmount, ConAmount, ExcAmount, Userid from StudentFeesDetail "
                                   "order by FeesRefno"));
    }
};

// An empty list and a negative amount are refused. In the second refusal row 11 is valid and comes
// before the bad row 12, so unchanged tables prove that the check or the rollback covers the whole
// list.
TEST_F(ConcessionTest, SaveWritesBothAmountsOfEveryListedRowOrNothing)
{
    const QStringList before = reductions();
    struct Case {
        QList<FeeReduction> rows;
        QString refusal;
    } refused[] = {
        {{}, QStringLiteral("Nothing to save")},
        {{{11, Money::fromCents(100), Money()}, {12, Money(), Money::fromCents(-1)}}, QStringLiteral("Invalid Amount")},
    };
    for (const Case& c : refused) {
        // Stays empty when nothing is thrown, so a save that wrongly goes through fails the
        // comparison below.
        QString refusal;
        try {
            saveFeeReductions(gConn(), c.rows);
        } catch (const DbError& e) {
            refusal = e.message();
        }
        EXPECT_SAME(refusal, c.refusal);
        EXPECT_SAME(reductions(), before);
    }
    // The result is the number of rows written. A default Money is stored as 0.00 and not as null,
    // so row 11 loses its concession of 100.00, while the rows not in the list keep their nulls.
    EXPECT_EQ(saveFeeReductions(gConn(), {{11, Money(), Money()}, {13, Money::fromCents(12345), Money::fromCents(5)}}), 2);
    EXPECT_SAME(reductions(), QStringList({
                                  QStringLiteral("11|1000.00|0.00|0.00|5"), QStringLiteral("12|200.00|50.00|~|5"),
                                  QStringLiteral("13|1000.00|123.45|0.05|5"), QStringLiteral("14|~|~|~|5"),
                                  QStringLiteral("15|500.00|~|~|5"), QStringLiteral("16|500.00|~|~|5"),
                              }));
}

// Of a fee of 1000.00, with 300.00 paid and 200.00 excluded, exactly 500.00 may still be conceded;
// one cent more is refused.
TEST_F(ConcessionTest, LimitLetsPaidAndBothAmountsReachTheFeeButNotExceedIt)
{
    const Money fee = Money::fromCents(100000), paid = Money::fromCents(30000), exclusion = Money::fromCents(20000);
    EXPECT_TRUE(reductionWithinFee(fee, paid, exclusion, Money::fromCents(50000)));
    EXPECT_FALSE(reductionWithinFee(fee, paid, exclusion, Money::fromCents(50001)));
}

class ConcessionWindowTest : public ConcessionTest {
protected:
    void SetUp() override
    {
        ConcessionTest::SetUp();
        MessageService::instance().setScripted(true);
        w = std::make_unique<frmStudentFeesConcession>();
        w->show();
        // Qt gives the keyboard focus only to widgets of the active window, and the tests rely on
        // focus and key presses. The events are processed next so that showing and activation are
        // done before a test begins.
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes first, while the state set up by the base fixtures still exists.
        w.reset();
        ConcessionTest::TearDown();
    }

    QString cell(int row, int col) const { return w->msfEntry->textMatrix(row, col); }
    // The editor stands on (row, col); its text is replaced by typing.
    void typeAt(int row, int col, const QString& text)
    {
        w->editor()->moveTo(row, col);
        w->txtAdd->selectAll();
        test::pressKey(Qt::Key_Backspace);
        test::typeText(text);
    }
    QString lastShown() const { return MessageService::instance().lastShown(); }

    std::unique_ptr<frmStudentFeesConcession> w;
};

TEST_F(ConcessionWindowTest, SearchListsBandedRowsAndOpensTheEditorOnTheFirstConcession)
{
    EXPECT_EQ(w->filters->lblClass->text(), QStringLiteral("Class"));
    w->filters->cboClass->setEditText(QStringLiteral("VI"));
    w->cmdSearch_Click();
    // The heading row plus four fee rows. Class VI leaves out DEVI, who is in VII, and ELAN is
    // left out as inactive.
    ASSERT_EQ(w->msfEntry->rows(), 5);
    EXPECT_EQ(cell(0, 12), QStringLiteral("Payable"));
    // Column 3 holds the fee row's reference; it has no width but its text can still be read, as
    // the expected rows show.
    EXPECT_EQ(w->msfEntry->colWidth(3), 0);
    // Payable may go below zero: LAB FEES is 200.00 less 50.00 conceded and 250.00 paid, which
    // gives -100.00. Null amounts, as on row 14, are listed as 0.00.
    const QStringList expected[] = {
        {"1", "1001", "ANU", "11", "TUITION FEES", "TERM I", "10/06/2024", "10/07/2024", "1000.00", "100.00", "0.00", "0.00", "900.00"},
        {"2", "1001", "ANU", "12", "LAB FEES", "TERM I", "10/06/2024", "10/07/2024", "200.00", "50.00", "0.00", "250.00", "-100.00"},
        {"3", "1002", "BALA", "13", "TUITION FEES", "TERM II", "10/06/2024", "10/07/2024", "1000.00", "0.00", "200.00", "300.00", "500.00"},
        {"4", "1003", "CHITRA", "14", "TUITION FEES", "TERM I", "10/06/2024", "10/07/2024", "0.00", "0.00", "0.00", "0.00", "0.00"},
    };
    for (int r = 1; r <= 4; ++r) {
        QStringList cells;
        for (int c = 0; c < 13; ++c)
            cells << cell(r, c);
        EXPECT_SAME(cells, expected[r - 1]);
    }
    // students banded: first tinted, second plain, third tinted; amounts never
    const QColor band(201, 239, 232);
    EXPECT_EQ(w->msfEntry->cellBackColor(1, 8), band);
    EXPECT_EQ(w->msfEntry->cellBackColor(2, 0), band);
    EXPECT_NE(w->msfEntry->cellBackColor(3, 0), band);
    EXPECT_EQ(w->msfEntry->cellBackColor(4, 2), band);
    EXPECT_NE(w->msfEntry->cellBackColor(1, 9), band);
    EXPECT_EQ(w->editor()->openRow(), 1);
    EXPECT_EQ(w->editor()->openCol(), 9);

    // a student text naming nobody lists nothing
    w->filters->cboStudentName->setEditText(QStringLiteral("NOBODY"));
    w->cmdSearch_Click();
    // A grid with nothing to list keeps its heading and one blank row, so an empty result counts
    // two rows and not one.
    EXPECT_EQ(w->msfEntry->rows(), 2);
    EXPECT_TRUE(cell(1, 1).isEmpty());
}

TEST_F(ConcessionWindowTest, TypedAmountsKeepTheLimitSetPayableAndSave)
{
    w->filters->cboClass->setEditText(QStringLiteral("VI"));
    w->filters->cboSection->setEditText(QStringLiteral("A"));
    w->cmdSearch_Click();

    // refused texts put back what the cell held before the key
    struct Case {
        int row, col;
        QString typed;
        QString kept;
    } cases[] = {
        {1, 9, QStringLiteral("40x"), QStringLiteral("40")},
        {1, 9, QStringLiteral("-"), QString()},
        {3, 10, QStringLiteral("701"), QStringLiteral("70")}, // 300 paid of 1000
        {3, 10, QStringLiteral("200"), QStringLiteral("200")},
        {3, 9, QStringLiteral("500.01"), QStringLiteral("500.0")}, // 300 paid and 200 excluded
    };
    // The cases build on each other: the exclusion of 200 accepted on row 3 lowers its concession
    // limit from 700 to 500. There 500.0 still passes and the last 1 of 500.01 is turned down.
    for (const Case& c : cases) {
        MessageService::instance().clearShown();
        typeAt(c.row, c.col, c.typed);
        EXPECT_SAME(w->txtAdd->text(), c.kept) << c.typed.toStdString();
        // An accepted text must bring no message at all, which is why the messages are cleared
        // before each case.
        EXPECT_SAME(lastShown(), c.kept == c.typed ? QString() : QStringLiteral("Invalid Amount"));
    }
    // the fee reached exactly; Enter goes Concession, Exclusion, next row, and Save at the end
    typeAt(3, 9, QStringLiteral("500"));
    test::pressKey(Qt::Key_Return);
    EXPECT_EQ(w->editor()->openCol(), 10);
    // Enter takes the typed amount into the row: 1000 less 500 conceded, 200 excluded and 300 paid
    // leaves nothing payable.
    EXPECT_EQ(cell(3, 12), QStringLiteral("0.00"));
    test::pressKey(Qt::Key_Return);
    EXPECT_EQ(w->editor()->openRow(), 4);
    EXPECT_EQ(w->editor()->openCol(), 9);
    test::pressKey(Qt::Key_Return);
    test::pressKey(Qt::Key_Return);
    // A row of -1 means the editor is closed, which happens when Enter leaves the exclusion of the
    // last row.
    EXPECT_EQ(w->editor()->openRow(), -1);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdSave);

    // digit groups typed key by key
    MessageService::instance().clearShown();
    // The text passes through 1 followed by a comma, which must not be refused halfway. The full
    // 1000 equals the fee of row 11, on which nothing is paid.
    typeAt(1, 9, QStringLiteral("1,000"));
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());

    // settled beyond its fee: passing through keeps the stored amounts, a typed one resets both
    w->editor()->moveTo(2, 9);
    w->editor()->moveTo(2, 10);
    w->editor()->moveTo(1, 9);
    EXPECT_EQ(cell(2, 9), QStringLiteral("50.00"));
    EXPECT_EQ(cell(2, 12), QStringLiteral("-100.00"));
    typeAt(2, 10, QStringLiteral("0"));
    w->editor()->moveTo(1, 9);
    EXPECT_EQ(cell(2, 9), QStringLiteral("0"));
    EXPECT_EQ(cell(2, 10), QStringLiteral("0"));
    EXPECT_EQ(cell(2, 12), QStringLiteral("-50.00"));

    // a row taken out of the grid keeps what is stored (the last row is blanked)
    w->editor()->moveTo(4, 9);
    // Without a valid key the row is not part of the save, so fee row 14 keeps its nulls below
    // instead of getting zeros.
    w->editor()->deleteRow();
    EXPECT_TRUE(cell(4, 1).isEmpty());
    EXPECT_FALSE(w->msfEntry->rowKey(4).isValid());

    // With the section level switched on, a section must be chosen before saving; the refused call
    // returns false and the typed amounts stay for the second try.
    w->filters->cboSection->setEditText(QString());
    EXPECT_FALSE(w->cmdSave_Click());
    EXPECT_EQ(lastShown(), QStringLiteral("Select Section"));
    w->filters->cboSection->setEditText(QStringLiteral("A"));
    ASSERT_TRUE(w->cmdSave_Click());
    EXPECT_EQ(lastShown(), QStringLiteral("Insert Successfully"));
    // Rows 11, 12 and 13 carry the amounts typed above. Rows 15 and 16 were never listed and are
    // unchanged.
    EXPECT_SAME(reductions(), QStringList({
                                  QStringLiteral("11|1000.00|1000.00|0.00|5"), QStringLiteral("12|200.00|0.00|0.00|5"),
                                  QStringLiteral("13|1000.00|500.00|200.00|5"), QStringLiteral("14|~|~|~|5"),
                                  QStringLiteral("15|500.00|~|~|5"), QStringLiteral("16|500.00|~|~|5"),
                              }));
    EXPECT_EQ(w->msfEntry->rows(), 2);
}

TEST_F(ConcessionWindowTest, ReportGroupsTheRowsWithAConcessionOrExclusionPerStudent)
{
    EXPECT_TRUE(w->cmdView_Click());
    EXPECT_TRUE(w->msfView->isVisible());
    // The cells are gathered into one list, so the check does not depend on where the headings and
    // the total stand.
    QStringList texts;
    for (int r = 0; r < w->msfView->rows(); ++r)
        for (int c = 0; c < w->msfView->cols(); ++c)
            texts << w->msfView->textMatrix(r, c);
    EXPECT_TRUE(texts.contains(QStringLiteral("ANU - VI - A")));
    EXPECT_TRUE(texts.contains(QStringLiteral("BALA - VI - A")));
    EXPECT_FALSE(texts.contains(QStringLiteral("CHITRA - VI - A")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Grand Total:")));
    // A fee name that matches nothing makes the view fail, and the grid of the earlier report is
    // hidden so that it cannot be taken for the answer.
    w->filters->cboFees->setEditText(QStringLiteral("NO SUCH FEE"));
    EXPECT_FALSE(w->cmdView_Click());
    EXPECT_FALSE(w->msfView->isVisible());
}

TEST_F(ConcessionWindowTest, StudentListFollowsTheNumberAndLevelsAndChoosesTheFirst)
{
    w->filters->cboClass->setEditText(QStringLiteral("VI"));
    // The student list is filled when its box receives the focus, from the levels chosen by then,
    // so the class is set first and the events are processed after.
    w->filters->cboStudentName->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w->filters->cboStudentName->count(), 3); // ANU, BALA, CHITRA; ELAN's placement is inactive
    EXPECT_EQ(w->filters->cboStudentName->currentText(), QStringLiteral("ANU"));
    w->cmdSearch_Click();
    // The first student was chosen when the list was filled, so the search is narrowed to ANU: the
    // heading and her two fee rows.
    EXPECT_EQ(w->msfEntry->rows(), 3);
    EXPECT_EQ(w->msfEntry->rowValue(2, QStringLiteral("StudentNo")).toLongLong(), 1001);

    // The focus goes to the number box so that its return to the name box is a fresh focus change,
    // which fills the list again.
    w->filters->txtStudentNo->setFocus();
    // The digits before the x are taken as the number, so the list narrows to student 1003 alone.
    w->filters->txtStudentNo->setText(QStringLiteral("1003x"));
    w->filters->cboStudentName->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w->filters->cboStudentName->count(), 1);
    EXPECT_EQ(w->filters->cboStudentName->itemData(0).toLongLong(), 1003);
}

} // namespace
