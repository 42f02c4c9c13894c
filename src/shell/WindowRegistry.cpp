#include "shell/WindowRegistry.h"

#include "ui/Messages.h"
#include "db/Sql.h"
#include "shell/MDIVexaroEdu.h"
#include "shell/MenuTable.h"
#include "ui/Session.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QHash>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>

namespace vx::shell {

namespace {

struct Registration {
    WindowFactory factory;
    WindowPlacement placement;
};

QHash<QString, Registration>& registrations()
{
    static QHash<QString, Registration> r;
    return r;
}

QHash<QString, QPointer<QWidget>>& instances()
{
    static QHash<QString, QPointer<QWidget>> i;
    return i;
}

// Runs the window's factory; a load that fails shows its message and gives nullptr.
QWidget* createWindow(const QString& name, QWidget* parent)
{
    const Registration& r = registrations()[name];
    try {
        QWidget* w = r.factory(parent);
        if (w && w->objectName().isEmpty())
            w->setObjectName(name);
        return w;
    } catch (const DbError& e) {
        msgError(failureMessage(e));
    } catch (const std::exception& e) {
        msgError(QString::fromUtf8(e.what()));
    }
    return nullptr;
}

// What a child frame holds: the window inside a scroll area, so a window larger than the
// main window's area scrolls instead of being cut off. Closing the frame closes the window
// first, with the window's own closing step; a window that refuses keeps its frame open.
class SubWindowContent : public QScrollArea {
public:
    explicit SubWindowContent(QWidget* window)
        : m_window(window)
    {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
        setWidget(window);
        setWindowTitle(window->windowTitle());
        setWindowIcon(window->windowIcon());
        connect(window, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
        connect(window, &QWidget::windowIconChanged, this, &QWidget::setWindowIcon);
    }
    QWidget* window() const { return m_window; }
    void windowGone() { m_gone = true; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!m_gone && m_window && m_window->isVisible() && !m_window->close()) {
            event->ignore();
            return;
        }
        event->accept();
    }

private:
    QPointer<QWidget> m_window;
    bool m_gone = false;
};

// Room for a window that is not in the main window's area: the screen's free part.
QSize screenRoom(const QWidget* near)
{
    const QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize(1024, 768);
}

QMdiSubWindow* placeInArea(QMdiArea* area, QWidget* w)
{
    const QSize designed = designedWindowSize(w);
    // A window of fixed positions keeps them: it scrolls rather than shrinks, unless it says
    // how small it may become.
    if (!w->layout() && w->minimumSize().isNull())
        w->setMinimumSize(designed);
    auto* content = new SubWindowContent(w);
    QMdiSubWindow* sub = area->addSubWindow(content);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window that closes itself takes its frame with it.
    QObject::connect(w, &QObject::destroyed, sub, [sub, content] {
        content->windowGone();
        sub->close();
    });
    // The frame: title bar and borders around the window's own size, within the area.
    const QMargins m = sub->contentsMargins();
    const QSize room = area->isVisible() ? area->viewport()->size() : screenRoom(area);
    sub->resize((designed + QSize(m.left() + m.right(), m.top() + m.bottom())).boundedTo(room));
    return sub;
}

// The area places a new frame where it overlaps least, which may reach past its edge: the frame
// is moved back inside.
void keepInArea(QMdiArea* area, QMdiSubWindow* sub)
{
    if (!area->isVisible())
        return;
    const QSize room = area->viewport()->size();
    const QRect g = sub->geometry();
    const QPoint inside(std::max(0, std::min(g.x(), room.width() - g.width())),
                        std::max(0, std::min(g.y(), room.height() - g.height())));
    if (inside != g.topLeft())
        sub->move(inside);
}

// The control the window chose for the focus when it is in sight, else its first one in sight
// that takes it.
void focusInto(QWidget* w)
{
    QWidget* target = w->focusWidget();
    if (target && !(target->isVisible() && target->isEnabled()))
        target = nullptr;
    for (QWidget* next = w->nextInFocusChain(); !target && next && next != w; next = next->nextInFocusChain()) {
        if (w->isAncestorOf(next) && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus))
            target = next;
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

} // namespace

QSize designedWindowSize(QWidget* w)
{
    QSize size = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
    if (w->layout()) {
        size = size.expandedTo(w->minimumSizeHint());
    } else {
        const QRect children = w->childrenRect();
        size = size.expandedTo(QSize(children.right() + 1, children.bottom() + 1));
    }
    return size;
}

QMdiSubWindow* subWindowOf(const QWidget* window)
{
    for (QWidget* p = window ? window->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
            return sub;
    }
    return nullptr;
}

QWidget* windowOf(const QMdiSubWindow* sub)
{
    if (!sub)
        return nullptr;
    if (auto* content = dynamic_cast<SubWindowContent*>(sub->widget()))
        return content->window();
    return sub->widget();
}

void registerWindow(const QString& name, WindowFactory factory, WindowPlacement placement)
{
    if (registrations().contains(name))
        throw std::logic_error("the window " + name.toStdString() + " is registered twice");
    registrations().insert(name, {std::move(factory), placement});
}

bool isWindowRegistered(const QString& name) { return registrations().contains(name); }

QStringList registeredWindowNames()
{
    QStringList names = registrations().keys();
    names.sort();
    return names;
}

QWidget* openWindowInstance(const QString& name) { return instances().value(name).data(); }

bool userMayOpen(const QString& name)
{
    const MDIVexaroEdu* main = MDIVexaroEdu::instance();
    if (!main)
        return true;
    for (const MenuItem& item : menuTable()) {
        if (item.kind != MenuKind::Entry)
            continue;
        // The fees collection entry opens the school-fee screen in place of the all-kinds one.
        const bool opens = name == QLatin1String(item.window)
            || (name == QLatin1String(kSchoolFeesWindow) && qstrcmp(item.name, "mnuStudentFeesCollection") == 0);
        if (opens && main->isReachable(item.nameText()))
            return true;
    }
    return false;
}

namespace {
bool mayOpen(const QString& name, WindowAccess access)
{
    return access == WindowAccess::CheckedByCaller || userMayOpen(name);
}
} // namespace

QWidget* showWindow(const QString& name, WindowAccess access)
{
    if (!isWindowRegistered(name)) {
        msgInfo(kWindowNotAvailable);
        return nullptr;
    }
    if (!mayOpen(name, access))
        return nullptr;
    MDIVexaroEdu* main = MDIVexaroEdu::instance();
    QWidget* unseen = nullptr;
    if (QWidget* open = openWindowInstance(name); open && !open->isVisible() && !open->parentWidget()) {
        unseen = open; // created by windowInstance: shown now
    } else if (open) {
        if (QMdiSubWindow* sub = subWindowOf(open)) {
            sub->mdiArea()->setActiveSubWindow(sub);
            sub->raise();
        } else {
            open->raise();
            open->activateWindow();
        }
        return open;
    }
    const bool child = registrations()[name].placement == WindowPlacement::Child && main;
    QWidget* w = unseen ? unseen : createWindow(name, nullptr);
    if (!w)
        return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose);
    instances().insert(name, w);
    if (child) {
        QMdiSubWindow* sub = placeInArea(main->mdiArea(), w);
        sub->show();
        keepInArea(main->mdiArea(), sub);
        main->mdiArea()->setActiveSubWindow(sub);
        // The keys go to the new window, whatever had the focus before; the frame may have
        // handed it to a control out of sight (a hidden level box).
        if (QWidget* focus = QApplication::focusWidget();
            main->isActiveWindow() && (!sub->isAncestorOf(focus) || !focus->isVisible()))
            focusInto(w);
    } else {
        w->setParent(main, Qt::Window);
        // Over the middle of the main window, at its designed size.
        if (main && !w->testAttribute(Qt::WA_Moved)) {
            w->resize(designedWindowSize(w).boundedTo(screenRoom(main)));
            w->move(main->geometry().center() - w->rect().center());
        }
        w->show();
        w->raise();
        w->activateWindow();
    }
    return w;
}

QWidget* windowInstance(const QString& name, WindowAccess access)
{
    if (!isWindowRegistered(name)) {
        msgInfo(kWindowNotAvailable);
        return nullptr;
    }
    if (!mayOpen(name, access))
        return nullptr;
    if (QWidget* open = openWindowInstance(name))
        return open;
    QWidget* w = createWindow(name, nullptr);
    if (!w)
        return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose);
    instances().insert(name, w);
    return w;
}

bool runWindowModal(const QString& name, WindowAccess access)
{
    if (!isWindowRegistered(name)) {
        msgInfo(kWindowNotAvailable);
        return false;
    }
    if (!mayOpen(name, access))
        return false;
    QDialog frame(MDIVexaroEdu::instance());
    frame.setObjectName(name + QStringLiteral("Frame"));
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* w = createWindow(name, &frame);
    if (!w)
        return false;
    w->setParent(&frame, Qt::Widget);
    w->setAttribute(Qt::WA_DeleteOnClose);
    layout->addWidget(w);
    frame.setWindowTitle(w->windowTitle());
    frame.resize(designedWindowSize(w).boundedTo(screenRoom(MDIVexaroEdu::instance())));
    instances().insert(name, w);
    const QMetaObject::Connection closed =
        QObject::connect(w, &QObject::destroyed, &frame, [&frame] { frame.accept(); });
    QPointer<QWidget> guard(w);
    execModal(&frame);
    QObject::disconnect(closed);
    delete guard.data();
    return true;
}

void closeOpenWindows()
{
    for (const QPointer<QWidget>& w : instances()) {
        if (w)
            w->close();
    }
    instances().clear();
}

void resetWindowRegistry()
{
    closeOpenWindows();
    registrations().clear();
}

} // namespace vx::shell
