#pragma once
// The program's own windows in the real main window.
#include "AllWindows.h"
#include "shell/MDIVexaroEdu.h"
#include "shell/ShellTestSupport.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace vx::apptest {

// The main window at an office screen's size, shown and active.
inline bool showActive(shell::MDIVexaroEdu& main)
{
    main.resize(1366, 768);
    main.show();
    main.activateWindow();
    return QTest::qWaitForWindowActive(&main);
}

// A control of a window by its name; a missing one fails the test.
template <typename T = QWidget>
T* child(const QWidget* window, const char* name)
{
    T* w = window ? window->findChild<T*>(QLatin1String(name)) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A click into the box, as a user puts the cursor there, then the text typed over what it held;
// a drop-down list takes the focus and its entry's first letters choose it.
inline void typeInto(QWidget* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    QWidget* target = box;
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && !combo->isEditable()) {
        // a drop-down list: reached by the focus, its entry chosen by typing its first letters
        combo->setFocus(Qt::TabFocusReason);
        for (qsizetype i = 0; i < text.size() && combo->currentText() != text; ++i)
            QTest::keyClicks(combo, text.mid(i, 1));
        ASSERT_EQ(combo->currentText(), text) << qPrintable(box->objectName());
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        target = combo->lineEdit();
    const bool date = qobject_cast<QAbstractSpinBox*>(box) != nullptr;
    if (date)
        target = box->findChild<QLineEdit*>();
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    ASSERT_TRUE(target->hasFocus()) << qPrintable(box->objectName());
    if (!date)
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(date ? box : target, text); // a date box takes its digits itself
}

// A key to the control that has the focus.
inline void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, k, mods);
}

// A button's access key (Alt and the letter) pressed where the focus is; the button answers
// after its short press animation.
inline void accessKey(Qt::Key letter)
{
    key(letter, Qt::AltModifier);
    QTest::qWait(200);
}

// The button reached by the focus and pressed with Space.
inline void press(QAbstractButton* b)
{
    ASSERT_NE(b, nullptr);
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_Space);
}

inline void chooseTab(QTabWidget* tabs, const QString& caption)
{
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i) {
        if (QString(tabs->tabText(i)).remove(QLatin1Char('&')) == caption) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            ASSERT_EQ(tabs->currentIndex(), i);
            return;
        }
    }
    FAIL() << "no tab " << qPrintable(caption);
}

// The entry's item ticked by keys: the list in focus, Home, Down to the item, Space.
inline void tickByKeys(QListWidget* list, const QString& entry)
{
    ASSERT_NE(list, nullptr);
    const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << qPrintable(entry);
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < list->row(found.first()); ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_EQ(found.first()->checkState(), Qt::Checked) << qPrintable(entry);
}

// The window a menu path opens ("Master", "Library", "Library Book Detail": the captions as the
// menus show them, without access-key marks), chosen from the main window's menus.
inline QWidget* openByMenu(shell::MDIVexaroEdu& main, const QStringList& path, const char* window)
{
    const auto caption = [](const QAction* a) { return QString(a->text()).remove(QLatin1Char('&')).trimmed(); };
    QList<QAction*> actions = main.menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& step : path) {
        found = nullptr;
        for (QAction* a : actions)
            if (a->isVisible() && caption(a) == step)
                found = a;
        if (!found) {
            ADD_FAILURE() << "no menu entry " << qPrintable(step) << " in " << qPrintable(path.join(QStringLiteral(" > ")));
            return nullptr;
        }
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>{};
    }
    found->trigger();
    QCoreApplication::processEvents();
    QWidget* w = shell::openWindowInstance(QLatin1String(window));
    EXPECT_NE(w, nullptr) << window << ": " << qPrintable(MessageService::instance().shown().join(QLatin1Char('/')));
    return w;
}

} // namespace vx::apptest
