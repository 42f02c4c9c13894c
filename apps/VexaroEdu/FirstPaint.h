#pragma once
// Start-up timing: calls back once for each top-level window, as soon as its first paint has
// been flushed to the screen. The start-up benchmark uses it in the program and in its floor.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace vx::app {

class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(std::function<void(QWidget*)> painted, QObject* parent = nullptr)
        : QObject(parent), m_painted(std::move(painted))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (m_seen.contains(window))
            return false;
        m_seen.insert(window);
        connect(window, &QObject::destroyed, this, [this, window] { m_seen.remove(window); });
        // the painted pass reaches the screen when the repaint that sent this event ends
        QTimer::singleShot(0, this, [this, w = QPointer<QWidget>(window)] {
            if (w)
                m_painted(w);
        });
        return false;
    }

private:
    std::function<void(QWidget*)> m_painted;
    QSet<const QWidget*> m_seen;
};

} // namespace vx::app
