#include "shell/WindowRegistry.h"

#include "ui/Messages.h"
#include "db/Sql.h"
#include "shell/MDIVexaroEdu.h"

#include <QDialog>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVBoxLayout>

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
        msgError(e.message());
    } catch (const std::exception& e) {
        msgError(QString::fromUtf8(e.what()));
    }
    return nullptr;
}

} // namespace

void registerWindow(const QString& name, WindowFactory factory, WindowPlacement placement)
{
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

QWidget* showWindow(const QString& name)
{
    if (!isWindowRegistered(name)) {
        msgInfo(kWindowNotAvailable);
        return nullptr;
    }
    MDIVexaroEdu* main = MDIVexaroEdu::instance();
    QWidget* unseen = nullptr;
    if (QWidget* open = openWindowInstance(name); open && !open->isVisible() && !open->parentWidget()) {
        unseen = open; // created by windowInstance: shown now
    } else if (open) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget())) {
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
        QMdiSubWindow* sub = main->mdiArea()->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // A window that closes itself takes its frame with it.
        QObject::connect(w, &QObject::destroyed, sub, [sub] { sub->close(); });
        sub->show();
        main->mdiArea()->setActiveSubWindow(sub);
    } else {
        w->setParent(main, Qt::Window);
        w->show();
        w->raise();
        w->activateWindow();
    }
    return w;
}

QWidget* windowInstance(const QString& name)
{
    if (QWidget* open = openWindowInstance(name))
        return open;
    if (!isWindowRegistered(name)) {
        msgInfo(kWindowNotAvailable);
        return nullptr;
    }
    QWidget* w = createWindow(name, nullptr);
    if (!w)
        return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose);
    instances().insert(name, w);
    return w;
}

bool runWindowModal(const QString& name)
{
    if (!isWindowRegistered(name)) {
        msgInfo(kWindowNotAvailable);
        return false;
    }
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
