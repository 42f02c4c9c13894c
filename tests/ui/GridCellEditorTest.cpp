/*
 * Drives a GridCellEditor through key and mouse events and compares grid text, editor position and
 * focus with expected strings. EditorWindow builds a window for one Variant, whose Config picks
 * the editable columns, the hooks and the Enter and Escape rules. A test places the editor with
 * moveTo() and types; the text stays in the editor box until a move or commit() writes it to the
 * grid, and many checks look at both sides of that step. A table of key sequences covers moves,
 * deletes and filters, while separate tests cover clicks, scrolling, the date box and the pick
 * list.
 */
#include "ui/GridCellEditor.h"
#include "core/TypedNumber.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/Messages.h"
#include "ui/Styling.h"
#include "ui/KeyInput.h"
#include "support/TestDb.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

using namespace vx;

namespace {

// Selects the Config built in the EditorWindow constructor. The tests address columns by number,
// so inserting or reordering the headings of a variant shifts the expected strings of the cases
// that use it.
enum class Variant { Placement, Subjects, FeeRows, Voucher, Copies };

// A window with an entry grid, its txtAdd, a Save button and the focus handler.
struct EditorWindow {
    // Declared first and so destroyed last. The line edit, the button and the date box are its Qt
    // children and are deleted with it; the pointers below own nothing.
    QWidget w;
    Grid* grid;
    QLineEdit* txtAdd;
    QPushButton* cmdSave;
    Grid* pick = nullptr;
    QDateEdit* dtpDate = nullptr;
    GridCellEditor* editor = nullptr;
    QStringList headings;
    QList<int> left; // columns left, in order (voucher variant)

    // Builds the widgets, fills the Config for the variant, creates the editor and shows the
    // window. The hooks capture this, so the object must stay where it was constructed; a copy
    // would carry lambdas that still write to the first window. withPickList adds a second grid
    // whose candidates come from SQL, so the tests that ask for it own a TestDatabase.
    explicit EditorWindow(Variant v, bool withPickList = false)
    {
        w.resize(900, 600);
        grid = new Grid(&w);
        grid->setGeometry(10, 40, 700, 300);
        txtAdd = new QLineEdit(&w);
        cmdSave = new QPushButton(QStringLiteral("Save"), &w);
        cmdSave->setGeometry(10, 350, 80, 30);

        GridCellEditor::Config cfg;
        cfg.saveButton = cmdSave;
        switch (v) {
        case Variant::Placement:
            // 5 and 6: levels not in use
            headings = {"SNo", "No", "Name", "Roll", "Year", "Sem", "Dept", "Class", "Sec"};
            // Column 2 is left out and is therefore read-only: Enter in column 1 passes over it to
            // column 3, while Right stops on it with the editor hidden.
            cfg.editableCols = {1, 3, 4, 5, 6, 7, 8};
            // Decides what Delete on the only row leaves behind: with this hook the headings are
            // there again afterwards, without it (Subjects) the heading cells end up blank.
            cfg.rebuild = [this] { layOut(); };
            cfg.renumberOnLeave = true;
            // Enter in column 1 asks this hook first. Returning false keeps cursor and text where
            // they are, as for "x"; returning true lets the move go on. grid->row() is still the
            // edited row at that point, so 12 puts N12 into column 2 of the same row.
            cfg.enterHooks[1] = [this](const QString& text) {
                if (text == QLatin1String("x"))
                    return false;
                grid->setTextMatrix(grid->row(), 2, QStringLiteral("N") + text);
                return true;
            };
            break;
        case Variant::Subjects:
            headings = {"SNo", "Subject", "Short", "Optional"};
            cfg.editableCols = {1, 2, 3};
            // Escape gives Save the focus but leaves the editor open with its text not yet in the
            // grid. Placement keeps the default, where Escape commits, hides the editor and goes
            // to column 0.
            cfg.escape = GridCellEditor::EscapeKind::SaveOnly;
            // The filter is case-sensitive and judges typed characters: yaY1Nn leaves YN.
            // Backspace still works, so YN can be cut back to Y.
            cfg.filters[3] = GridCellEditor::acceptOnly(QStringLiteral("YN"));
            // Limits column 1 for typing and for loading. A cell that already holds abcdefg opens
            // as abcde, and the next commit writes the shortened text back.
            cfg.maxLengths[1] = 5;
            break;
        case Variant::FeeRows:
            headings = {"SNo", "No", "Name", "Class", "Sec", "Fee", "Term", "Due", "Amount"};
            cfg.editableCols = {8};
            // Enter stays in column 8 and goes down a row. On the last row it appends nothing: it
            // commits, hides the editor, goes to column 0 and gives Save the focus.
            cfg.enter = GridCellEditor::EnterRule::DownColumn;
            cfg.rebuild = [this] { layOut(); };
            cfg.renumberOnLeave = true;
            break;
        case Variant::Voucher:
            // per-column hooks: Enter routes, an amount format, a default and a pick action
            headings = {"SNo", "Acct", "Amount", "Pay", "Contra"};
            cfg.editableCols = {1, 2, 3, 4};
            // A route turns the text of the cell into the column to go to, or into kStay or
            // kNextRow. Here empty text holds the cursor in column 1 and other text leads to
            // column 2.
            cfg.enterRoutes[1] = [](const QString& text) { return text.isEmpty() ? GridCellEditor::kStay : 2; };
            // Filled text skips column 4. Because of the default text set below, an empty cell of
            // this column opens holding CASH, so a plain Enter takes the kNextRow branch; column 4
            // is reached after clearing the box.
            cfg.enterRoutes[3] = [](const QString& text) { return text.isEmpty() ? 4 : GridCellEditor::kNextRow; };
            // Applied when column 2 is committed: 1,500 parses as an amount and reaches the grid
            // as 1500.00. Text that does not parse is passed through as typed, so nothing the user
            // entered is lost.
            cfg.commitFormats[2] = [](const QString& text) {
                const std::optional<Money> m = parseTypedMoney(text);
                return m ? m->toString() : text;
            };
            // Put into the editor when the cell is empty. The grid cell itself stays empty until
            // the editor commits.
            cfg.emptyCellTexts[3] = QStringLiteral("CASH");
            // Records a column once the cursor leaves it. An Enter held back by kStay adds nothing
            // to the list.
            cfg.leaveHook = [this](int, int col) { left << col; };
            // Takes the place of the plain copy of the candidate's first column. It writes that
            // column into cell 3 of the grid directly and returns the second column, which goes
            // into the editor and still has to be committed.
            cfg.pickActions[4] = [this](int pickRow) {
                grid->setTextMatrix(grid->row(), 3, pick->textMatrix(pickRow, 0));
                return pick->textMatrix(pickRow, 1);
            };
            break;
        case Variant::Copies:
            // a text column, then a date column edited in the date box
            headings = {"SNo", "Book No", "Remarks", "Date"};
            cfg.editableCols = {1, 2, 3};
            dtpDate = new QDateEdit(&w);
            cfg.dateCols = {3};
            cfg.dateEditor = dtpDate;
            break;
        }
        if (withPickList) {
            pick = new Grid(&w);
            pick->setGeometry(720, 40, 170, 300);
            cfg.pickList = pick;
            // Returns nullopt for a column that has no candidates. For columns 1 and 4 the text is
            // bound to the placeholder and matched as a prefix: 1 finds 12 and 123, 4 finds 45, 9
            // finds nothing. Binding keeps a quote in the text from ending the SQL literal.
            cfg.pickQuery = [](int col, const QString& text) -> std::optional<GridCellEditor::PickQuery> {
                if (col != 1 && col != 4)
                    return std::nullopt;
                return GridCellEditor::PickQuery{
                    QStringLiteral("select v as \"No\", 'Name ' || v as \"Name\" from (values ('12'), ('123'), "
                                   "('45')) t(v) where v like ? || '%' order by v"),
                    {text}};
            };
        }
        layOut();
        ApplyFormStyle(&w);
        auto* handler = new clsEventHandler(&w);
        handler->ClassInit(&w, grid);
        handler->keepEnterKey(txtAdd);
        if (dtpDate)
            handler->keepEnterKey(dtpDate);
        editor = new GridCellEditor(grid, txtAdd, cfg, &w);
        // focus() relies on QApplication::focusWidget(), which needs a shown and active window.
        // Running the event loop once delivers the pending show and activation events before a
        // test sends its first key.
        w.show();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
    }

    // The fresh grid: headings, one entry row numbered 1, the unused levels hidden.
    void layOut()
    {
        grid->setRows(2);
        grid->setCols(int(headings.size()));
        for (int c = 0; c < headings.size(); ++c)
            grid->setTextMatrix(0, c, headings[c]);
        grid->setTextMatrix(1, 0, QStringLiteral("1"));
        // Placement and FeeRows both have nine columns, so the count alone would also hide Fee and
        // Term; the heading of column 5 tells them apart. The count is tested first, which keeps
        // headings[5] in range for the shorter lists. Width 0 is what makes Enter and Right pass
        // over columns 5 and 6 although both are editable.
        if (headings.size() == 9 && headings[5] == QLatin1String("Sem")) {
            grid->setColWidth(5, 0);
            grid->setColWidth(6, 0);
        }
    }

    // Data rows as "a,b,c" from the given texts (missing cells empty).
    void fill(const QStringList& rows)
    {
        // The extra row is the heading row, whose texts are left alone.
        grid->setRows(int(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList cells = rows[r].split(QLatin1Char(','));
            // Short rows are padded with empty text over the full width, so nothing from an
            // earlier state of the grid survives in the columns that a case leaves out.
            for (int c = 0; c < grid->cols(); ++c)
                grid->setTextMatrix(r + 1, c, c < cells.size() ? cells[c] : QString());
        }
    }

    // Gives one comma-separated string per row. Empty cells inside a row keep their comma,
    // trailing ones are dropped, so a fresh entry row reads "1" whatever the number of columns.
    // Passing 0 for from includes the heading row.
    QStringList dataRows(int from = 1) const
    {
        QStringList out;
        for (int r = from; r < grid->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->cols(); ++c)
                cells << grid->textMatrix(r, c);
            // A row with nothing in it loses all its cells here and becomes an empty string; the
            // row itself still counts in the result.
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            out << cells.join(QLatin1Char(','));
        }
        return out;
    }

    // Keyboard focus lies on the table view inside a Grid, so the view is compared and not the
    // Grid. The date box and the case of no focus at all both come out as "other"; pick is tested
    // first because it is null without a pick list.
    QString focus() const
    {
        QWidget* f = QApplication::focusWidget();
        if (f == txtAdd)
            return QStringLiteral("editor");
        if (f == grid->view())
            return QStringLiteral("grid");
        if (f == cmdSave)
            return QStringLiteral("save");
        if (pick && f == pick->view())
            return QStringLiteral("pick");
        return QStringLiteral("other");
    }

    // Where the editor stands and what it holds: "r,c:text", or "hidden r,c" with the cursor.
    QString editorState() const
    {
        // A negative openRow() means closed. Besides building the string, this checks that a
        // closed txtAdd is invisible and empty and that an open one sits on the grid's current
        // cell. Call it only while txtAdd is the box in use: with the date box open, the
        // visibility check further down would fail.
        if (editor->openRow() < 0) {
            EXPECT_FALSE(txtAdd->isVisible());
            EXPECT_TRUE(txtAdd->text().isEmpty());
            return QStringLiteral("hidden %1,%2").arg(grid->row()).arg(grid->col());
        }
        EXPECT_TRUE(txtAdd->isVisible());
        EXPECT_EQ(grid->row(), editor->openRow());
        EXPECT_EQ(grid->col(), editor->openCol());
        return QStringLiteral("%1,%2:%3").arg(editor->openRow()).arg(editor->openCol()).arg(txtAdd->text());
    }
};

// Characters are typed; <Enter>, <Esc>, <Del>, <Bs>, <Left>, <Right>, <Up>, <Down> are keys.
void typeKeys(const QString& keys)
{
    // Pairs the key code with the text that the key event carries; the arrow keys carry none.
    static const QHash<QString, std::pair<int, QString>> named = {
        {"Enter", {Qt::Key_Return, "\r"}}, {"Esc", {Qt::Key_Escape, "\x1b"}}, {"Del", {Qt::Key_Delete, "\x7f"}},
        {"Bs", {Qt::Key_Backspace, "\b"}}, {"Left", {Qt::Key_Left, ""}},      {"Right", {Qt::Key_Right, ""}},
        {"Up", {Qt::Key_Up, ""}},          {"Down", {Qt::Key_Down, ""}},
    };
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i] == QLatin1Char('<')) {
            const int end = int(keys.indexOf(QLatin1Char('>'), i));
            const auto k = named.value(keys.mid(i + 1, end - i - 1));
            // An unknown name gives a default pair with code 0 and fails here, printing the whole
            // sequence. The ASSERT returns from typeKeys() only, so the calling test goes on to
            // its own checks.
            ASSERT_NE(k.first, 0) << keys.toStdString();
            test::pressKey(k.first, k.second);
            // Continues at the closing bracket; the loop increment then steps past it.
            i = end;
        } else {
            test::typeText(keys.mid(i, 1));
        }
    }
}

// kKeyCases fills this by position, so fields cannot be reordered or inserted without touching the
// table. The expected rows must be written the way dataRows() prints them, without trailing empty
// cells.
struct KeyCase {
    const char* name;
    Variant variant;
    QStringList start; // data rows; empty: the fresh grid
    int row, col;      // where the window places the editor
    const char* keys;
    QStringList rows;  // data rows afterwards
    const char* editorState;
    const char* focus;
};

class GridCellEditorKeys : public ::testing::TestWithParam<KeyCase> {};

// Places the editor, plays the keys and compares grid, editor and focus. An empty start list keeps
// the entry row that the constructor laid out. The strings are converted to std::string so that a
// failure prints readable text.
TEST_P(GridCellEditorKeys, KeySequence)
{
    const KeyCase& k = GetParam();
    EditorWindow win(k.variant);
    if (!k.start.isEmpty())
        win.fill(k.start);
    win.editor->moveTo(k.row, k.col);
    typeKeys(QString::fromUtf8(k.keys));
    EXPECT_EQ(win.dataRows().join(QLatin1Char('|')).toStdString(), k.rows.join(QLatin1Char('|')).toStdString());
    EXPECT_EQ(win.editorState().toStdString(), k.editorState);
    EXPECT_EQ(win.focus().toStdString(), k.focus);
}

// In "12<Enter>" the hook of column 1 writes N12 into column 2, 12 is committed and the editor
// opens on column 3: the row reads 1,12,N12 and the state 1,3: with nothing behind the colon. A
// move without a target commits nothing, which is why Up on the first row, Down on the last and
// Right in the last column keep their text in the editor. An appended row is numbered from the one
// above, 7 giving 8.
const KeyCase kKeyCases[] = {
    // commit points
    {"TypedTextStaysOutOfTheGrid", Variant::Placement, {}, 1, 1, "12", {"1"}, "1,1:12", "editor"},
    {"EnterRunsTheHookAndSkipsReadOnlyColumn", Variant::Placement, {}, 1, 1, "12<Enter>", {"1,12,N12"}, "1,3:",
     "editor"},
    {"HookRefusalKeepsCursorAndText", Variant::Placement, {}, 1, 1, "x<Enter>", {"1"}, "1,1:x", "editor"},
    {"EnterSkipsHiddenLevelColumns", Variant::Placement, {}, 1, 1, "12<Enter>r<Enter>y<Enter>", {"1,12,N12,r,y"},
     "1,7:", "editor"},
    {"EnterAfterLastColumnAppendsOneRow", Variant::Placement, {}, 1, 1, "12<Enter>r<Enter>y<Enter>c<Enter>s<Enter>",
     {"1,12,N12,r,y,,,c,s", "2"}, "2,1:", "editor"},
    {"EnterOnInnerRowMovesWithoutAppending", Variant::Subjects, {"1,a,b,Y", "2,c,d,N"}, 1, 3, "<Enter>",
     {"1,a,b,Y", "2,c,d,N"}, "2,1:c", "editor"},
    {"AppendedRowFollowsTheSerialAbove", Variant::Subjects, {"1,a,b,Y", "7,c,d,N"}, 2, 3, "<Enter>",
     {"1,a,b,Y", "7,c,d,N", "8"}, "3,1:", "editor"},
    // arrow keys
    {"LeftFromColumnOneCommitsAndHides", Variant::Placement, {}, 1, 1, "12<Left>", {"1,12"}, "hidden 1,0", "grid"},
    {"RightSkipsHiddenColumns", Variant::Placement, {"1,5,,r,y,,,c"}, 1, 4, "z<Right>", {"1,5,,r,z,,,c"},
     "1,7:c", "editor"},
    {"RightOnLastShownColumnStays", Variant::Placement, {}, 1, 8, "s<Right>", {"1"}, "1,8:s", "editor"},
    {"RightOntoReadOnlyColumnHides", Variant::Placement, {}, 1, 1, "7<Right>", {"1,7"}, "hidden 1,2", "grid"},
    {"UpOnFirstRowStays", Variant::Subjects, {}, 1, 1, "ab<Up>", {"1"}, "1,1:ab", "editor"},
    {"UpCommitsAndLoadsTheRowAbove", Variant::Subjects, {"1,a", "2,b"}, 2, 1, "z<Up>", {"1,a", "2,z"}, "1,1:a",
     "editor"},
    {"DownOnLastRowAppendsNothing", Variant::Subjects, {}, 1, 1, "ab<Down>", {"1"}, "1,1:ab", "editor"},
    // Escape kinds
    {"EscapeCommitGoesToColumnZeroAndSave", Variant::Placement, {}, 1, 1, "ab<Esc>", {"1,ab"}, "hidden 1,0", "save"},
    {"EscapeSaveOnlyKeepsTheText", Variant::Subjects, {}, 1, 1, "ab<Esc>", {"1"}, "1,1:ab", "save"},
    // typing filters
    {"YesNoColumnTakesOnlyCapitalYAndN", Variant::Subjects, {}, 1, 3, "yaY1Nn", {"1"}, "1,3:YN", "editor"},
    {"YesNoColumnTakesBackspace", Variant::Subjects, {}, 1, 3, "YN<Bs>", {"1"}, "1,3:Y", "editor"},
    {"OtherColumnsTakeAnyText", Variant::Subjects, {}, 1, 2, "yaY1", {"1"}, "1,2:yaY1", "editor"},
    {"ApostropheIsRefused", Variant::Subjects, {}, 1, 1, "a'b", {"1"}, "1,1:ab", "editor"},
    // column lengths
    {"CellStopsAtItsColumnLength", Variant::Subjects, {}, 1, 1, "abcdefg<Enter>", {"1,abcde"}, "1,2:", "editor"},
    {"LongerTextLoadsCutToTheLength", Variant::Subjects, {"1,abcdefg"}, 1, 1, "<Enter>", {"1,abcde"}, "1,2:", "editor"},
    {"OtherColumnsHaveNoLength", Variant::Subjects, {}, 1, 2, "abcdefg", {"1"}, "1,2:abcdefg", "editor"},
    // down the column
    {"DownColumnMovesToNextRow", Variant::FeeRows, {"1,,,,,,,,100", "2,,,,,,,,200"}, 1, 8, "150<Enter>",
     {"1,,,,,,,,150", "2,,,,,,,,200"}, "2,8:200", "editor"},
    {"DownColumnLastRowCommitsAndFocusesSave", Variant::FeeRows, {"1,,,,,,,,100", "2,,,,,,,,200"}, 2, 8, "250<Enter>",
     {"1,,,,,,,,100", "2,,,,,,,,250"}, "hidden 2,0", "save"},
    // Delete: the editor re-enters the current cell, never carrying the removed row's text
    {"DeleteRemovesRowAndReloadsEditor", Variant::Placement, {"1,11,A", "2,22,B", "3,33,C"}, 1, 1, "99<Del>",
     {"1,22,B", "2,33,C"}, "1,1:22", "editor"},
    {"DeleteBlanksTheLastOfSeveralRows", Variant::Subjects, {"1,a", "2,b"}, 2, 1, "zz<Del>", {"1,a", "2"},
     "2,1:", "editor"},
    {"DeleteLastRowRenumbers", Variant::Placement, {"1,11", "2,22"}, 2, 1, "<Del>", {"1,11", "2"}, "2,1:",
     "editor"},
    {"DeleteOnlyRowNotRebuilt", Variant::Subjects, {"1,a,b,Y"}, 1, 1, "<Del>", {"1"}, "1,1:", "editor"},
    {"DeleteOnlyRowRebuilt", Variant::FeeRows, {"1,,,,,,,,100"}, 1, 8, "5<Del>", {"1"}, "1,8:", "editor"},
};

// The lambda turns the case name into part of the test name. GoogleTest wants such names unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Variants, GridCellEditorKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads from row 0 to see the headings as well. The first window stays open during the second
// half; the constructor of the second makes the new one active before its keys are typed.
TEST(GridCellEditor, DeleteKeepsOrLaysOutTheHeadingsByVariant)
{
    EditorWindow subjects(Variant::Subjects);
    subjects.fill({"1,a"});
    subjects.editor->moveTo(1, 1);
    typeKeys(QStringLiteral("<Del>"));
    EXPECT_EQ(subjects.dataRows(0), QStringList({"", "1"}));

    EditorWindow fees(Variant::FeeRows);
    fees.fill({"1,,,,,,,,100"});
    fees.editor->moveTo(1, 8);
    typeKeys(QStringLiteral("<Del>"));
    EXPECT_EQ(fees.dataRows(0), QStringList({"SNo,No,Name,Class,Sec,Fee,Term,Due,Amount", "1"}));
}

// The move comes from the view, so the grid's cursor already stands on the new cell when the
// editor hears of it. The text must go to the cell the editor was opened on, not to the current
// one.
TEST(GridCellEditor, UserMoveCommitsToTheCellOpenedOn)
{
    EditorWindow win(Variant::Placement);
    win.editor->moveTo(1, 1);
    typeKeys(QStringLiteral("12"));
    QTableView* view = win.grid->view();
    view->setCurrentIndex(view->model()->index(1, 3)); // a click: the grid reports it afterwards
    QApplication::processEvents();
    // Column 2 stays empty: a move by the user commits the text but does not run the Enter hook
    // that would have written N12.
    EXPECT_EQ(win.dataRows(), QStringList({"1,12"}));
    EXPECT_EQ(win.editorState(), QStringLiteral("1,3:"));

    typeKeys(QStringLiteral("r"));
    view->setCurrentIndex(view->model()->index(1, 2)); // read-only: no editor
    QApplication::processEvents();
    EXPECT_EQ(win.dataRows(), QStringList({"1,12,,r"}));
    EXPECT_EQ(win.editorState(), QStringLiteral("hidden 1,2"));
}

// A click on the current cell changes no current index, so the editor cannot depend on a cell
// change to open again. That is why real mouse events are sent here instead of setCurrentIndex().
TEST(GridCellEditor, ClickOnTheCurrentCellOpensTheClosedEditor)
{
    EditorWindow win(Variant::Subjects);
    win.editor->moveTo(1, 1);
    win.editor->discard(); // closed while its cell stays current
    ASSERT_EQ(win.editorState(), QStringLiteral("hidden 1,1"));
    QTableView* view = win.grid->view();
    const QPoint at = view->visualRect(view->model()->index(1, 1)).center();
    // The events go to the viewport, which is where a scroll area receives the mouse. The release
    // passes NoButton as its held buttons, since the left one is up by then.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &click);
    }
    QApplication::processEvents();
    typeKeys(QStringLiteral("Eng"));
    EXPECT_EQ(win.editorState(), QStringLiteral("1,1:Eng"));
    EXPECT_EQ(win.focus(), QStringLiteral("editor"));
}

TEST(GridCellEditor, ButtonThatReadsTheGridCommitsFirst)
{
    EditorWindow win(Variant::Subjects);
    QStringList saved;
    QObject::connect(win.cmdSave, &QPushButton::clicked, [&] {
        // Without this commit the list would read "1", because Escape left Eng in the editor.
        // commit() writes the cell and leaves the editor open with its text, as the last check
        // shows.
        win.editor->commit();
        saved = win.dataRows();
    });
    win.editor->moveTo(1, 1);
    typeKeys(QStringLiteral("Eng<Esc>")); // Save only: the text is still in the editor
    EXPECT_EQ(win.focus(), QStringLiteral("save"));
    typeKeys(QStringLiteral("<Enter>")); // presses Save
    EXPECT_EQ(saved, QStringList({"1,Eng"}));
    EXPECT_EQ(win.editorState(), QStringLiteral("1,1:Eng"));
}

TEST(GridCellEditor, EditorCoversItsCellAndFollowsScrolling)
{
    EditorWindow win(Variant::Subjects);
    QStringList rows;
    // Sixty rows are far more than the 300 pixel high grid can show, so there is room to scroll.
    for (int r = 1; r <= 60; ++r)
        rows << QStringLiteral("%1,s%1").arg(r);
    win.fill(rows);
    win.editor->moveTo(20, 1);
    QTableView* view = win.grid->view();
    // visualRect() is in viewport coordinates and the editor's geometry in those of the window, so
    // the corner is mapped by way of the screen. It is recomputed on each call and follows the
    // scroll position.
    const auto cellRect = [&] {
        const QRect cell = view->visualRect(view->model()->index(20, 1));
        return QRect(win.w.mapFromGlobal(view->viewport()->mapToGlobal(cell.topLeft())), cell.size());
    };
    EXPECT_EQ(win.txtAdd->geometry(), cellRect());
    const QRect before = win.txtAdd->geometry();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 40);
    QApplication::processEvents();
    EXPECT_EQ(win.txtAdd->geometry(), cellRect());
    // Guards the check above it: had the view not scrolled, the rectangles would match without the
    // editor having followed anything.
    EXPECT_NE(win.txtAdd->geometry().top(), before.top());
}

TEST(GridCellEditor, DiscardHidesWithoutWriting)
{
    EditorWindow win(Variant::Subjects);
    win.editor->moveTo(1, 1);
    typeKeys(QStringLiteral("abc"));
    win.editor->discard();
    // Laying the grid out again after discard() must not bring the dropped text back; abc would
    // show up in the row if the editor still wrote it.
    win.layOut();
    EXPECT_EQ(win.dataRows(), QStringList({"1"}));
    EXPECT_EQ(win.editorState(), QStringLiteral("hidden 1,1"));
}

// A date column opens the date box over its cell at the cell's date (today when empty); the box
// keeps its arrows, Enter and Escape leave it as txtAdd would, writing the date as dd/MM/yyyy.
TEST(GridCellEditor, DateColumnOpensTheDateBox)
{
    EditorWindow win(Variant::Copies);
    win.fill({QStringLiteral("1,5100,,03/02/2024")});
    win.editor->moveTo(1, 3);
    QTableView* view = win.grid->view();
    const QRect cell = view->visualRect(view->model()->index(1, 3));
    EXPECT_TRUE(win.dtpDate->isVisible());
    EXPECT_FALSE(win.txtAdd->isVisible());
    EXPECT_EQ(win.dtpDate->geometry(), QRect(win.w.mapFromGlobal(view->viewport()->mapToGlobal(cell.topLeft())), cell.size()));
    EXPECT_EQ(win.dtpDate->date(), QDate(2024, 2, 3));
    EXPECT_EQ(QApplication::focusWidget(), win.dtpDate);

    typeKeys(QStringLiteral("<Up>")); // the box's own: a day on, the cursor stays
    EXPECT_EQ(win.dtpDate->date(), QDate(2024, 2, 4));
    EXPECT_EQ(win.grid->col(), 3);
    typeKeys(QStringLiteral("<Enter>")); // after the last column: the next row, added
    EXPECT_EQ(win.dataRows(), QStringList({"1,5100,,04/02/2024", "2"}));
    EXPECT_FALSE(win.dtpDate->isVisible());
    EXPECT_EQ(win.editorState(), QStringLiteral("2,1:"));

    // an empty cell opens at today; Escape commits it and Save takes the focus
    win.editor->moveTo(2, 3);
    EXPECT_EQ(win.dtpDate->date(), QDate::currentDate());
    typeKeys(QStringLiteral("<Esc>"));
    EXPECT_EQ(win.grid->textMatrix(2, 3), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(win.focus(), QStringLiteral("save"));
    EXPECT_FALSE(win.dtpDate->isVisible());

    // a button reading the grid gets the box's date; discard writes nothing
    win.editor->moveTo(1, 3);
    // Sets the box without a key press, so commit() has to take the date from the box itself. The
    // 2020 date set afterwards is dropped by discard() and must not replace 31/12/2023.
    win.dtpDate->setDate(QDate(2023, 12, 31));
    win.editor->commit();
    EXPECT_EQ(win.grid->textMatrix(1, 3), QStringLiteral("31/12/2023"));
    win.dtpDate->setDate(QDate(2020, 1, 1));
    win.editor->discard();
    EXPECT_EQ(win.grid->textMatrix(1, 3), QStringLiteral("31/12/2023"));
    EXPECT_FALSE(win.dtpDate->isVisible());
    // a text column of the same grid still takes txtAdd
    win.editor->moveTo(1, 2);
    typeKeys(QStringLiteral("old"));
    EXPECT_EQ(win.editorState(), QStringLiteral("1,2:old"));
    EXPECT_FALSE(win.dtpDate->isVisible());
}

class GridCellEditorPickList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message service is one shared instance; without the reset, messages of an earlier
        // test would turn up in shown().
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
    }
    test::TestDatabase tdb;
};

TEST_F(GridCellEditorPickList, TypingFillsPickingCopiesEnteringClears)
{
    EditorWindow win(Variant::Placement, true);
    win.fill({"1,45", "2"});
    win.editor->moveTo(2, 1);
    // The empty state of the list is two rows, a heading and a blank one, not zero.
    EXPECT_EQ(win.pick->rows(), 2); // an empty cell leaves the list empty
    EXPECT_TRUE(win.pick->textMatrix(1, 0).isEmpty());

    typeKeys(QStringLiteral("1"));
    // One heading row and the two values that start with 1.
    ASSERT_EQ(win.pick->rows(), 3);
    EXPECT_EQ(win.pick->textMatrix(0, 0), QStringLiteral("No"));
    EXPECT_EQ(win.pick->textMatrix(2, 0), QStringLiteral("123"));

    // The first Down leaves the editor for row 1 of the list, the second reaches 123 in row 2.
    typeKeys(QStringLiteral("<Down><Down>"));
    EXPECT_EQ(win.focus(), QStringLiteral("pick"));
    typeKeys(QStringLiteral("<Enter>"));
    EXPECT_EQ(win.editorState(), QStringLiteral("2,1:123"));
    EXPECT_EQ(win.focus(), QStringLiteral("editor"));
    EXPECT_EQ(win.pick->rows(), 2);
    EXPECT_EQ(win.dataRows(), QStringList({"1,45", "2"})); // reaches the grid only on commit

    // Leaving row 2 commits the picked 123, and the editor opens on 45, which is looked up without
    // a key being typed.
    typeKeys(QStringLiteral("<Up>")); // a filled cell shows its candidates at once
    EXPECT_EQ(win.dataRows(), QStringList({"1,45", "2,123"}));
    EXPECT_EQ(win.pick->textMatrix(1, 0), QStringLiteral("45"));
    typeKeys(QStringLiteral("9"));
    EXPECT_EQ(win.pick->rows(), 2); // nothing found: the empty state
    EXPECT_EQ(win.pick->cols(), 1);
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
}

TEST_F(GridCellEditorPickList, ColumnHooksRouteFormatOpenAndPick)
{
    EditorWindow win(Variant::Voucher, true);
    win.editor->moveTo(1, 1);
    typeKeys(QStringLiteral("<Enter>"));
    EXPECT_EQ(win.editorState(), QStringLiteral("1,1:"));
    // Enter after A7 follows the route to column 2; 1,500 is then formatted on its way into the
    // grid, and column 3 opens with its default, which is not yet part of the row.
    typeKeys(QStringLiteral("A7<Enter>1,500<Enter>"));
    EXPECT_EQ(win.editorState(), QStringLiteral("1,3:CASH"));
    EXPECT_EQ(win.dataRows(), QStringList({"1,A7,1500.00"}));
    EXPECT_EQ(win.left, QList<int>({1, 2}));
    typeKeys(QStringLiteral("<Enter>"));
    EXPECT_EQ(win.editorState(), QStringLiteral("2,1:"));
    EXPECT_EQ(win.dataRows(), QStringList({"1,A7,1500.00,CASH", "2"}));

    win.editor->moveTo(2, 4);
    // 4 finds the single candidate 45, Down enters the list and Enter runs the pick action of
    // column 4.
    typeKeys(QStringLiteral("4<Down><Enter>"));
    EXPECT_EQ(win.editorState(), QStringLiteral("2,4:Name 45"));
    EXPECT_EQ(win.grid->textMatrix(2, 3), QStringLiteral("45"));
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
}

} // namespace
