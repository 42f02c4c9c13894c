/*
 * Edits grid cells in place by laying one line edit, or a date box for date columns, over the
 * current cell. When the grid's current cell changes, the old cell's text is written back, the
 * editor closes, and it opens again on the new cell if that cell may be edited. The row and column
 * remembered at opening, not the grid's cursor, say where text is written, so leaving must come
 * before entering. Moves made from here raise a flag that keeps the grid's own signal from running
 * that sequence a second time. Keys arrive through an event filter, which turns Enter, Escape,
 * arrows and Delete into moves, commits and row removal.
 */
#include "ui/GridCellEditor.h"
#include "core/TypedNumber.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Session.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

namespace vx {

namespace {
constexpr int kEntryRowHeight = 350; // twips
constexpr int kPickFirstColWidth = 1500;
constexpr int kPickFitWidth = 14500;
constexpr int kNoLimit = 32767; // QLineEdit's own default
const QString kCellDate = QStringLiteral("dd/MM/yyyy");

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
} // namespace

// The grid and the line edit must exist, as they are used without a check; the date box, pick list
// and save button are tested before use and may be left out.
GridCellEditor::GridCellEditor(Grid* grid, QLineEdit* editor, Config config, QObject* parent)
    : QObject(parent), m_grid(grid), m_editor(editor), m_cfg(std::move(config))
{
    m_editor->clear();
    m_editor->hide();
    m_editor->installEventFilter(this);
    // By the time this signal arrives the grid's cursor has moved on, but m_row and m_col still
    // name the cell being edited, so leaveCell() writes to the right place before enterCell()
    // overwrites them.
    connect(m_grid, &Grid::currentCellChanged, this, [this](int, int) {
        if (m_moving)
            return;
        leaveCell();
        enterCell();
    });
    // a click on the cell that is already current moves nothing, but still opens the editor
    connect(m_grid, &Grid::cellClicked, this, [this](int row, int col) {
        if (!m_open && !m_moving && row == m_grid->row() && col == m_grid->col())
            enterCell();
    });
    QTableView* view = m_grid->view();
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
    // The cell moves with the grid: laid out, resized or its columns widened after the editor opened.
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { place(); });
    connect(view->verticalHeader(), &QHeaderView::sectionResized, this, [this] { place(); });
    m_grid->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    // The view's keys are watched just for opening the editor by typing; without that option they
    // go straight to the view.
    if (m_cfg.typingOpens)
        view->installEventFilter(this);
    connect(m_editor, &QLineEdit::textEdited, this, [this] { textEdited(); });
    if (QDateEdit* date = m_cfg.dateEditor) {
        date->setDisplayFormat(kCellDate);
        date->hide();
        date->installEventFilter(this);
    }
    if (m_cfg.pickList) {
        m_cfg.pickList->view()->installEventFilter(this);
        clearPickList();
    }
}

// The allowed characters are captured by value, so the filter stays valid after the caller's
// string is gone.
GridCellEditor::Filter GridCellEditor::acceptOnly(const QString& allowed)
{
    return [allowed](QChar ch) { return allowed.contains(ch); };
}

// Column 0 is refused even when it is listed. Other methods rely on this: moving to column 0
// commits the open cell and leaves the editor closed.
bool GridCellEditor::isEditable(int col) const { return col > 0 && m_cfg.editableCols.contains(col); }

bool GridCellEditor::isDateCol(int col) const { return m_cfg.dateEditor && m_cfg.dateCols.contains(col); }

QWidget* GridCellEditor::openWidget() const
{
    if (isDateCol(m_col))
        return m_cfg.dateEditor;
    return m_editor;
}

QString GridCellEditor::openText() const
{
    if (isDateCol(m_col))
        return m_cfg.dateEditor->date().toString(kCellDate);
    return m_editor->text();
}

// Closes without writing anything back. m_row and m_col keep their values, which leaveCell() still
// needs for its hook.
void GridCellEditor::hideEditors()
{
    m_open = false;
    m_editor->clear();
    m_editor->hide();
    if (m_cfg.dateEditor)
        m_cfg.dateEditor->hide();
}

// Rows or columns may have been dropped while the editor was open, and writing outside the grid
// would throw, so the position is checked first. The text is written even if the user typed
// nothing: a text proposed by enterCell(), or today's date in a blank date cell, is stored as soon
// as the cell is left.
void GridCellEditor::commit()
{
    if (!m_open || m_row >= m_grid->rows() || m_col >= m_grid->cols())
        return;
    const CommitFormat format = m_cfg.commitFormats.value(m_col);
    const QString text = format ? format(openText()) : openText();
    m_grid->setTextMatrix(m_row, m_col, text);
}

// The editor is closed before the renumbering and the hook run, so a hook that moves the current
// cell finds nothing open and cannot commit the same text twice. The row is tested again because
// the hook gets an index it may use on the grid.
void GridCellEditor::leaveCell()
{
    if (!m_open)
        return;
    commit();
    hideEditors();
    if (m_cfg.renumberOnLeave)
        NumberGridRows(m_grid, 0);
    if (m_cfg.leaveHook && m_row < m_grid->rows())
        m_cfg.leaveHook(m_row, m_col);
}

void GridCellEditor::textEdited()
{
    if (!m_open)
        return;
    if (const TextHook hook = m_cfg.textHooks.value(m_col)) {
        if (!hook(m_row, m_editor->text())) {
            // Puts back the last text the hook let through. setText() does not emit textEdited, so
            // this does not call the method again.
            m_editor->setText(m_accepted);
            return;
        }
    }
    m_accepted = m_editor->text();
    fillPickList();
}

// A length of 0 or less removes the column's limit. An editor open on that column takes the change
// at once.
void GridCellEditor::setMaxLength(int col, int length)
{
    if (length > 0)
        m_cfg.maxLengths.insert(col, length);
    else
        m_cfg.maxLengths.remove(col);
    if (m_open && m_col == col)
        m_editor->setMaxLength(m_cfg.maxLengths.value(col, kNoLimit));
}

void GridCellEditor::setEditableCols(const QList<int>& cols)
{
    m_cfg.editableCols = cols;
    if (m_open && !isEditable(m_col))
        discard();
}

// Expects the previous cell to be closed already: it overwrites m_row and m_col without
// committing. On a caption row or a cell that may not be edited it returns with the pick list
// emptied and no editor shown.
void GridCellEditor::enterCell()
{
    clearPickList();
    if (m_grid->row() < m_grid->fixedRows() || !isEditable(m_grid->col())
        || (m_cfg.editableRow && !m_cfg.editableRow(m_grid->row())))
        return;
    m_row = m_grid->row();
    m_col = m_grid->col();
    m_open = true;
    QString cellText = m_grid->textMatrix(m_row, m_col);
    // The first row below the captions is left out, since the row above it holds caption text.
    // With one fixed row, an empty cell in row 1 stays empty, while one in row 2 proposes the text
    // of row 1.
    if (cellText.isEmpty() && m_row > m_grid->fixedRows() && m_cfg.aboveCols.contains(m_col))
        cellText = m_grid->textMatrix(m_row - 1, m_col);
    if (isDateCol(m_col)) {
        QDateEdit* date = m_cfg.dateEditor;
        const QDate shown = QDate::fromString(cellText.trimmed(), kCellDate);
        date->setDate(shown.isValid() ? shown : QDate::currentDate());
        place();
        date->show();
        date->raise();
        date->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The limit must be set before the text: setText() cuts to the limit in force, which would
    // otherwise still be that of the column edited before.
    m_editor->setMaxLength(m_cfg.maxLengths.value(m_col, kNoLimit));
    m_editor->setText(cellText.isEmpty() ? m_cfg.emptyCellTexts.value(m_col) : cellText);
    m_accepted = m_editor->text();
    place();
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus(Qt::OtherFocusReason);
    if (m_cfg.selectOnEnter)
        m_editor->selectAll();
    else
        m_editor->end(false);
    if (!m_editor->text().isEmpty())
        fillPickList();
}

void GridCellEditor::discard()
{
    hideEditors();
    clearPickList();
}

// Commits the open cell, moves the cursor and opens the target. The signal handler is held off
// during the move because this method does its work itself. If the target may not be edited, the
// move still happens and the editor stays closed.
void GridCellEditor::moveTo(int row, int col)
{
    leaveCell();
    m_moving = true;
    m_grid->setCurrentCell(row, col);
    m_moving = false;
    enterCell();
}

void GridCellEditor::place()
{
    QWidget* widget = m_open ? openWidget() : nullptr;
    if (!widget || !widget->parentWidget())
        return;
    QTableView* view = m_grid->view();
    const QRect cell = view->visualRect(view->model()->index(m_row, m_col));
    // The editor may have a different parent from the view, so the cell's corner goes through
    // global coordinates into those of the editor's parent.
    const QPoint topLeft = widget->parentWidget()->mapFromGlobal(view->viewport()->mapToGlobal(cell.topLeft()));
    widget->setGeometry(QRect(topLeft, cell.size()));
}

void GridCellEditor::focusEditorOrGrid()
{
    if (m_open)
        openWidget()->setFocus(Qt::OtherFocusReason);
    else
        m_grid->view()->setFocus(Qt::OtherFocusReason);
}

// The column's hook comes first and can keep the cell open by returning false. A route, when the
// column has one, then decides alone; otherwise the configured rule applies.
void GridCellEditor::pressEnter()
{
    if (!m_open)
        return;
    if (const auto hook = m_cfg.enterHooks.value(m_col); hook && !hook(openText()))
        return;
    // Kept in a local because moveTo() changes m_row.
    const int row = m_row;
    if (const auto route = m_cfg.enterRoutes.value(m_col)) {
        // kNextRow is tested before the sign; any other negative result leaves the cell open and
        // the cursor where it is.
        const int next = route(openText());
        if (next == kNextRow)
            endOfRow();
        else if (next >= 0)
            moveTo(row, next);
        return;
    }
    if (m_cfg.enter == EnterRule::DownColumn) {
        if (row < m_grid->rows() - 1) {
            moveTo(row + 1, m_col);
        } else {
            // On the last row the move to column 0 commits and closes the editor before the focus
            // goes to the save button.
            moveTo(row, 0);
            if (m_cfg.saveButton)
                m_cfg.saveButton->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // Columns of width 0 are hidden, so they are passed over even when editable.
    for (int c = m_col + 1; c < m_grid->cols(); ++c)
        if (isEditable(c) && m_grid->colWidth(c) != 0) {
            moveTo(row, c);
            return;
        }
    if (m_cfg.enter == EnterRule::AcrossRowThenSave) {
        // Finds the first visible editable column for the next row. If column 1 is hidden and
        // column 2 is editable, the search stops at 2; if none qualifies it ends at cols(), which
        // leads to the save button.
        int first = 1;
        while (first < m_grid->cols() && !(isEditable(first) && m_grid->colWidth(first) != 0))
            ++first;
        if (row < m_grid->rows() - 1 && first < m_grid->cols()) {
            moveTo(row + 1, first);
        } else {
            moveTo(row, 0);
            if (m_cfg.saveButton)
                m_cfg.saveButton->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    endOfRow();
}

// Goes to column 1 of the next row, adding that row if the grid ends here. The next row's number
// is derived from this one, so after a row numbered 7 it becomes 8, replacing what stood there.
void GridCellEditor::endOfRow()
{
    const int next = m_row + 1;
    if (next >= m_grid->rows())
        m_grid->setRows(next + 1);
    m_grid->setTextMatrix(next, 0, QString::number(leadingNumber(m_grid->textMatrix(m_row, 0)) + 1));
    m_grid->setRowHeight(next, kEntryRowHeight);
    moveTo(next, 1);
}

// With Commit, the move to column 0 writes the text and closes the editor. Otherwise nothing is
// written here and the editor stays open while the focus moves to the save button.
void GridCellEditor::pressEscape()
{
    if (m_cfg.escape == EscapeKind::Commit)
        moveTo(m_grid->row(), 0);
    if (m_cfg.saveButton)
        m_cfg.saveButton->setFocus(Qt::OtherFocusReason);
}

void GridCellEditor::deleteRow()
{
    // the editor's text belongs to the row going away
    hideEditors();
    // the cursor keeps its row and column (removing a row moves the view's own cursor up)
    const int row = m_grid->row();
    const int col = m_grid->col();
    m_moving = true;
    DeleteGridRow(m_grid);
    if (m_cfg.rebuild && m_grid->rows() == 2)
        m_cfg.rebuild();
    NumberGridRows(m_grid, 0);
    // The old position is limited to what is left: if the cursor was on row 5 of a grid that
    // shrank from 6 rows to 5, it lands on row 4.
    m_grid->setCurrentCell(qMin(row, m_grid->rows() - 1), qMin(col, m_grid->cols() - 1));
    m_moving = false;
    enterCell();
    focusEditorOrGrid();
}

// Down enters the pick list when its first row has text. Otherwise the grid's cursor moves first
// with the signal handler held off, and the cell is left only if the position really changed, so
// at the grid's edge the text stays open uncommitted. Returning true keeps the key from the line
// edit, whose text cursor therefore does not move.
bool GridCellEditor::arrowKey(int key)
{
    if (key == Qt::Key_Down && m_cfg.pickList) {
        Grid* pick = m_cfg.pickList;
        if (pick->rows() > 1 && pick->cols() > 0 && !pick->textMatrix(1, 0).isEmpty()) {
            pick->setCurrentCell(1, 0);
            pick->view()->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    const int row = m_grid->row();
    const int col = m_grid->col();
    m_moving = true;
    MoveGridCellByArrowKey(m_grid, key);
    m_moving = false;
    if (m_grid->row() != row || m_grid->col() != col) {
        leaveCell();
        enterCell();
    }
    focusEditorOrGrid();
    return true;
}

// The empty state is a caption row and one blank row; arrowKey() recognises it by the empty text
// in row 1.
void GridCellEditor::clearPickList()
{
    if (Grid* pick = m_cfg.pickList) {
        pick->setRows(2);
        pick->setCols(1);
        pick->clear();
    }
}

void GridCellEditor::fillPickList()
{
    if (!m_cfg.pickList || !m_cfg.pickQuery || !m_open)
        return;
    const std::optional<PickQuery> query = m_cfg.pickQuery(m_col, m_editor->text());
    // Without a query the list keeps its present content.
    if (!query)
        return;
    Grid* pick = m_cfg.pickList;
    runShowingErrors([&] {
        BindGridToSql(pick, query->sql, query->values, 0);
        if (pick->textMatrix(0, 0).isEmpty())
            return; // no rows: the empty state
        pick->setColWidth(0, kPickFirstColWidth);
        FitGridColumns(pick, kPickFitWidth);
        if (m_cfg.pickFilled)
            m_cfg.pickFilled(m_col);
    });
}

void GridCellEditor::pick()
{
    Grid* pick = m_cfg.pickList;
    if (pick->row() < 1 || pick->cols() == 0)
        return;
    if (!m_open)
        enterCell();
    if (!m_open || isDateCol(m_col))
        return;
    const PickAction action = m_cfg.pickActions.value(m_col);
    // The chosen text has to be read before the list is cleared. setText() emits no textEdited, so
    // the column's text hook is not asked and the list is not filled again.
    m_editor->setText(action ? action(pick->row()) : pick->textMatrix(pick->row(), 0));
    clearPickList();
    m_editor->setFocus(Qt::OtherFocusReason);
}

bool GridCellEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        // the grid itself, or its view's viewport (grid > view > viewport)
        const QObject* up = watched->parent();
        if (watched == m_grid || (up && up->parent() == m_grid))
            place();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (m_cfg.typingOpens && watched == m_grid->view() && !m_open) {
        // Backspace is tested by its key code because its text is not a printable character.
        const bool typing = key->key() == Qt::Key_Backspace || (!key->text().isEmpty() && key->text().at(0).isPrint());
        if (!typing || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        enterCell();
        if (!m_open)
            return false;
        // The key was sent to the view, so it is repeated to the editor that has just opened. It
        // passes this same filter again, and the column's character filter applies to the first
        // character too.
        QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), ushort(key->count()));
        QCoreApplication::sendEvent(m_editor, &again);
        return true;
    }
    if (m_cfg.pickList && watched == m_cfg.pickList->view()) {
        if (!isEnterKey(key->key()))
            return false;
        pick();
        return true;
    }
    if (m_open && watched == m_cfg.dateEditor.data() && isDateCol(m_col)) {
        // the box keeps its own keys (arrows step the date)
        if (isEnterKey(key->key()))
            pressEnter();
        else if (key->key() == Qt::Key_Escape)
            pressEscape();
        else
            return false;
        return true;
    }
    if (watched != m_editor || !m_open)
        return false;
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return arrowKey(key->key());
    case Qt::Key_Delete:
        // Without row deletion the key goes on to the line edit and deletes text there.
        if (!m_cfg.deleteRows)
            return false;
        deleteRow();
        return true;
    case Qt::Key_Escape:
        pressEscape();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pressEnter();
        return true;
    default:
        break;
    }
    const QString text = key->text();
    // Keys without a printable character, such as Backspace or Tab, go on to the line edit
    // unfiltered.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    // The apostrophe is swallowed in every column handled by the line edit, before the column's
    // own filter is asked.
    if (text.at(0) == QLatin1Char('\''))
        return true;
    const Filter filter = m_cfg.filters.value(m_col);
    // True swallows the key. With acceptOnly("0123456789") a 5 reaches the editor and an x does
    // not; a column without a filter accepts both.
    return filter && !filter(text.at(0));
}

} // namespace vx
