/*
 * Shows one table model through four QTableViews: the scrolling m_view, m_frozen over its top
 * margin for the fixed rows, m_frozenCols for the fixed columns and m_corner where both meet.
 * Setters change the row and column data of the model, then bring the views into line through the
 * apply and span methods. Between beginUpdate and endUpdate the data setters only store; the
 * outermost endUpdate resets the model and applies sizes, merges and the current cell in one go.
 * Sizes are kept in twips and become pixels when applied. layoutFrozen places the overlays after
 * sizes or scroll positions change.
 */
#include "ui/Grid.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>

namespace vx {

namespace {
[[noreturn]] void outOfRange()
{
    throw std::out_of_range("Subscript out of range");
}

int pixelsOf(int twips, int dpi)
{
    // An inch has 1440 twips: 300 twips at 96 dpi are 300 * 96 / 1440 = 20 pixels. Very small
    // sizes can round to 0, so code that shows a row or column raises the result to at least 1.
    return qRound(twips * dpi / 1440.0);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The cells

struct CellFormat {
    // An invalid back or fore, an empty font or picture and a zero align mean that the cell sets
    // nothing of its own; GridModel::data then uses the setting of the column or grid, or none.
    QColor back;
    QColor fore;
    std::optional<QFont> font;
    std::optional<QPixmap> picture; // a pixmap made for every formatted cell costs a fill's time
    Qt::Alignment align;
};

struct RowData {
    // Must hold one text per column; readers index it without a further check, so whatever changes
    // the number of columns has to resize it.
    QVector<QString> text;
    QVector<CellFormat> format; // empty until a cell of the row is formatted
    QVector<QVariant> values;   // typed cell values; empty until one is set
    QVariant key;
    // Searched from the front by name; setRowValue keeps each name single, so the first hit is the
    // only one.
    QList<std::pair<QString, QVariant>> named;
    int height = -1;            // twips; -1: the default height
    bool merge = false;
};

struct ColData {
    int width = -1; // twips; -1: the default width
    Qt::Alignment align;
};

// The table behind all four views. Its structural changes and change signals are sent only outside
// an update; within one the model is already between beginResetModel and endResetModel, where the
// views expect no further signals and learn of the changes from the reset.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(Grid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(cols.size());
    }
    Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        // Taken as const so that reading a cell does not detach the lists that rows share.
        const RowData& row = rows[index.row()];
        const int c = index.column();
        const CellFormat* f = row.format.isEmpty() ? nullptr : &row.format[c];
        // Worked out on each call from the grid's current counts, so moving the fixed border needs
        // no change to the cells.
        const bool fixed = index.row() < m_grid->m_fixedRows || c < m_grid->m_fixedCols;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return row.text[c];
        case Qt::BackgroundRole:
            if (f && f->back.isValid())
                return QBrush(f->back);
            return QBrush(fixed ? m_grid->m_backColorFixed : m_grid->m_backColor);
        case Qt::ForegroundRole:
            if (f && f->fore.isValid())
                return QBrush(f->fore);
            return QBrush(fixed ? m_grid->m_foreColorFixed : m_grid->m_foreColor);
        case Qt::FontRole:
            if (f && f->font)
                return *f->font;
            return QVariant();
        case Qt::DecorationRole:
            if (f && f->picture && !f->picture->isNull())
                return *f->picture;
            return QVariant();
        case Qt::TextAlignmentRole: {
            Qt::Alignment a = f ? f->align : Qt::Alignment();
            // The first alignment that is set wins: cell, then column, then left and vertically
            // centred.
            if (!a)
                a = cols[c].align;
            if (!a)
                a = Qt::AlignLeft | Qt::AlignVCenter;
            return int(a);
        }
        default:
            return QVariant();
        }
    }

    void setRowCount(int n)
    {
        n = qMax(0, n);
        const int old = int(rows.size());
        if (n == old)
            return;
        const bool signal = !m_grid->updating();
        if (n > old) {
            // Qt wants the begin call before the rows change and the end call after, with first
            // and last row inclusive: growing from 2 to 5 announces rows 2 to 4.
            if (signal)
                beginInsertRows(QModelIndex(), old, n - 1);
            rows.resize(n);
            const QVector<QString> empty = emptyTexts();
            for (int r = old; r < n; ++r)
                rows[r].text = empty;
            if (signal)
                endInsertRows();
        } else {
            if (signal)
                beginRemoveRows(QModelIndex(), n, old - 1);
            rows.resize(n);
            if (signal)
                endRemoveRows();
        }
    }

    void setColCount(int n)
    {
        n = qMax(0, n);
        const int old = int(cols.size());
        if (n == old)
            return;
        const bool signal = !m_grid->updating();
        if (n > old) {
            if (signal)
                beginInsertColumns(QModelIndex(), old, n - 1);
        } else if (signal) {
            beginRemoveColumns(QModelIndex(), n, old - 1);
        }
        cols.resize(n);
        // Texts follow the column count in each row, while formats and typed values are resized
        // only where they exist, so that an empty list keeps meaning that nothing is set.
        for (RowData& row : rows) {
            row.text.resize(n);
            if (!row.format.isEmpty())
                row.format.resize(n);
            if (!row.values.isEmpty())
                row.values.resize(n);
        }
        if (signal) {
            if (n > old)
                endInsertColumns();
            else
                endRemoveColumns();
        }
    }

    void removeOneRow(int r)
    {
        const bool signal = !m_grid->updating();
        if (signal)
            beginRemoveRows(QModelIndex(), r, r);
        rows.remove(r);
        if (signal)
            endRemoveRows();
    }

    // Empty texts of a whole row: rows share the one list until a cell of theirs is written.
    QVector<QString> emptyTexts()
    {
        // The shared list is not written to: a row that changes a text detaches its own copy
        // first. Only a new number of columns makes it out of date.
        if (m_emptyTexts.size() != cols.size())
            m_emptyTexts = QVector<QString>(cols.size());
        return m_emptyTexts;
    }

    // The formats of a row whose cells all have this background and alignment. Heading and total
    // rows share such a list until a cell of theirs is formatted on its own.
    QVector<CellFormat> uniformFormat(const QColor& back, Qt::Alignment align)
    {
        if (cols.isEmpty())
            return {};
        for (const QVector<CellFormat>& f : m_uniformFormats)
            if (f.size() == cols.size() && f.first().back == back && f.first().align == align)
                return f;
        // At most eight lists are kept. Dropping the oldest does not touch rows that use it, as
        // they hold their own reference to the data.
        if (m_uniformFormats.size() >= 8)
            m_uniformFormats.removeFirst();
        CellFormat one;
        one.back = back;
        one.align = align;
        m_uniformFormats.append(QVector<CellFormat>(cols.size(), one));
        return m_uniformFormats.last();
    }

    // Gives a cell's format for writing. The first call for a row creates formats for all its
    // columns, and writing to a shared list detaches it, so the other rows keep theirs. The
    // reference holds only until the row's formats are resized or replaced or the rows are moved.
    CellFormat& format(int r, int c)
    {
        RowData& row = rows[r];
        if (row.format.isEmpty())
            row.format.resize(cols.size());
        return row.format[c];
    }

    void cellChanged(int r, int c)
    {
        // Silent in an update, because the reset in endUpdate makes the views read everything
        // again.
        if (!m_grid->updating()) {
            const QModelIndex i = index(r, c);
            emit dataChanged(i, i);
        }
    }
    void rowChanged(int r)
    {
        if (!m_grid->updating() && !cols.isEmpty())
            emit dataChanged(index(r, 0), index(r, int(cols.size()) - 1));
    }
    void allChanged()
    {
        if (!m_grid->updating() && !rows.isEmpty() && !cols.isEmpty())
            emit dataChanged(index(0, 0), index(int(rows.size()) - 1, int(cols.size()) - 1));
    }

    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

    QVector<RowData> rows;
    QVector<ColData> cols;

private:
    Grid* m_grid;
    QVector<QString> m_emptyTexts;
    QList<QVector<CellFormat>> m_uniformFormats;
};

// ---------------------------------------------------------------------------------------------
// The scrolling view; the fixed rows are drawn by a second view laid over its top margin.

class GridView : public QTableView {
public:
    GridView(Grid* grid) : QTableView(grid), m_grid(grid) {}
    void setTopMargin(int px)
    {
        // Remembered, because updateGeometries of the table sets its own margins and keepMargin
        // has to restore this one.
        m_top = px;
        keepMargin();
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QTableView::resizeEvent(e);
        m_grid->layoutFrozen();
    }
    void updateGeometries() override
    {
        // the table resets the margins to its (hidden) headers' sizes
        QTableView::updateGeometries();
        keepMargin();
        m_grid->layoutFrozen();
    }

private:
    void keepMargin()
    {
        // Setting margins makes the view lay itself out again and come back here; setting them
        // only when they differ ends that circle.
        if (viewportMargins().top() != m_top)
            setViewportMargins(0, m_top, 0, 0);
    }

    Grid* m_grid;
    int m_top = 0;
};

namespace {
// Draws each cell with its grid lines (right and bottom) in the grid's colour.
class GridDelegate : public QStyledItemDelegate {
public:
    // Keeps pointers to members of the grid, so a new line colour or selection state takes effect
    // at the next paint without a new delegate. The grid must outlive the delegate.
    GridDelegate(const QColor* color, const bool* showSelection, QObject* parent)
        : QStyledItemDelegate(parent), m_color(color), m_showSelection(showSelection)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        if (!*m_showSelection)
            opt.state &= ~QStyle::State_Selected;
        opt.state &= ~QStyle::State_HasFocus; // no focus rectangle
        QStyledItemDelegate::paint(painter, opt, index);
        painter->save();
        painter->setPen(*m_color);
        // Lines are drawn after the cell, or its background would cover them. In a merged cell the
        // rectangle is that of the whole span, so no lines cross it.
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }

private:
    const QColor* m_color;
    const bool* m_showSelection;
};

void setupView(QTableView* v)
{
    v->setShowGrid(false);
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    // Headers do not go below their minimum section size, and the style's default would widen
    // narrow columns and rows.
    v->horizontalHeader()->setMinimumSectionSize(1);
    v->verticalHeader()->setMinimumSectionSize(1);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scroll bar values are then offsets in pixels, which the overlays can copy from the main
    // view.
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setWordWrap(false);
    v->setTabKeyNavigation(false); // Tab leaves the grid; the arrows move in it
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}
} // namespace

// ---------------------------------------------------------------------------------------------

Grid::Grid(QWidget* parent)
    : QFrame(parent), m_model(new GridModel(this)), m_view(new GridView(this))
{
    // A child of the view itself, not of its viewport, so scrolling does not move it and deleting
    // the view deletes it.
    m_frozen = new QTableView(m_view);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    setupView(m_view);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setSelectionMode(QAbstractItemView::ContiguousSelection);

    m_view->setItemDelegate(new GridDelegate(&m_gridColor, &m_selectionShown, m_view));
    m_view->installEventFilter(this);

    setupView(m_frozen);
    m_frozen->setModel(m_model);
    m_frozen->setItemDelegate(new GridDelegate(&m_gridColorFixed, &m_selectionShown, m_frozen));
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setSelectionMode(QAbstractItemView::NoSelection);
    m_frozen->setFrameShape(QFrame::NoFrame);
    // The bars are not shown but still hold the scroll positions that the main view's bars pass
    // on.
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_frozen->horizontalScrollBar(),
            &QScrollBar::setValue);

    m_frozenCols = new QTableView(m_view);
    m_corner = new QTableView(m_view);
    for (QTableView* v : {m_frozenCols, m_corner}) {
        setupView(v);
        v->setModel(m_model);
        v->setFocusPolicy(Qt::NoFocus);
        v->setSelectionMode(QAbstractItemView::NoSelection);
        v->setFrameShape(QFrame::NoFrame);
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->hide();
        connect(v, &QTableView::clicked, this, [this](const QModelIndex& i) { emit cellClicked(i.row(), i.column()); });
        connect(v, &QTableView::doubleClicked, this,
                [this](const QModelIndex& i) { emit cellDoubleClicked(i.row(), i.column()); });
    }
    m_frozenCols->setItemDelegate(new GridDelegate(&m_gridColor, &m_selectionShown, m_frozenCols));
    m_corner->setItemDelegate(new GridDelegate(&m_gridColorFixed, &m_selectionShown, m_corner));
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_frozenCols->verticalScrollBar(),
            &QScrollBar::setValue);
    // Whether the fixed columns need their overlay depends on the sideways scroll position.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutFrozen(); });
    m_frozen->viewport()->installEventFilter(this);
    m_frozen->viewport()->setMouseTracking(true);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // Moves made by syncCurrent are left out, so code that sets the current cell does
                // not trigger currentCellChanged.
                if (m_settingCurrent || !current.isValid())
                    return;
                m_row = current.row();
                m_col = current.column();
                emit currentCellChanged(m_row, m_col);
            });
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex& i) { emit cellClicked(i.row(), i.column()); });
    connect(m_view, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { emit cellDoubleClicked(i.row(), i.column()); });
    connect(m_frozen, &QTableView::clicked, this, [this](const QModelIndex& i) { emit cellClicked(i.row(), i.column()); });
    connect(m_frozen, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { emit cellDoubleClicked(i.row(), i.column()); });

    // A new grid has two rows and two columns, the first of each fixed.
    m_model->setColCount(2);
    m_model->setRowCount(2);
    m_row = 1;
    m_col = 1;
    applyPalette();
    applyAll();
}

Grid::~Grid()
{
    // the views go before the model they show
    QTableView* view = m_view;
    // Events can still arrive while the views are destroyed; eventFilter and layoutFrozen stop
    // when they find m_frozen null. The overlays and delegates are children and go with the view.
    m_frozen = nullptr;
    m_frozenCols = nullptr;
    m_corner = nullptr;
    m_view = nullptr;
    delete view;
}

QTableView* Grid::view() const { return m_view; }

void Grid::checkRow(int row) const
{
    if (row < 0 || row >= m_model->rows.size())
        outOfRange();
}

void Grid::checkCol(int col) const
{
    if (col < 0 || col >= m_model->cols.size())
        outOfRange();
}

void Grid::checkCell(int row, int col) const
{
    checkRow(row);
    checkCol(col);
}

int Grid::rows() const { return int(m_model->rows.size()); }
int Grid::cols() const { return int(m_model->cols.size()); }

void Grid::setRows(int n)
{
    if (n < 0)
        outOfRange();
    const int old = rows();
    m_model->setRowCount(n);
    if (!updating()) {
        for (int r = old; r < n; ++r)
            applyRow(r);
        // The current cell may have been in a removed row: with row 7 current, setRows(3) moves it
        // to row 2.
        if (n < old)
            syncCurrent();
        layoutFrozen();
    }
}

void Grid::setCols(int n)
{
    if (n < 0)
        outOfRange();
    const int old = cols();
    m_model->setColCount(n);
    if (!updating()) {
        for (int c = old; c < n; ++c)
            applyColumn(c);
        respanAll();
        if (n < old)
            syncCurrent();
    }
}

void Grid::setFixedRows(int n)
{
    if (n < 0)
        outOfRange();
    if (n == m_fixedRows)
        return;
    const int old = m_fixedRows;
    m_fixedRows = n;
    if (!updating()) {
        // Going from 0 to the larger of the two counts covers a border moved either way: from 1 to
        // 3 redoes rows 0 to 2. The count may exceed the rows there are, hence the second limit.
        for (int r = 0; r < qMin(qMax(old, n), rows()); ++r)
            applyRow(r);
        m_model->allChanged();
        layoutFrozen();
    }
}

void Grid::setFixedCols(int n)
{
    if (n < 0)
        outOfRange();
    if (n == m_fixedCols)
        return;
    m_fixedCols = n;
    m_model->allChanged();
    // Merged runs break at the fixed border, so moving it changes the spans.
    if (!updating())
        respanAll();
}

QString Grid::textMatrix(int row, int col) const
{
    checkCell(row, col);
    return m_model->rows[row].text.at(col); // a read leaves a shared list shared
}

QStringList Grid::rowTexts(int row) const
{
    checkRow(row);
    return m_model->rows[row].text;
}

void Grid::setTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    RowData& r = m_model->rows[row];
    // The same text keeps the typed value and sends no signal.
    if (r.text.at(col) == text)
        return;
    r.text[col] = text;
    // A typed value belongs to the text it came with and is dropped when that changes. Whoever
    // sets both must set the text first and the value after it.
    if (!r.values.isEmpty())
        r.values[col] = QVariant();
    m_model->cellChanged(row, col);
    if (r.merge && !updating())
        applySpans(row);
}

// The number of rows and columns, their sizes, the column alignments and the merge flags stay;
// only contents and formats go.
void Grid::clear()
{
    for (RowData& r : m_model->rows) {
        r.text = m_model->emptyTexts();
        r.format.clear();
        r.values.clear();
        r.key = QVariant();
        r.named.clear();
    }
    m_model->allChanged();
    if (!updating())
        respanAll();
}

void Grid::removeRow(int row)
{
    checkRow(row);
    m_model->removeOneRow(row);
    if (!updating()) {
        syncCurrent();
        layoutFrozen();
    }
}

QVariant Grid::cellValue(int row, int col) const
{
    checkCell(row, col);
    const RowData& r = m_model->rows[row];
    return r.values.isEmpty() ? QVariant() : r.values[col];
}

void Grid::setCellValue(int row, int col, const QVariant& value)
{
    checkCell(row, col);
    RowData& r = m_model->rows[row];
    if (r.values.isEmpty()) {
        if (!value.isValid())
            return;
        r.values.resize(cols());
    }
    // No signal: typed values are not among the roles that data gives out.
    r.values[col] = value;
}

QVariant Grid::rowKey(int row) const
{
    checkRow(row);
    return m_model->rows[row].key;
}

void Grid::setRowKey(int row, const QVariant& key)
{
    checkRow(row);
    m_model->rows[row].key = key;
}

QVariant Grid::rowValue(int row, const QString& name) const
{
    checkRow(row);
    for (const auto& [n, v] : m_model->rows[row].named)
        if (n == name)
            return v;
    return QVariant();
}

void Grid::setRowValue(int row, const QString& name, const QVariant& value)
{
    checkRow(row);
    auto& named = m_model->rows[row].named;
    for (auto& [n, v] : named)
        if (n == name) {
            v = value;
            return;
        }
    named.append({name, value});
}

void Grid::clearRowValues(int row)
{
    checkRow(row);
    RowData& r = m_model->rows[row];
    r.values.clear();
    r.key = QVariant();
    r.named.clear();
}

void Grid::setRowCells(int row, const QStringList& texts, const QList<QVariant>& values)
{
    checkRow(row);
    // Lists that are too long are refused before the row changes. Shorter ones are filled up: with
    // five columns and three texts, columns 3 and 4 become empty.
    if (texts.size() > cols() || values.size() > cols())
        outOfRange();
    RowData& r = m_model->rows[row];
    // the lists are shared with the caller; resizing to their own size would copy them
    r.text = texts;
    if (r.text.size() != cols())
        r.text.resize(cols());
    r.values = values;
    // An empty values list stays empty, which drops all earlier typed values of the row.
    if (!r.values.isEmpty() && r.values.size() != cols())
        r.values.resize(cols());
    m_model->rowChanged(row);
    if (r.merge && !updating())
        applySpans(row);
}

void Grid::fillRow(int row, const QString& text, const QColor& back, Qt::Alignment alignment)
{
    checkRow(row);
    RowData& r = m_model->rows[row];
    r.text.fill(text);
    r.values.clear();
    // A row without formats takes a shared list. One with formats gets the new background and
    // alignment cell by cell, so its fonts, text colours and pictures stay.
    if (r.format.isEmpty()) {
        r.format = m_model->uniformFormat(back, alignment);
    } else {
        for (CellFormat& f : r.format) {
            f.back = back;
            f.align = alignment;
        }
    }
    m_model->rowChanged(row);
    if (r.merge && !updating())
        applySpans(row);
}

void Grid::reserveRows(int n)
{
    m_model->rows.reserve(n);
}

int Grid::colWidth(int col) const
{
    checkCol(col);
    const int w = m_model->cols[col].width;
    return w < 0 ? kDefaultColWidth : w;
}

void Grid::setColWidth(int col, int twips)
{
    checkCol(col);
    // A negative width becomes 0, which hides the column; the stored -1 for the default cannot be
    // set this way.
    m_model->cols[col].width = qMax(0, twips);
    if (!updating())
        applyColumn(col);
}

int Grid::rowHeight(int row) const
{
    checkRow(row);
    const int h = m_model->rows[row].height;
    // Gives the row's own height without the minimum: with a minimum of 300, a row set to 200
    // returns 200 and is shown at 300.
    return h < 0 ? kDefaultRowHeight : h;
}

void Grid::setRowHeight(int row, int twips)
{
    checkRow(row);
    m_model->rows[row].height = qMax(0, twips);
    if (!updating()) {
        applyRow(row);
        if (row < m_fixedRows)
            layoutFrozen();
    }
}

void Grid::setRowHeightMin(int twips)
{
    m_rowHeightMin = qMax(0, twips);
    if (!updating())
        applyAll();
}

Qt::Alignment Grid::colAlignment(int col) const
{
    checkCol(col);
    return m_model->cols[col].align;
}

void Grid::setColAlignment(int col, Qt::Alignment alignment)
{
    checkCol(col);
    m_model->cols[col].align = alignment;
    if (!updating() && rows() > 0)
        emit m_model->dataChanged(m_model->index(0, col), m_model->index(rows() - 1, col));
}

bool Grid::mergeRow(int row) const
{
    checkRow(row);
    return m_model->rows[row].merge;
}

bool Grid::wordWrap() const
{
    return m_view->wordWrap();
}

void Grid::setWordWrap(bool on)
{
    for (QTableView* v : {static_cast<QTableView*>(m_view), m_frozen, m_frozenCols, m_corner})
        v->setWordWrap(on);
}

void Grid::setMergeRow(int row, bool merge)
{
    checkRow(row);
    if (m_model->rows[row].merge == merge)
        return;
    m_model->rows[row].merge = merge;
    if (!updating())
        applySpans(row);
}

// Within an update the position is only stored; endUpdate hands it to the view. currentCellChanged
// is not sent for a position set in code.
void Grid::setRow(int row)
{
    checkRow(row);
    m_row = row;
    syncCurrent();
}

void Grid::setCol(int col)
{
    checkCol(col);
    m_col = col;
    syncCurrent();
}

void Grid::setCurrentCell(int row, int col)
{
    checkCell(row, col);
    m_row = row;
    m_col = col;
    syncCurrent();
}

void Grid::syncCurrent()
{
    m_row = qBound(0, m_row, qMax(0, rows() - 1));
    m_col = qBound(0, m_col, qMax(0, cols() - 1));
    if (updating() || rows() == 0 || cols() == 0)
        return;
    const QModelIndex i = m_model->index(m_row, m_col);
    // Setting the same cell again would reduce a larger selection to this one cell.
    if (m_view->selectionModel()->currentIndex() == i)
        return;
    // setCurrentIndex calls the currentChanged slot before it returns; the flag makes that slot
    // ignore it.
    m_settingCurrent = true;
    m_view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    m_settingCurrent = false;
}

QColor Grid::cellBackColor(int row, int col) const
{
    checkCell(row, col);
    const RowData& r = m_model->rows[row];
    return r.format.isEmpty() ? QColor() : r.format[col].back;
}

void Grid::setCellBackColor(int row, int col, const QColor& color)
{
    checkCell(row, col);
    m_model->format(row, col).back = color;
    m_model->cellChanged(row, col);
}

QColor Grid::cellForeColor(int row, int col) const
{
    checkCell(row, col);
    const RowData& r = m_model->rows[row];
    return r.format.isEmpty() ? QColor() : r.format[col].fore;
}

void Grid::setCellForeColor(int row, int col, const QColor& color)
{
    checkCell(row, col);
    m_model->format(row, col).fore = color;
    m_model->cellChanged(row, col);
}

QFont Grid::cellFont(int row, int col) const
{
    checkCell(row, col);
    const RowData& r = m_model->rows[row];
    if (!r.format.isEmpty() && r.format[col].font)
        return *r.format[col].font;
    return font();
}

void Grid::setCellFont(int row, int col, const QFont& font)
{
    checkCell(row, col);
    m_model->format(row, col).font = font;
    m_model->cellChanged(row, col);
}

QPixmap Grid::cellPicture(int row, int col) const
{
    checkCell(row, col);
    const RowData& r = m_model->rows[row];
    return r.format.isEmpty() ? QPixmap() : r.format[col].picture.value_or(QPixmap());
}

void Grid::setCellPicture(int row, int col, const QPixmap& picture)
{
    checkCell(row, col);
    m_model->format(row, col).picture = picture;
    m_model->cellChanged(row, col);
}

Qt::Alignment Grid::cellAlignment(int row, int col) const
{
    checkCell(row, col);
    const RowData& r = m_model->rows[row];
    return r.format.isEmpty() ? Qt::Alignment() : r.format[col].align;
}

void Grid::setCellAlignment(int row, int col, Qt::Alignment alignment)
{
    checkCell(row, col);
    m_model->format(row, col).align = alignment;
    m_model->cellChanged(row, col);
}

void Grid::setRowBackColor(int row, const QColor& color)
{
    checkRow(row);
    RowData& r = m_model->rows[row];
    // A zero alignment in the shared list leaves the column's alignment in force.
    if (r.format.isEmpty())
        r.format = m_model->uniformFormat(color, Qt::Alignment());
    else
        for (CellFormat& f : r.format)
            f.back = color;
    m_model->rowChanged(row);
}

// ---------------------------------------------------------------------------------------------
// Look

void Grid::setBackColor(const QColor& c) { m_backColor = c; m_model->allChanged(); }
void Grid::setForeColor(const QColor& c) { m_foreColor = c; m_model->allChanged(); }
void Grid::setBackColorFixed(const QColor& c) { m_backColorFixed = c; m_model->allChanged(); }
void Grid::setForeColorFixed(const QColor& c) { m_foreColorFixed = c; m_model->allChanged(); }
// Selection and empty-area colours live in the palettes of the views, and line colours are read by
// the delegates through pointers; applyPalette sets the first and repaints for both.
void Grid::setBackColorSel(const QColor& c) { m_backColorSel = c; applyPalette(); }
void Grid::setForeColorSel(const QColor& c) { m_foreColorSel = c; applyPalette(); }
void Grid::setBackColorBkg(const QColor& c) { m_backColorBkg = c; applyPalette(); }
void Grid::setGridColor(const QColor& c) { m_gridColor = c; applyPalette(); }
void Grid::setGridColorFixed(const QColor& c) { m_gridColorFixed = c; applyPalette(); }
void Grid::setHighLight(HighLight h) { m_highLight = h; applyPalette(); }

void Grid::setAllowUserResizing(bool on)
{
    m_allowResizing = on;
}

int Grid::columnEdgeAt(int x) const
{
    // the column whose right border lies within 3 pixels of x
    for (int c = 0; c < cols(); ++c) {
        if (m_frozen->isColumnHidden(c))
            continue;
        // m_frozen scrolls sideways with the main view, so x and the edges share its viewport
        // coordinates: a column from 0 with 64 pixels answers to x from 61 to 67.
        const int right = m_frozen->columnViewportPosition(c) + m_frozen->columnWidth(c);
        if (qAbs(right - x) <= 3)
            return c;
    }
    return -1;
}

bool Grid::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_frozen) // going away
        return QFrame::eventFilter(watched, event);
    if (watched == m_view && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (m_highLight == HighLight::WithFocus)
            applyPalette();
        return QFrame::eventFilter(watched, event);
    }
    if (watched != m_frozen->viewport() || !m_allowResizing)
        return QFrame::eventFilter(watched, event);
    QWidget* vp = m_frozen->viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const int c = e->button() == Qt::LeftButton ? columnEdgeAt(e->position().toPoint().x()) : -1;
        if (c < 0)
            break;
        // The left edge stays put during the drag, so the width is later the mouse position minus
        // this start. Returning true keeps the press from becoming a click on a cell.
        m_resizeCol = c;
        m_resizeStart = m_frozen->columnViewportPosition(c);
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const int x = e->position().toPoint().x();
        if (m_resizeCol >= 0) {
            // At least 1 pixel, because width 0 would hide the column and leave no edge to pull
            // back.
            const int px = qMax(1, x - m_resizeStart);
            // Back to twips, the unit of the model: 100 pixels at 96 dpi are 100 * 1440 / 96 =
            // 1500.
            setColWidth(m_resizeCol, qMax(1, qRound(px * 1440.0 / logicalDpiX())));
            return true;
        }
        if (columnEdgeAt(x) >= 0)
            vp->setCursor(Qt::SplitHCursor);
        else
            vp->unsetCursor();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_resizeCol >= 0) {
            m_resizeCol = -1;
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void Grid::applyPalette()
{
    // Cells always carry their own background; Base shows only where there are no cells.
    QPalette p = m_view->palette();
    p.setColor(QPalette::Base, m_backColorBkg);
    // The delegates read this through their pointers, so it must be set before the repaints below.
    m_selectionShown = m_highLight == HighLight::Always || (m_highLight == HighLight::WithFocus && m_view->hasFocus());
    // Both groups get the same colours, so the selection looks alike when the window is not the
    // active one.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Highlight, m_backColorSel);
        p.setColor(g, QPalette::HighlightedText, m_foreColorSel);
    }
    m_view->setPalette(p);
    m_view->viewport()->update();
    QPalette fp = m_frozen->palette();
    fp.setColor(QPalette::Base, m_backColorBkg);
    m_frozen->setPalette(fp);
    m_frozen->viewport()->update();
    m_frozenCols->setPalette(p);
    m_corner->setPalette(fp);
}

// ---------------------------------------------------------------------------------------------
// Sizes and merging applied to the views

int Grid::twipsToPixelsX(int twips) const { return pixelsOf(twips, logicalDpiX()); }
int Grid::twipsToPixelsY(int twips) const { return pixelsOf(twips, logicalDpiY()); }

int Grid::effectiveRowHeight(int row) const
{
    const int h = m_model->rows[row].height;
    // A row of height 0 stays hidden even when a minimum is set.
    if (h == 0)
        return 0;
    return qMax(h < 0 ? kDefaultRowHeight : h, m_rowHeightMin);
}

void Grid::applyRow(int row)
{
    const int twips = effectiveRowHeight(row);
    const bool hidden = twips == 0;
    const int px = qMax(1, twipsToPixelsY(twips));
    // Fixed rows are hidden in the two scrolling views, because m_frozen and m_corner draw them in
    // the margin above.
    m_view->setRowHidden(row, hidden || row < m_fixedRows);
    m_frozen->setRowHidden(row, hidden);
    m_frozenCols->setRowHidden(row, hidden || row < m_fixedRows);
    m_corner->setRowHidden(row, hidden);
    if (!hidden) {
        // A fixed row is hidden in m_view, where its height reads as 0, so it is set without
        // relying on the comparison.
        if (m_view->rowHeight(row) != px || row < m_fixedRows) {
            m_view->setRowHeight(row, px);
            m_frozenCols->setRowHeight(row, px);
        }
        if (row < m_fixedRows) {
            m_frozen->setRowHeight(row, px);
            m_corner->setRowHeight(row, px);
        }
    }
    applySpans(row);
}

void Grid::applyColumn(int col)
{
    const int w = m_model->cols[col].width;
    const bool hidden = w == 0;
    const bool wasHidden = m_view->isColumnHidden(col);
    for (QTableView* v : {static_cast<QTableView*>(m_view), m_frozen, m_frozenCols, m_corner}) {
        v->setColumnHidden(col, hidden);
        if (!hidden)
            v->setColumnWidth(col, qMax(1, twipsToPixelsX(w < 0 ? kDefaultColWidth : w)));
    }
    // addSpans starts a span at the first column that is not hidden, so hiding or showing one can
    // shift it.
    if (wasHidden != hidden)
        respanAll();
}

void Grid::applySpans(int row)
{
    // The row may just have crossed the fixed border, so old spans are cleared in the views on
    // both sides of it, and new ones are set on the side where it now belongs.
    QTableView* v = row < m_fixedRows ? m_frozen : static_cast<QTableView*>(m_view);
    QTableView* other = row < m_fixedRows ? static_cast<QTableView*>(m_view) : m_frozen;
    const int n = cols();
    for (int c = 0; c < n; ++c) {
        for (QTableView* t : {v, other, mirrorOf(v), mirrorOf(other)})
            if (t->columnSpan(row, c) > 1)
                t->setSpan(row, c, 1, 1);
    }
    addSpans(row);
}

// Removing one span costs Qt a walk over all of them, so whole-grid changes clear every span
// at once and set the merged rows' spans afresh.
void Grid::respanAll()
{
    for (QTableView* v : {static_cast<QTableView*>(m_view), m_frozen, m_frozenCols, m_corner})
        v->clearSpans();
    for (int r = 0; r < rows(); ++r)
        if (m_model->rows[r].merge)
            addSpans(r);
}

void Grid::addSpans(int row)
{
    const RowData& r = m_model->rows[row];
    if (!r.merge)
        return;
    QTableView* v = row < m_fixedRows ? m_frozen : static_cast<QTableView*>(m_view);
    const int n = cols();
    // fixed and scrolling columns are merged separately
    const int fixedCols = qMin(m_fixedCols, n);
    int c = 0;
    while (c < n) {
        // A run ends at the fixed border at the latest. With texts A, A, B, B, B and one fixed
        // column, column 0 stays alone, column 1 too, and columns 2 to 4 become one span.
        const int end = c < fixedCols ? fixedCols : n;
        int e = c + 1;
        // Empty texts are equal as well, so neighbouring empty cells merge.
        while (e < end && r.text[e] == r.text[c])
            ++e;
        // Hidden leading columns are left out: for a run of columns 1 to 3 with column 1 hidden,
        // the span starts at 2 and covers two columns. A run hidden altogether ends with start
        // equal to e and gets no span.
        int start = c;
        while (start < e && m_model->cols[start].width == 0)
            ++start;
        if (e - start > 1) {
            v->setSpan(row, start, 1, e - start);
            // the mirror shows the fixed columns only
            if (start < fixedCols)
                mirrorOf(v)->setSpan(row, start, 1, e - start);
        }
        c = e;
    }
}

void Grid::applyAll()
{
    const int n = rows();
    // The most common row height becomes the views' default, so only the other rows are sized.
    QHash<int, int> count;
    for (int r = 0; r < n; ++r)
        ++count[effectiveRowHeight(r)];
    int common = kDefaultRowHeight;
    int best = -1;
    // Hidden rows, with height 0, are not counted; if all are hidden the default height stays.
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.key() > 0 && it.value() > best) {
            best = it.value();
            common = it.key();
        }
    const int commonPx = qMax(1, twipsToPixelsY(common));
    for (QTableView* v : {static_cast<QTableView*>(m_view), m_frozen, m_frozenCols, m_corner}) {
        v->clearSpans();
        // With a thousand scrolling rows at 300 twips and one at 600, the default covers the
        // thousand and the loop below sizes a single row in each scrolling view.
        v->verticalHeader()->setDefaultSectionSize(commonPx);
    }
    const int dpiY = logicalDpiY();
    for (int r = 0; r < n; ++r) {
        const int twips = effectiveRowHeight(r);
        const bool hidden = twips == 0;
        for (QTableView* v : {static_cast<QTableView*>(m_view), m_frozenCols}) {
            if (hidden || r < m_fixedRows)
                v->setRowHidden(r, true);
            else if (v->isRowHidden(r))
                v->setRowHidden(r, false);
        }
        if (r < m_fixedRows || hidden) {
            m_frozen->setRowHidden(r, hidden);
            m_corner->setRowHidden(r, hidden);
        }
        if (!hidden) {
            const int px = qMax(1, pixelsOf(twips, dpiY));
            if (px != commonPx) {
                m_view->setRowHeight(r, px);
                m_frozenCols->setRowHeight(r, px);
                if (r < m_fixedRows) {
                    m_frozen->setRowHeight(r, px);
                    m_corner->setRowHeight(r, px);
                }
            }
        }
        if (m_model->rows[r].merge)
            addSpans(r);
    }
    for (int c = 0; c < cols(); ++c) {
        const int w = m_model->cols[c].width;
        const bool hidden = w == 0;
        for (QTableView* v : {static_cast<QTableView*>(m_view), m_frozen, m_frozenCols, m_corner}) {
            v->setColumnHidden(c, hidden);
            if (!hidden)
                v->setColumnWidth(c, qMax(1, twipsToPixelsX(w < 0 ? kDefaultColWidth : w)));
        }
    }
    // A model reset takes the current cell away from the view; it is set again from m_row and
    // m_col.
    syncCurrent();
    // Comes last, because it adds up the row and column sizes set above.
    layoutFrozen();
}

void Grid::layoutFrozen()
{
    if (!m_frozen || !m_frozenCols) // not built yet, or going away
        return;
    int h = 0;
    for (int r = 0; r < qMin(m_fixedRows, rows()); ++r)
        if (!m_frozen->isRowHidden(r))
            h += m_frozen->rowHeight(r);
    m_view->setTopMargin(h);
    const int fw = m_view->frameWidth();
    // The overlay starts inside the view's frame and is as wide as the viewport, which leaves the
    // vertical scroll bar free.
    m_frozen->setGeometry(fw, fw, m_view->viewport()->width(), h);
    m_frozen->setVisible(h > 0);
    m_frozen->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->value());
    // The fixed rows are the first rows of the table, so this overlay stays at the top.
    m_frozen->verticalScrollBar()->setValue(0);

    // The fixed columns stay in place while the other columns scroll sideways under them.
    int w = 0;
    for (int c = 0; c < qMin(m_fixedCols, cols()); ++c)
        if (!m_view->isColumnHidden(c))
            w += m_view->columnWidth(c);
    const int vpw = m_view->viewport()->width();
    // Unscrolled, the main view shows the fixed columns in their place itself, and when they fill
    // the viewport there is no room left to scroll under them. With w = 120, a viewport of 400 and
    // a scroll of 50 the overlay appears.
    const bool show = w > 0 && w < vpw && m_view->horizontalScrollBar()->value() > 0;
    m_frozenCols->setVisible(show);
    m_corner->setVisible(show && h > 0);
    if (show) {
        m_frozenCols->setGeometry(fw, fw + h, w, m_view->viewport()->height());
        m_frozenCols->horizontalScrollBar()->setValue(0);
        m_frozenCols->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value());
        m_corner->setGeometry(fw, fw, w, h);
        m_corner->horizontalScrollBar()->setValue(0);
        m_corner->verticalScrollBar()->setValue(0);
        m_frozenCols->raise();
        // The corner lies over the left end of m_frozen, so it has to be raised above it.
        m_corner->raise();
    }
}

void Grid::beginUpdate()
{
    // Calls can be nested; only the outermost starts the reset. Each needs its endUpdate, or the
    // grid stays silent.
    if (m_updateDepth++ == 0)
        m_model->beginReset();
}

void Grid::endUpdate()
{
    if (m_updateDepth <= 0)
        return;
    if (--m_updateDepth == 0) {
        m_model->endReset();
        // Sizes, hidden rows, spans and the current cell, which setters left to this moment, go to
        // the views after the reset has told them the new counts. The depth is already 0, or
        // syncCurrent would return early.
        applyAll();
    }
}

} // namespace vx
