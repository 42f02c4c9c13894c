#include "ui/GridUtils.h"
#include "ui/Grid.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QTableView>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vx {

namespace {

constexpr char kColumnFitterName[] = "vxColumnFitter";

// Keeps a fitted grid's shown columns inside its view (see FitGridColumns).
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(Grid* grid) : QObject(grid), m_grid(grid)
    {
        setObjectName(QLatin1String(kColumnFitterName));
        grid->installEventFilter(this);
        grid->view()->viewport()->installEventFilter(this);
    }

    void remember()
    {
        m_fitted = widths();
        m_applied = m_fitted;
        refit();
    }

    void refit()
    {
        if (m_busy || !m_grid->isVisible())
            return;
        const QList<int> now = widths();
        if (now != m_applied)
            m_fitted = now; // the window sized its columns again
        const int room = m_grid->view()->viewport()->width();
        QList<int> wanted = m_fitted;
        int total = shownPixels(wanted);
        if (total > room && room > 0) {
            for (int& w : wanted)
                if (w > 0)
                    w = qMax(15, int(qint64(w) * room / total));
            // rounding to pixels may still leave a pixel or two over
            while ((total = shownPixels(wanted)) > room) {
                const auto widest = std::max_element(wanted.begin(), wanted.end());
                if (*widest <= 15)
                    break;
                *widest -= 15;
            }
        }
        m_applied = wanted;
        if (wanted == now)
            return;
        m_busy = true;
        {
            GridUpdate update(m_grid);
            for (int c = 0; c < wanted.size(); ++c)
                m_grid->setColWidth(c, wanted[c]);
        }
        m_busy = false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            refit();
        return false;
    }

private:
    QList<int> widths() const
    {
        QList<int> out;
        for (int c = 0; c < m_grid->cols(); ++c)
            out << m_grid->colWidth(c);
        return out;
    }

    int shownPixels(const QList<int>& twips) const
    {
        int px = 0;
        for (int w : twips)
            if (w > 0)
                px += qMax(1, m_grid->twipsToPixelsX(w));
        return px;
    }

    Grid* m_grid;
    QList<int> m_fitted;
    QList<int> m_applied;
    bool m_busy = false;
};

// The shaped widths of texts in the font last fitted, kept from one fit to the next: a grid is
// filled again and again with much the same texts (a view shown again or sorted, the next
// class's marks). Started again for another font, and when it has grown large.
QHash<QString, int>& shapedWidthsIn(const QFont& font)
{
    static QFont last;
    static QHash<QString, int> widths;
    if (!(font == last) || widths.size() > 20000) {
        last = font;
        widths.clear();
    }
    return widths;
}

ColumnFitter* fitterOf(const Grid* grid)
{
    return grid->findChild<ColumnFitter*>(QLatin1String(kColumnFitterName), Qt::FindDirectChildrenOnly);
}

void growColumns(Grid* grid, int target);

} // namespace

bool GridFitsColumns(const Grid* grid)
{
    return fitterOf(grid) != nullptr;
}

void FitGridColumns(Grid* grid, int target)
{
    growColumns(grid, target);
    ColumnFitter* fitter = fitterOf(grid);
    if (!fitter)
        fitter = new ColumnFitter(grid);
    fitter->remember();
}

void FitGridColumnToText(Grid* grid, int col, int atLeast)
{
    FitGridColumnsToText(grid, col, col + 1, atLeast);
}

void FitGridColumnsToText(Grid* grid, int firstCol, int endCol, int atLeast)
{
    if (endCol <= firstCol)
        return;
    grid->colWidth(firstCol); // a column outside the grid throws here
    grid->colWidth(endCol - 1);
    // Shaping a text is what costs. A Latin text is as wide as its characters' advances add up
    // to, give or take its kerning: those sums find the texts that may be the widest, and only
    // they are shaped whole. A text of any other script is always shaped whole. The rows are read
    // once for all the columns, each character's advance is found once for them all, and a text
    // is shaped once (columns of marks share most of their texts, and so do fills of a grid).
    const QFont font = grid->view()->font();
    const QFontMetrics metrics(font);
    const QFontMetricsF exactMetrics(font);
    QHash<QString, int>& shapedWidths = shapedWidthsIn(font);
    const auto shaped = [&](const QString& text) {
        auto known = shapedWidths.constFind(text);
        if (known == shapedWidths.cend())
            known = shapedWidths.insert(text, metrics.horizontalAdvance(text));
        return *known;
    };
    constexpr char16_t kFirst = 0x20, kEnd = 0x250;
    std::array<qreal, kEnd> advance;
    advance.fill(-1);
    // the sum of a text's advances (below 0 for another script) and a hash of its characters,
    // so that texts of equal sums are seldom compared whole
    struct Estimate {
        qreal px = 0;
        size_t hash = 0;
    };
    const auto estimate = [&](const QString& text) -> Estimate {
        Estimate e;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < kFirst || u >= kEnd)
                return {-1, 0};
            qreal& a = advance[u];
            if (a < 0)
                a = exactMetrics.horizontalAdvance(c);
            e.px += a;
            e.hash = e.hash * 31 + u;
        }
        return e;
    };
    // per column, the widest few distinct texts by their sums, widest first, each with how many
    // cells hold it: a cell narrower than the last of them is passed over
    constexpr int kShapedWidest = 8;
    struct Candidate {
        qreal estimate = 0;
        size_t hash = 0;
        QString text;
        int count = 0;
    };
    struct Column {
        std::array<Candidate, kShapedWidest + 1> widest;
        int held = 0;
        int px = 0;
    };
    const int n = endCol - firstCol;
    std::vector<Column> columns(n);
    const auto consider = [](Column& c, const Estimate& e, const QString& text) {
        const int size = int(c.widest.size());
        if (c.held == size && e.px < c.widest[size - 1].estimate)
            return;
        int at = 0;
        for (; at < c.held && c.widest[at].estimate >= e.px; ++at) {
            const Candidate& held = c.widest[at];
            if (held.estimate == e.px && held.hash == e.hash && held.text == text) {
                ++c.widest[at].count;
                return;
            }
        }
        if (at == size)
            return;
        if (c.held < size)
            ++c.held;
        std::move_backward(c.widest.begin() + at, c.widest.begin() + c.held - 1, c.widest.begin() + c.held);
        c.widest[at] = {e.px, e.hash, text, 1};
    };
    for (int r = 0; r < grid->rows(); ++r) {
        if (grid->mergeRow(r))
            continue;
        const QStringList texts = grid->rowTexts(r);
        for (int i = 0; i < n; ++i) {
            const QString& text = texts.at(firstCol + i);
            Column& c = columns[i];
            const Estimate e = estimate(text);
            if (e.px >= 0)
                consider(c, e, text);
            else
                c.px = qMax(c.px, shaped(text));
        }
    }
    const int twipsPerPixel = qMax(1, 1440 / qMax(1, grid->twipsToPixelsX(1440)));
    for (int i = 0; i < n; ++i) {
        // the widest few by their sums are shaped whole; kerning moves the others by a pixel or
        // so, so the next cell by its sum counts by its sum (a long column of like numbers is
        // shaped a few times, not per text)
        const Column& c = columns[i];
        int px = c.px;
        for (int k = 0; k < c.held && k < kShapedWidest; ++k)
            px = qMax(px, shaped(c.widest[k].text));
        if (c.held > kShapedWidest) {
            const Candidate& last = c.widest[kShapedWidest - 1];
            px = qMax(px, int(std::ceil(last.count > 1 ? last.estimate : c.widest[kShapedWidest].estimate)));
        } else if (c.held == kShapedWidest && c.widest[c.held - 1].count > 1) {
            px = qMax(px, int(std::ceil(c.widest[c.held - 1].estimate)));
        }
        grid->setColWidth(firstCol + i, qMax(atLeast, (px + 16) * twipsPerPixel));
    }
}

namespace {

void growColumns(Grid* grid, int target)
{
    const int n = grid->cols();
    for (;;) {
        int total = 0;
        for (int c = 0; c < n; ++c)
            total += grid->colWidth(c);
        if (total == 0 || total >= target)
            return;
        // growing pass: stops as soon as the columns reached so far exceed the target
        total = 0;
        bool over = false;
        for (int c = 0; c < n; ++c) {
            if (grid->colWidth(c) != 0)
                grid->setColWidth(c, grid->colWidth(c) + 50);
            total += grid->colWidth(c);
            if (total > target) {
                over = true;
                break;
            }
        }
        if (!over)
            continue;
        // shrinking pass: gives back 50 twips from the first columns until within the target
        for (int c = 0; c < n; ++c) {
            if (grid->colWidth(c) != 0)
                grid->setColWidth(c, grid->colWidth(c) - 50);
            if (grid->colWidth(c) != 0)
                total -= 50;
            if (total <= target)
                return;
        }
        return;
    }
}

} // namespace

void RenumberGridGroups(Grid* grid, int col, bool renumberAll)
{
    int counter = 1;
    for (int r = 1; r < grid->rows(); ++r) {
        if (grid->mergeRow(r)) {
            counter = 1;
        } else if (renumberAll || grid->textMatrix(r, col) == QLatin1String("0")) {
            grid->setTextMatrix(r, col, QString::number(counter));
            ++counter;
        }
    }
}

void NumberGridRows(Grid* grid, int col)
{
    for (int r = 1; r < grid->rows(); ++r)
        grid->setTextMatrix(r, col, QString::number(r));
}

void MoveGridCellByArrowKey(Grid* grid, int key)
{
    switch (key) {
    case Qt::Key_Left:
        for (int c = grid->col() - 1; c >= 0; --c)
            if (grid->colWidth(c) != 0) {
                grid->setCol(c);
                return;
            }
        return;
    case Qt::Key_Right:
        for (int c = grid->col() + 1; c < grid->cols(); ++c)
            if (grid->colWidth(c) != 0) {
                grid->setCol(c);
                return;
            }
        return;
    case Qt::Key_Up:
        if (grid->row() >= 2)
            grid->setRow(grid->row() - 1);
        return;
    case Qt::Key_Down:
        if (grid->row() < grid->rows() - 1)
            grid->setRow(grid->row() + 1);
        return;
    default:
        return;
    }
}

void DeleteGridRow(Grid* grid)
{
    if (grid->rows() >= 3) {
        const int r = grid->row();
        if (r == grid->rows() - 1) {
            for (int c = 0; c < grid->cols(); ++c)
                grid->setTextMatrix(r, c, QString());
            grid->clearRowValues(r);
        } else {
            grid->removeRow(r);
        }
        return;
    }
    for (int r = 0; r < grid->rows(); ++r) {
        for (int c = 0; c < grid->cols(); ++c)
            grid->setTextMatrix(r, c, QString());
        grid->clearRowValues(r);
    }
    grid->setRows(2);
}

int FindGridColumn(Grid* grid, const QString& caption)
{
    const QString wanted = caption.toUpper();
    for (int c = 1; c < grid->cols(); ++c)
        if (grid->textMatrix(0, c).toUpper() == wanted)
            return c;
    return 0;
}

} // namespace vx
