#pragma once
// The window registry: maps a window name (frmStudentDetail, frmUserMaster ...) to the code that
// creates it, and keeps the one instance of each window while it is open.
//
// An area registers its windows once before the main window loads (see registerShellWindows
// and apps/VexaroEdu/main.cpp). A menu entry or toolbar button then opens its window by name:
// created (its constructor is its load) on first use, shown modeless, brought to the front when
// it is already open. Closing a window deletes it; the next use creates it afresh.
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QMdiSubWindow;
class QSize;
class QWidget;

namespace vx::shell {

enum class WindowPlacement {
    Child,    // a child window inside the main window
    TopLevel, // a separate window (backup window, per-user menu editor)
};

using WindowFactory = std::function<QWidget*(QWidget* parent)>;

// Who decided that the user may open a window.
enum class WindowAccess {
    UserMenus,       // the registry: some menu entry that opens it is reachable for the user
    CheckedByCaller, // a menu entry or toolbar button that checked its own entry, the start-up
};

// True when the user's menus reach the window: an entry that opens it is visible and enabled
// with every head above it. Without a main window (a window tried on its own) nothing is
// checked.
bool userMayOpen(const QString& name);

// A name registered twice throws std::logic_error: each window has one registration.
void registerWindow(const QString& name, WindowFactory factory,
                    WindowPlacement placement = WindowPlacement::Child);
bool isWindowRegistered(const QString& name);
// The names of every registered window, sorted.
QStringList registeredWindowNames();

// The open instance of a window, or nullptr.
QWidget* openWindowInstance(const QString& name);

// Creates the window when needed and shows it modeless; an open window is brought to the front
// and not loaded again. A window that is not registered shows kWindowNotAvailable and gives
// nullptr. One the user's menus do not reach (WindowAccess::UserMenus) is neither loaded nor
// shown: nullptr without a message, the opener says why.
QWidget* showWindow(const QString& name, WindowAccess access = WindowAccess::UserMenus);

// The open instance of a window, or a new one created (loaded) without showing it; it is the
// window's one instance until it closes (close() deletes it). nullptr when the window is not
// registered or its load failed (the message is shown), or the user's menus do not reach it.
QWidget* windowInstance(const QString& name, WindowAccess access = WindowAccess::UserMenus);
// Creates the window and runs it modally through the message service (execModal) until it
// closes; false when the window is not registered (the message is shown) or the user's menus do
// not reach it.
bool runWindowModal(const QString& name, WindowAccess access = WindowAccess::UserMenus);

// A child window opens at its designed size (the size its load gave it, else its size hint;
// never below its layout's minimum or beyond its fixed-position controls), clamped to the main
// window's area; inside its frame it sits in a scroll area, so what the area cannot show scrolls.
QSize designedWindowSize(QWidget* window);
// The frame of a window shown in the main window's area, or nullptr.
QMdiSubWindow* subWindowOf(const QWidget* window);
// The window a frame holds.
QWidget* windowOf(const QMdiSubWindow* sub);

inline const QString kWindowNotAvailable = QStringLiteral("This window is not available yet");

// Closes every open window of the registry.
void closeOpenWindows();
// Forgets every registration and closes every open window (tests).
void resetWindowRegistry();

// The shell's own windows (users, per-user menu editor).
void registerShellWindows();

} // namespace vx::shell
