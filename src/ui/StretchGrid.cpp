/*
 * Keeps a fixed layout in step with its window. The constructor records the designed geometry, and
 * every resize is worked out from that record and not from the current sizes, so rounding or
 * clamping cannot add up. The positions must therefore be final when stretchGridWithWindow is
 * called.
 */
#include "ui/StretchGrid.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace vx {

namespace {

// The QPointer turns null when the widget is deleted, and follow() then skips the entry.
struct Placed {
    QPointer<QWidget> widget;
    QRect designed;
};

class GridStretcher : public QObject {
public:
    GridStretcher(QWidget* window, QWidget* grid)
        : QObject(window), m_window(window), m_designed(window->size()), m_grid{grid, grid->geometry()}
    {
        for (QWidget* p = grid->parentWidget(); p && p != window; p = p->parentWidget())
            m_containers.append({p, p->geometry()});
        const QRect g = grid->geometry();
        for (QObject* o : grid->parentWidget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w == grid || w->isWindow())
                continue;
            const QRect r = w->geometry();
            // Siblings share the grid's coordinates. Those above or left of it are not recorded
            // and stay put.
            if (r.top() >= g.bottom() || r.left() >= g.right())
                m_beside.append({w, r});
        }
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize)
            follow();
        return false;
    }

private:
    void follow()
    {
        // Designed 800 x 600 and now 900 x 560 gives dw = 100 and dh = -40: a 400 x 300 grid
        // becomes 500 x 260.
        const int dw = std::max(0, m_window->width() - m_designed.width());
        const int dh = m_window->height() - m_designed.height();
        for (const Placed& c : m_containers) {
            if (c.widget)
                c.widget->resize(c.designed.width() + dw, c.designed.height() + dh);
        }
        if (m_grid.widget)
            m_grid.widget->resize(m_grid.designed.width() + dw, m_grid.designed.height() + dh);
        const QRect g = m_grid.designed;
        for (const Placed& b : m_beside) {
            if (!b.widget)
                continue;
            QPoint at = b.designed.topLeft();
            // Below wins over right: a control that is both moves only vertically.
            if (b.designed.top() >= g.bottom())
                at.ry() += dh;
            else
                at.rx() += dw;
            b.widget->move(at);
        }
    }

    QWidget* m_window;
    QSize m_designed;
    Placed m_grid;
    QList<Placed> m_containers;
    QList<Placed> m_beside;
};

} // namespace

void stretchGridWithWindow(QWidget* window, QWidget* grid, int minGridHeight)
{
    new GridStretcher(window, grid);
    // A 300 pixel grid with a minimum of 120 lets a 600 pixel window shrink by 180, to 420.
    const int shrink = std::max(0, grid->height() - minGridHeight);
    window->setMinimumSize(window->width(), window->height() - shrink);
}

} // namespace vx
