#pragma once
// The floating cell editor of an entry grid: the grid never takes typing; the window's txtAdd
// stands over the current editable cell, takes the keys and writes its text back into the cell
// it was opened on when the cursor leaves it (a click, an arrow key, Enter, Escape in the
// commit kind) or when the window calls commit().
//
//     GridCellEditor::Config cfg;
//     cfg.editableCols = {1, 2, 3};
//     cfg.saveButton = cmdSave;
//     cfg.filters[3] = GridCellEditor::acceptOnly(QStringLiteral("YN"));
//     m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);
//     ...
//     void cmdSave_Click() { m_editor->commit(); /* read the grid */ }
//
// Moves made by the window go through moveTo() (the grid reports only the user's moves); a click
// on the current cell opens the editor there when it is closed.
//
// Date columns (Config::dateCols) open the window's date box (Config::dateEditor) in place of
// txtAdd: set to the cell's dd/MM/yyyy date (today when the cell holds none), written back as
// dd/MM/yyyy; Enter and Escape act as in txtAdd, the other keys are the box's own.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <optional>

class QDateEdit;
class QLineEdit;

namespace vx {

class Grid;

class GridCellEditor : public QObject {
    Q_OBJECT
public:
    enum class EnterRule {
        AcrossRow,  // next editable shown column; after the last, column 1 of the next row
                    // (appended when the row is the last)
        DownColumn, // next row, same column; on the last row column 0 and Save takes the focus
        AcrossRowThenSave, // next editable shown column; after the last, the first one of the
                           // next row; on the last row column 0 and Save takes the focus
    };
    enum class EscapeKind {
        Commit,   // column 0 (commits and hides the editor), Save takes the focus
        SaveOnly, // Save takes the focus; the cursor and the editor's text stay
    };

    // Refuses (false) a typed character in one column.
    using Filter = std::function<bool(QChar ch)>;
    // Runs on Enter before the move with the editor's text; false keeps the cursor and the text.
    using EnterHook = std::function<bool(const QString& text)>;
    // Runs on every change the user makes to the editor's text in one column; false puts back
    // the text the editor held before that change.
    using TextHook = std::function<bool(int row, const QString& text)>;
    // The pick list's query for a column and the editor's text; none leaves the list as it is.
    struct PickQuery {
        QString sql;
        QVariantList values;
    };
    using PickQueryFn = std::function<std::optional<PickQuery>(int col, const QString& text)>;
    // Where Enter goes from a column after its hook: a column of the same row, kStay (the cursor
    // and the text stay) or kNextRow (column 1 of the next row, appended at the end).
    static constexpr int kStay = -2;
    static constexpr int kNextRow = -1;
    using EnterRoute = std::function<int(const QString& text)>;
    // The text written into a cell of the column when the editor leaves it.
    using CommitFormat = std::function<QString(const QString& text)>;
    // A pick from the list in a column: gets the list's row, gives the editor's new text.
    using PickAction = std::function<QString(int pickRow)>;

    struct Config {
        QList<int> editableCols; // column 0 is never editable
        EnterRule enter = EnterRule::AcrossRow;
        bool deleteRows = true;
        // Lays the fresh grid out again (headings, widths) when Delete leaves one data row;
        // empty: the heading row stays as Delete left it.
        std::function<void()> rebuild;
        EscapeKind escape = EscapeKind::Commit;
        bool renumberOnLeave = false; // column 0 numbered 1, 2, 3 ... whenever a cell is left
        QPointer<QWidget> saveButton;
        QHash<int, Filter> filters;
        QHash<int, EnterHook> enterHooks;
        QHash<int, TextHook> textHooks;
        // Runs after the editor wrote its text into the cell (row, col) and left it.
        std::function<void(int row, int col)> leaveHook;
        Grid* pickList = nullptr; // optional; column 0 of its row is what a pick copies
        PickQueryFn pickQuery;
        // Runs after the pick list was filled with rows for a column (captions, widths).
        std::function<void(int col)> pickFilled;
        // Per column, all optional: the Enter route (else the Enter rule), the commit format,
        // the pick action (else column 0 is copied) and the text an empty cell opens with.
        QHash<int, EnterRoute> enterRoutes;
        QHash<int, CommitFormat> commitFormats;
        QHash<int, PickAction> pickActions;
        QHash<int, QString> emptyCellTexts;
        // Columns whose empty cell, below the first data row, opens with the text of the cell
        // above (before emptyCellTexts; a date column with its date).
        QList<int> aboveCols;
        // The most characters a column's cell takes (its database column); none: no limit.
        QHash<int, int> maxLengths;
        // Rows the editor opens on (empty: every row below the captions).
        std::function<bool(int row)> editableRow;
        // A character or BackSpace typed on the grid itself opens the editor on the current
        // cell and goes into it.
        bool typingOpens = false;
        // The editor opens with its text selected (typing replaces it); false: the cursor at
        // its end (typing adds to it).
        bool selectOnEnter = true;
        // Editable columns of dates and the date box that edits them (both or neither).
        QList<int> dateCols;
        QPointer<QDateEdit> dateEditor;
    };

    GridCellEditor(Grid* grid, QLineEdit* editor, Config config, QObject* parent = nullptr);

    // A filter taking only the characters of allowed (exact case); Backspace and Enter pass.
    static Filter acceptOnly(const QString& allowed);

    Grid* grid() const { return m_grid; }
    QLineEdit* editor() const { return m_editor; }
    QDateEdit* dateEditor() const { return m_cfg.dateEditor; }
    bool isEditable(int col) const;
    // The cell the editor stands over; (-1, -1) while hidden.
    int openRow() const { return m_open ? m_row : -1; }
    int openCol() const { return m_open ? m_col : -1; }

    // Writes the editor's text into its cell and keeps it open there (for buttons that read
    // the grid).
    void commit();
    // Leaves the current cell (committing), moves the cursor and enters the new cell.
    void moveTo(int row, int col);
    // Enters the grid's current cell: shows the editor over it when it is editable.
    void enterCell();
    // Hides and empties the editor without writing (the window's clear action).
    void discard();
    // The length of a column's text, for windows whose columns change (0: no limit).
    void setMaxLength(int col, int length);
    // The editable columns, for grids whose columns change with what they list; an editor open
    // on a column that is no longer editable is closed without writing.
    void setEditableCols(const QList<int>& cols);

    // The keys of the editor, also callable by the window.
    void pressEnter();
    void pressEscape();
    void deleteRow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void leaveCell();
    void place();
    void endOfRow();
    void textEdited();
    void focusEditorOrGrid();
    void clearPickList();
    void fillPickList();
    void pick();
    bool arrowKey(int key);
    bool isDateCol(int col) const;
    // The widget standing over the open cell, and the text it holds.
    QWidget* openWidget() const;
    QString openText() const;
    void hideEditors();

    Grid* m_grid;
    QLineEdit* m_editor;
    Config m_cfg;
    bool m_open = false;
    int m_row = -1;
    int m_col = -1;
    bool m_moving = false;
    QString m_accepted; // the text before the user's last change
};

} // namespace vx
