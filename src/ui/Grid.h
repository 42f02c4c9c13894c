#pragma once
// The one grid widget of the application: a table of text cells addressed by row and column.
//
// Row 0 holds the captions (rows 0 and 1 when there are two caption rows): the first
// fixedRows() rows stay in place at the top while the other rows scroll below them.
// Widths and heights are in twips (1440 a logical inch, converted with the screen's
// resolution); a width or height of 0 hides the column or row. A merged row shows
// neighbouring cells of equal text as one cell. Every cell holds text (and may hold a typed
// value beside it; a row may carry a key and named values); colours, fonts,
// pictures and alignment may be given per cell, alignment also per column.
// A row or column index outside the grid throws std::out_of_range("Subscript out of range").
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QPixmap>
#include <QString>
#include <QVariant>

class QTableView;

namespace vx {

class GridModel;
class GridView;

class Grid : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDefaultRowHeight = 240; // twips
    static constexpr int kDefaultColWidth = 960;  // twips

    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // Size. Raising rows or cols appends empty rows or columns; lowering drops them.
    int rows() const;
    void setRows(int n);
    int cols() const;
    void setCols(int n);
    // Caption rows and columns: drawn in the fixed colours; fixed rows do not scroll.
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);

    QString textMatrix(int row, int col) const;
    // The texts of a row's cells, column 0 first (shared with the grid, not copied).
    QStringList rowTexts(int row) const;
    // Writing other text into a cell drops the cell's typed value.
    void setTextMatrix(int row, int col, const QString& text);
    // Empties the text, colours, fonts, pictures, alignment and values of every cell, captions
    // included, and the keys and values of every row.
    void clear();
    // Removes one row; the rows below move up with their keys and values.
    void removeRow(int row);

    // Typed values beside the texts (see GridFill.h for what the fills store). A cell may hold
    // the value its text shows (Money, qint64, QDate ...); a row may hold a key (the record it
    // shows) and named values. They belong to their row wherever it moves. Invalid: none.
    QVariant cellValue(int row, int col) const;
    void setCellValue(int row, int col, const QVariant& value);
    QVariant rowKey(int row) const;
    void setRowKey(int row, const QVariant& key);
    QVariant rowValue(int row, const QString& name) const;
    void setRowValue(int row, const QString& name, const QVariant& value);
    // Drops the key, the named values and the cell values of one row.
    void clearRowValues(int row);
    // Sets the texts and values of a whole row at once, from column 0 (a fill's fast path);
    // cells past the lists are emptied. More entries than columns: out of range.
    void setRowCells(int row, const QStringList& texts, const QList<QVariant>& values);
    // Gives every cell of a row the same text, background and alignment (a heading across the
    // grid) and drops the row's cell values; the cells keep their other formats.
    void fillRow(int row, const QString& text, const QColor& back, Qt::Alignment alignment);
    // Room for n rows, so a fill that grows the grid row by row does not move them.
    void reserveRows(int n);

    // Sizes in twips. A column never sized has kDefaultColWidth, a row kDefaultRowHeight.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    // The least height a row is drawn with (0: none).
    int rowHeightMin() const { return m_rowHeightMin; }
    void setRowHeightMin(int twips);

    // Alignment of a whole column; a cell's own alignment wins over it.
    Qt::Alignment colAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);

    bool mergeRow(int row) const;
    void setMergeRow(int row, bool merge);

    // Cell texts, fixed ones too, wrap at blanks within their cells (off by default).
    bool wordWrap() const;
    void setWordWrap(bool on);

    // The current cell.
    int row() const { return m_row; }
    int col() const { return m_col; }
    void setRow(int row);
    void setCol(int col);
    void setCurrentCell(int row, int col);

    // Per-cell format. An invalid colour means the grid's own colour.
    QColor cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& color);
    QColor cellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& color);
    // The cell's own font, or the grid's font when it has none.
    QFont cellFont(int row, int col) const;
    void setCellFont(int row, int col, const QFont& font);
    QPixmap cellPicture(int row, int col) const;
    void setCellPicture(int row, int col, const QPixmap& picture);
    Qt::Alignment cellAlignment(int row, int col) const; // 0 when the cell has none of its own
    void setCellAlignment(int row, int col, Qt::Alignment alignment);
    // Every cell of a row gets this background.
    void setRowBackColor(int row, const QColor& color);

    // Grid colours: cells, fixed cells, selection, the empty area below the rows, grid lines.
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& c);
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& c);
    QColor backColorFixed() const { return m_backColorFixed; }
    void setBackColorFixed(const QColor& c);
    QColor foreColorFixed() const { return m_foreColorFixed; }
    void setForeColorFixed(const QColor& c);
    QColor backColorSel() const { return m_backColorSel; }
    void setBackColorSel(const QColor& c);
    QColor foreColorSel() const { return m_foreColorSel; }
    void setForeColorSel(const QColor& c);
    QColor backColorBkg() const { return m_backColorBkg; }
    void setBackColorBkg(const QColor& c);
    QColor gridColor() const { return m_gridColor; }
    void setGridColor(const QColor& c);
    QColor gridColorFixed() const { return m_gridColorFixed; }
    void setGridColorFixed(const QColor& c);

    enum class HighLight { Never, Always, WithFocus };
    HighLight highLight() const { return m_highLight; }
    void setHighLight(HighLight h);
    // Lets the user drag the column borders in the caption rows.
    bool allowUserResizing() const { return m_allowResizing; }
    void setAllowUserResizing(bool on);

    // Many changes at once: while an update is open (GridUpdate) the views are not told of each
    // change; they are refreshed when the last update closes.
    void beginUpdate();
    void endUpdate();

    // Twips to pixels with the screen's resolution.
    int twipsToPixelsX(int twips) const;
    int twipsToPixelsY(int twips) const;

    // The scrolling view (for key handling and focus); the caption rows are drawn by a second view.
    QTableView* view() const;

signals:
    void currentCellChanged(int row, int col);
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridModel;
    friend class GridView;
    void checkRow(int row) const;
    void checkCol(int col) const;
    void checkCell(int row, int col) const;
    bool updating() const { return m_updateDepth > 0; }
    void applyAll();
    void applyRow(int row);
    void applyColumn(int col);
    void applySpans(int row);
    void addSpans(int row);
    void respanAll();
    void applyPalette();
    void layoutFrozen();
    int effectiveRowHeight(int row) const;
    int columnEdgeAt(int x) const;
    void syncCurrent();

    GridModel* m_model;
    QTableView* m_frozen = nullptr; // set after the scrolling view, which lays it out
    // Laid over the left of the scrolling view while it is scrolled sideways: the fixed columns of
    // the scrolling rows (m_frozenCols) and of the fixed rows (m_corner).
    QTableView* m_frozenCols = nullptr;
    QTableView* m_corner = nullptr;
    QTableView* mirrorOf(QTableView* v) const { return v == m_frozen ? m_corner : m_frozenCols; }
    GridView* m_view;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_rowHeightMin = 0;
    int m_row = 0;
    int m_col = 0;
    int m_updateDepth = 0;
    bool m_settingCurrent = false;
    bool m_allowResizing = false;
    bool m_selectionShown = true;
    int m_resizeCol = -1;
    int m_resizeStart = 0;
    HighLight m_highLight = HighLight::Always;
    QColor m_backColor = Qt::white;
    QColor m_foreColor = Qt::black;
    QColor m_backColorFixed = QColor(212, 208, 200);
    QColor m_foreColorFixed = Qt::black;
    QColor m_backColorSel = QColor(0, 0, 128);
    QColor m_foreColorSel = Qt::white;
    QColor m_backColorBkg = QColor(128, 128, 128);
    QColor m_gridColor = QColor(192, 192, 192);
    QColor m_gridColorFixed = Qt::black;
};

// Opens an update of the grid for its lifetime.
class GridUpdate {
public:
    explicit GridUpdate(Grid* grid) : m_grid(grid) { m_grid->beginUpdate(); }
    ~GridUpdate() { m_grid->endUpdate(); }
    GridUpdate(const GridUpdate&) = delete;
    GridUpdate& operator=(const GridUpdate&) = delete;

private:
    Grid* m_grid;
};

} // namespace vx
