// The open-dues grid on its own: rows laid out by a column description with their keys and
// Money, the total, the amount typed through its cell editor, and columns kept inside the grid.
#include "receipts/OpenDuesGrid.h"
#include "core/Money.h"
#include "ui/GridCellEditor.h"
#include "ui/KeyInput.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::receipts;

namespace {

// Lets the tests write amounts as plain literals, such as money("500.00").
Money money(const char* text) { return Money::fromText(QString::fromLatin1(text)); }

// Builds a due of year 3 with fixed term and dates, so a test names only what it checks: the
// reference, the fee name and the balance.
OpenDue due(qint64 refno, const char* fees, const char* balance, ReceiptKind kind = ReceiptKind::SchoolFee)
{
    OpenDue d;
    d.kind = kind;
    d.studyYearId = 3;
    d.refno = refno;
    d.fees = QString::fromLatin1(fees);
    d.term = QStringLiteral("TERM I");
    d.entryDate = QDate(2024, 6, 10);
    d.lastDate = QDate(2024, 7, 10);
    d.balance = money(balance);
    return d;
}

// S.No, Fees, Fees Amount (typed), Discount (typed), Balance, with the amount's total.
DuesGridLayout payingLayout()
{
    DuesGridLayout l;
    // The tests address columns by their place in this list: 1 is the reference, 3 the amount, 4
    // the discount and 5 the balance. Inserting a column means renumbering them. The reference has
    // width 0, so it is hidden but still holds its text.
    l.columns = {{DueField::Number, QStringLiteral("S.No")},
                 {DueField::Refno, QStringLiteral("Fees Refno"), 0},
                 {DueField::Fees, QStringLiteral("Fees")},
                 {DueField::Amount, QStringLiteral("Fees Amount")},
                 {DueField::Discount, QStringLiteral("Discount")},
                 {DueField::Balance, QStringLiteral("Balance")}};
    l.total = DueField::Amount;
    l.typed = {DueField::Amount, DueField::Discount};
    return l;
}

// Reads every column from 0 on, hidden ones too, so an expected row must list the zero-width
// reference as well.
QStringList rowTexts(const Grid& g, int row)
{
    QStringList out;
    for (int c = 0; c < g.cols(); ++c)
        out << g.textMatrix(row, c);
    return out;
}

class OpenDuesGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message service is one shared instance. Its record is cleared so that shown()
        // returns only messages of the running test.
        MessageService::instance().setScripted(true);
        MessageService::instance().clearShown();
        // The window is the parent of both widgets and deletes them, so the fixture keeps plain
        // pointers and frees nothing itself.
        grid = new OpenDuesGrid(&window);
        next = new QLineEdit(&window);
        auto* row = new QHBoxLayout(&window);
        row->addWidget(grid, 1);
        row->addWidget(next);
        // Names the widget that gets the focus when Enter ends the typing.
        grid->enableTyping(next);
        // Keeps each signal as a pair of line and Money, so a test can check what listeners were
        // told last.
        QObject::connect(grid, &OpenDuesGrid::amountTyped, grid, [this](int line, Money m) { typed << qMakePair(line, m); });
        grid->fill(payingLayout(), {dueRow(due(41, "TUITION FEES", "1000.00"), 1), dueRow(due(42, "LAB FEES", "500.00"), 2)});
        window.resize(700, 300);
        window.show();
        // Keyboard focus works only in an active window, so the window is activated and its
        // pending events handled before a test sets the focus or types.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }

    // Several messages would be joined by a slash, so comparing with one text also proves that it
    // was shown only once; no message gives an empty string.
    static QString shown() { return MessageService::instance().shown().join(QLatin1Char('/')); }

    QWidget window;
    OpenDuesGrid* grid = nullptr;
    QLineEdit* next = nullptr;
    QList<QPair<int, Money>> typed;
};

TEST_F(OpenDuesGridTest, FillsTypedRowsWithKeysMoneyAndTheTotal)
{
    EXPECT_EQ(rowTexts(*grid, 0), (QStringList{"S.No", "Fees Refno", "Fees", "Fees Amount", "Discount", "Balance"}));
    // A new due starts with its full balance as the amount to pay, here 1000.00 in both columns,
    // while the discount stays empty.
    EXPECT_EQ(rowTexts(*grid, 1), (QStringList{"1", "41", "TUITION FEES", "1000.00", "", "1000.00"}));
    EXPECT_EQ(rowTexts(*grid, 2), (QStringList{"2", "42", "LAB FEES", "500.00", "", "500.00"}));
    EXPECT_EQ(grid->rowKey(2).toLongLong(), 42);
    // The cell holds a Money value beside its text, so sums need not parse what is displayed.
    EXPECT_EQ(grid->cellValue(2, 5).value<Money>(), money("500.00"));
    EXPECT_EQ(grid->colWidth(1), 0);
    // the total row under the amounts, its Money beside its text
    const int t = grid->totalRow();
    EXPECT_EQ(grid->textMatrix(t, 0), QStringLiteral("Total"));
    EXPECT_EQ(grid->textMatrix(t, 3), QStringLiteral("1500.00"));
    EXPECT_EQ(grid->cellValue(t, 3).value<Money>(), money("1500.00"));
    // A total can be asked for any of these money fields, though the layout prints one only under
    // the amounts.
    EXPECT_EQ(grid->total(DueField::Balance), money("1500.00"));
    // caption, blank and total rows are no lines
    EXPECT_EQ(grid->lineAt(0), -1);
    EXPECT_EQ(grid->lineAt(2), 1);
    EXPECT_EQ(grid->lineAt(t), -1);

    // no rows: the captions and one empty row, no total
    grid->layOut(payingLayout());
    // Laying out again drops the earlier dues and their total row.
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->lineCount(), 0);
    EXPECT_EQ(grid->totalRow(), -1);
    EXPECT_EQ(rowTexts(*grid, 1), (QStringList{"", "", "", "", "", ""}));
}

// Keys typed on the line of lab fees (500.00 owed), from the grid itself: they open the editor
// and add to the cell's text.
TEST_F(OpenDuesGridTest, TypedAmountKeepsToPlainNumbersAndTheBalance)
{
    grid->setCurrentCell(2, 3);
    grid->view()->setFocus();
    struct Step {
        const char* keys; // '<' is BackSpace
        const char* cell;
        const char* amount; // the line's typed Money
        const char* total;
        const char* message;
    };
    // The steps build on one another, each starting from the text the last one left. Six
    // BackSpaces empty "500.00"; later four remove "25.5" before 40 is typed. The total is always
    // the other line's 1000.00 plus the typed amount, so 25.5 gives 1025.50. In the last step 400
    // is still allowed, but 4000 passes the balance and is set to 500.00 without a message.
    const Step steps[] = {
        {"7", "500.00", "500.00", "1500.00", "Invalid Amount"}, // 500.007 is no amount
        {"<<<<<<", "", "0.00", "1000.00", ""},
        {"2a", "2", "2.00", "1002.00", "Invalid Amount"}, // the letter is refused, the 2 kept
        {"5.5", "25.5", "25.50", "1025.50", ""},
        {"<<<<40", "40", "40.00", "1040.00", ""},
        {"00", "500.00", "500.00", "1500.00", ""}, // 4000 is more than the due owes
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        MessageService::instance().clearShown();
        // Keys go in one at a time, because each is accepted or refused against the text present
        // at that moment.
        for (char c : QByteArray(step.keys)) {
            if (c == '<')
                test::pressKey(Qt::Key_Backspace, QStringLiteral("\b"));
            else
                test::typeText(QString(QChar::fromLatin1(c)));
        }
        EXPECT_EQ(grid->textMatrix(2, 3), QString::fromLatin1(step.cell));
        EXPECT_EQ(grid->line(1).amount, money(step.amount));
        EXPECT_EQ(grid->textMatrix(grid->totalRow(), 3), QString::fromLatin1(step.total));
        EXPECT_EQ(grid->total(DueField::Amount), money(step.total));
        EXPECT_EQ(shown(), QString::fromLatin1(step.message));
    }
    EXPECT_EQ(grid->line(0).amount, money("1000.00")); // the other line is untouched
    ASSERT_FALSE(typed.isEmpty());
    // The signal carries the amount after it was held to the balance, so listeners see 500.00 and
    // not 4000.
    EXPECT_EQ(typed.last(), qMakePair(1, money("500.00")));

    // Enter writes the cell as an amount and leaves the grid
    test::pressKey(Qt::Key_Backspace, QStringLiteral("\b"));
    // The BackSpace left "500.0"; Enter rewrites it with two decimals.
    test::pressKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(grid->textMatrix(2, 3), QStringLiteral("500.00"));
    EXPECT_EQ(grid->cellValue(2, 3).value<Money>(), money("500.00"));
}

TEST_F(OpenDuesGridTest, OnlyLinesAndTypedColumnsTakeTyping)
{
    struct Case {
        const char* name;
        int row; // -1: the total row
        int col;
    };
    // The place of the total row depends on the number of lines, so -1 stands for it and is
    // resolved in the loop. Row 3 is the blank row after the two dues.
    const Case cases[] = {
        {"fees name", 1, 2},
        {"balance", 1, 5},
        {"total row", -1, 3},
        {"blank row", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = c.row < 0 ? grid->totalRow() : c.row;
        grid->setCurrentCell(row, c.col);
        grid->view()->setFocus();
        const QString before = grid->textMatrix(row, c.col);
        test::typeText(QStringLiteral("9"));
        // A refused key must not even open the editor, besides leaving the text as it was.
        EXPECT_FALSE(grid->txtAdd()->isVisible());
        EXPECT_EQ(grid->textMatrix(row, c.col), before);
    }
    EXPECT_EQ(grid->total(DueField::Amount), money("1500.00"));

    // a discount is typed as it is, not held to the balance
    grid->setCurrentCell(1, 4);
    grid->view()->setFocus();
    // 1200 is more than the 1000.00 this line owes and is still accepted. The cell keeps the text
    // as typed, since no Enter has ended the editing, while the line's Money is already set.
    test::typeText(QStringLiteral("1200"));
    EXPECT_EQ(grid->line(0).discount, money("1200.00"));
    EXPECT_EQ(grid->textMatrix(1, 4), QStringLiteral("1200"));
    // a layout without typed columns takes none
    DuesGridLayout plain = payingLayout();
    plain.typed.clear();
    grid->fill(plain, {dueRow(due(41, "TUITION FEES", "1000.00"), 1)});
    // The same column took typing in the default layout, so only the cleared list of typed fields
    // can be what refuses the key here.
    grid->setCurrentCell(1, 3);
    grid->view()->setFocus();
    test::typeText(QStringLiteral("9"));
    EXPECT_EQ(grid->textMatrix(1, 3), QStringLiteral("1000.00"));
    EXPECT_FALSE(grid->txtAdd()->isVisible());
}

TEST_F(OpenDuesGridTest, ReceiptLinesShowTheirKindFineAndDiscount)
{
    ReceiptLine bus;
    bus.kind = ReceiptLineKind::Bus;
    bus.dueKey = 501;
    bus.fees = QStringLiteral("BUS FEES");
    bus.studyYearId = 2;
    bus.amount = money("300.00");
    bus.fine = money("5.00");
    // Copied from the bus line, so the year 2 and the amount 300.00 stay the same and only kind,
    // key, fine and discount differ.
    ReceiptLine fee = bus;
    fee.kind = ReceiptLineKind::SchoolFee;
    fee.dueKey = 41;
    fee.fine = Money();
    fee.discount = money("20.00");
    DuesGridLayout l;
    l.columns = {{DueField::Number, QStringLiteral("S.No")}, {DueField::KindCode, QStringLiteral("Fees Type")},
                 {DueField::Year, QStringLiteral("StudyYearid")}, {DueField::Amount, QStringLiteral("Fees Amount")},
                 {DueField::Fine, QStringLiteral("Fees Fine")}, {DueField::Discount, QStringLiteral("Discount")}};
    // Without the blank row and without a total field, the grid has just the captions and two
    // lines, which gives the 3 rows below.
    l.blankRowAtEnd = false;
    grid->fill(l, {lineRow(bus, money("800.00"), 3), lineRow(fee, money("300.00"), 1)});
    EXPECT_EQ(grid->rows(), 3);
    // The number is the one handed to lineRow, 3 before 1, and not the row's position. A fine or
    // discount of zero shows as an empty cell.
    EXPECT_EQ(rowTexts(*grid, 1), (QStringList{"3", "BF", "2", "300.00", "5.00", ""}));
    EXPECT_EQ(rowTexts(*grid, 2), (QStringList{"1", "SF", "2", "300.00", "", "20.00"}));
    // The balance has no column in this layout, yet the line keeps it.
    EXPECT_EQ(grid->line(0).balance, money("800.00"));
    EXPECT_EQ(grid->rowKey(1).toLongLong(), 501);
}

} // namespace
