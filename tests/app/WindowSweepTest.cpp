// Every registered window, opened through the registry in the main window at an office laptop's
// 1366x768: a usable size, every control where the user can see it, commands and entry fields in
// sight without scrolling, no entry control under another widget, and no button access key taken
// by the main menu; every date box takes a date typed by keys.
#include "AppTestSupport.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/GridUtils.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <array>
#include <QToolButton>

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

namespace {

// Parts of a compound control (a combo's line edit, a list's viewport, a tab bar's arrows) are
// not looked at on their own.
bool insideCompound(const QWidget* w, const QWidget* root)
{
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QTabBar*>(p)
            || (qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QScrollArea*>(p)))
            return true;
    }
    return false;
}

bool isInput(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w);
}

bool isControl(const QWidget* w)
{
    if (isInput(w))
        return true;
    const auto* label = qobject_cast<const QLabel*>(w);
    return label && !label->text().trimmed().isEmpty();
}

QString describe(const QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName();
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), name);
}

bool isScrollViewport(const QWidget* w)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w ? w->parentWidget() : nullptr);
    return area && area->viewport() == w;
}

// Empty when the control lies within each of its parents up to the window (a scroll area's
// viewport may hold more than it shows); else where it is cut off.
QString cutOff(const QWidget* c, const QWidget* root)
{
    for (const QWidget* x = c; x != root; x = x->parentWidget()) {
        const QWidget* p = x->parentWidget();
        if (isScrollViewport(p))
            return {};
        if (!p->rect().adjusted(-1, -1, 1, 1).contains(x->geometry()))
            return QStringLiteral("%1 at %2,%3 %4x%5 is cut off by %6 of %7x%8")
                .arg(describe(c))
                .arg(x->x())
                .arg(x->y())
                .arg(x->width())
                .arg(x->height())
                .arg(describe(p))
                .arg(p->width())
                .arg(p->height());
    }
    return {};
}

// A command (Save, Exit, View ...) or a box the user types or picks in.
bool isCommandOrField(const QWidget* w)
{
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QPlainTextEdit*>(w);
}

// Empty when the control lies in the part of its frame shown before any scrolling (controls in
// a scroll area of the window's own scroll with it and are left out); else where it lies.
QString outOfSight(const QWidget* c, const QWidget* root)
{
    for (const QWidget* p = c->parentWidget(); p && p != root; p = p->parentWidget())
        if (isScrollViewport(p))
            return {};
    const QWidget* shown = root->parentWidget(); // the frame's scroll area viewport
    if (!shown)
        return {};
    const QRect r(c->mapTo(shown, QPoint(0, 0)), c->size());
    if (shown->rect().adjusted(-1, -1, 1, 1).contains(r))
        return {};
    return QStringLiteral("%1 at %2,%3 %4x%5 lies outside the %6x%7 shown")
        .arg(describe(c))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(shown->width())
        .arg(shown->height());
}

// Empty when no sibling above the control or above one of its parents hides part of it.
QString coveredBy(const QWidget* c, const QWidget* root)
{
    QRect mine = c->rect();
    for (const QWidget* x = c; x != root; x = x->parentWidget()) {
        const QWidget* p = x->parentWidget();
        mine = QRect(x->mapToParent(mine.topLeft()), mine.size()).intersected(p->rect());
        const QObjectList& siblings = p->children();
        for (qsizetype i = siblings.indexOf(x) + 1; i < siblings.size(); ++i) {
            const auto* s = qobject_cast<const QWidget*>(siblings[i]);
            if (!s || s->isWindow() || !s->isVisible())
                continue;
            // a cell's editor sits over its list
            if (qobject_cast<const QAbstractItemView*>(c) && qobject_cast<const QLineEdit*>(s) && mine.contains(s->geometry()))
                continue;
            const QRect overlap = mine.intersected(s->geometry());
            if (overlap.width() > 2 && overlap.height() > 2)
                return QStringLiteral("%1 is under %2").arg(describe(c), describe(s));
        }
        if (isScrollViewport(p))
            break;
    }
    return {};
}

// How many visible controls of the window a key reaches: buttons, tabs, labels' buddies.
int accessKeyCount(const QWidget* root, const QKeySequence& key)
{
    int n = 0;
    for (const QWidget* c : root->findChildren<QWidget*>()) {
        if (!c->isVisible() || !c->isEnabled())
            continue;
        if (const auto* b = qobject_cast<const QAbstractButton*>(c))
            n += QKeySequence::mnemonic(b->text()) == key;
        else if (const auto* l = qobject_cast<const QLabel*>(c))
            n += l->buddy() && QKeySequence::mnemonic(l->text()) == key;
        else if (const auto* t = qobject_cast<const QTabBar*>(c))
            for (int i = 0; i < t->count(); ++i)
                n += t->isTabEnabled(i) && QKeySequence::mnemonic(t->tabText(i)) == key;
    }
    return n;
}

// Takes every Shortcut event the menu bar would act on, and counts it.
class MenuBarSpy : public QObject {
public:
    int taken = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::Shortcut)
            return false;
        ++taken;
        return true;
    }
};

// Brings the page holding w forward in every stack (tab) above it, up to root.
void bringForward(QWidget* w, QWidget* root)
{
    for (QWidget* x = w; x && x != root; x = x->parentWidget()) {
        if (auto* stack = qobject_cast<QStackedWidget*>(x->parentWidget()))
            stack->setCurrentWidget(x);
    }
    QCoreApplication::processEvents();
}

class WindowSweepTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const QDate today = QDate::currentDate();
        const QDate from(today.month() >= 6 ? today.year() : today.year() - 1, 6, 1);
        putStudyYear(1, QStringLiteral("This Year"), from, from.addYears(1).addDays(-1));
        gStudyYearId = QStringLiteral("1");
        gStudyYearName = QStringLiteral("This Year");
        gYearFromDate = from;
        gYearToDate = from.addYears(1).addDays(-1);
        gUserId = QStringLiteral("999");
        gUserName = QStringLiteral("ADMINISTRATOR");
        gCanAdd = gCanEdit = gCanView = gCanDelete = gCanPrint = gCanDiscount = gCanLockDates = true;
        setUserAuthenticated(true);
        // the fee windows open only once a fee head exists
        runQuery(QStringLiteral("insert into FeesMaster (FeesID, FeesName, Active) values (1, 'TUITION FEES', 'Y')"));
        // every placement level in use, as a fresh installation has them: the tallest forms
        m_levelsShown = {gShowYear, gShowSemester, gShowDepartment, gShowClass, gShowSection};
        gShowYear = gShowSemester = gShowDepartment = gShowClass = gShowSection = true;
        app::registerAllWindows();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        gShowYear = m_levelsShown[0];
        gShowSemester = m_levelsShown[1];
        gShowDepartment = m_levelsShown[2];
        gShowClass = m_levelsShown[3];
        gShowSection = m_levelsShown[4];
    }

private:
    std::array<bool, 5> m_levelsShown{};
};

} // namespace

TEST_F(WindowSweepTest, EveryWindowOpensUsableWithItsControlsInSightAndItsKeys)
{
    MDIVexaroEdu main;
    ASSERT_TRUE(apptest::showActive(main));
    QMenuBar* menu = main.menuBar();
    QList<QKeySequence> menuKeys;
    for (QAction* a : menu->actions())
        menuKeys << QKeySequence::mnemonic(a->text());
    MenuBarSpy spy;
    menu->installEventFilter(&spy);

    const QStringList names = registeredWindowNames();
    ASSERT_GT(names.size(), 30);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        closeOpenWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.activateWindow(); // a separate window took it
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        MessageService::instance().clearShown();
        QWidget* w = showWindow(name, WindowAccess::CheckedByCaller);
        EXPECT_NE(w, nullptr) << qPrintable(MessageService::instance().shown().join(QStringLiteral(" / ")));
        if (!w)
            continue;
        QCoreApplication::processEvents();

        // A usable size: a child's frame lies in the main window's area with room for its work.
        QMdiSubWindow* sub = subWindowOf(w);
        if (sub) {
            const QRect area = main.mdiArea()->viewport()->rect();
            EXPECT_TRUE(area.contains(sub->geometry()))
                << "frame " << sub->width() << "x" << sub->height() << " in an area of " << area.width() << "x"
                << area.height();
            const QSize room = sub->widget()->size();
            EXPECT_GE(room.width(), 300) << "room " << room.width() << "x" << room.height();
            EXPECT_GE(room.height(), 150) << "room " << room.width() << "x" << room.height();
        } else {
            EXPECT_TRUE(w->isWindow());
            EXPECT_GE(w->width(), 300);
            EXPECT_GE(w->height(), 120);
        }

        QList<QAbstractButton*> keyed;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisible() || c->isWindow() || !isControl(c) || insideCompound(c, w))
                continue;
            const QString cut = cutOff(c, w);
            EXPECT_TRUE(cut.isEmpty()) << qPrintable(cut);
            if (isInput(c)) {
                const QString under = coveredBy(c, w);
                EXPECT_TRUE(under.isEmpty()) << qPrintable(under);
            }
            auto* b = qobject_cast<QAbstractButton*>(c);
            if (b && b->isEnabled() && menuKeys.contains(QKeySequence::mnemonic(b->text())))
                keyed << b;
        }

        // Each button whose access key a top-level menu item also has gets that key, not the menu.
        if (!sub)
            continue;
        for (QAbstractButton* b : keyed) {
            const QKeySequence key = QKeySequence::mnemonic(b->text());
            if (accessKeyCount(w, key) > 1)
                continue; // several in the window: the key moves between them
            const QSignalBlocker quiet(b);
            sub->setFocus();
            spy.taken = 0;
            QTest::keyClick(sub, Qt::Key(key[0].key()), Qt::AltModifier);
            EXPECT_EQ(spy.taken, 0) << qPrintable(b->text()) << " went to the main menu";
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << qPrintable(b->text()) << " opened a menu";
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            if (b->focusPolicy() != Qt::NoFocus) {
                EXPECT_EQ(QApplication::focusWidget(), b) << qPrintable(b->text()) << " did not reach its button"
                    << " but to " << qPrintable(QApplication::focusWidget() ? describe(QApplication::focusWidget()) : QStringLiteral("nothing"));
            }
        }
    }
    closeOpenWindows();
}

namespace {

// The window opened through the registry, alone in the active main window.
QWidget* openAlone(MDIVexaroEdu& main, const QString& name)
{
    closeOpenWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.activateWindow(); // a separate window took it
    if (!QTest::qWaitForWindowActive(&main)) {
        ADD_FAILURE() << "the main window is not active";
        return nullptr;
    }
    QWidget* w = showWindow(name, WindowAccess::CheckedByCaller);
    QCoreApplication::processEvents();
    return w;
}

// Windows whose commands or fields lie beyond a 1366x768 laptop's screen for now, with why.
const QHash<QString, QString>& notYetInSight()
{
    static const QHash<QString, QString> windows = {};
    return windows;
}

} // namespace

// On every tab of every window, as it opens at 1366x768, the commands and the entry fields lie
// in the part of the frame shown without scrolling.
TEST_F(WindowSweepTest, EveryWindowShowsItsCommandsAndFieldsWithoutScrolling)
{
    MDIVexaroEdu main;
    ASSERT_TRUE(apptest::showActive(main));
    ASSERT_EQ(main.size(), QSize(1366, 768));
    for (const QString& name : registeredWindowNames()) {
        SCOPED_TRACE(name.toStdString());
        const QPointer<QWidget> w = openAlone(main, name);
        if (!w || !subWindowOf(w))
            continue; // a separate window has the screen to itself
        QStringList hidden;
        auto look = [&](const QString& where) {
            for (const QWidget* c : w->findChildren<QWidget*>()) {
                if (!c->isVisible() || c->isWindow() || !isCommandOrField(c) || insideCompound(c, w))
                    continue;
                const QString out = outOfSight(c, w);
                if (!out.isEmpty() && !hidden.contains(where + out))
                    hidden << where + out;
            }
        };
        look(QString());
        for (const QPointer<QTabWidget> tabs : w->findChildren<QTabWidget*>()) {
            for (int i = 0; w && tabs && tabs->isVisible() && i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                if (w && tabs)
                    look(QStringLiteral("tab %1: ").arg(tabs->tabText(i)));
            }
        }
        if (notYetInSight().contains(name))
            EXPECT_FALSE(hidden.isEmpty()) << "fits now: take it off the list";
        else
            EXPECT_TRUE(hidden.isEmpty()) << qPrintable(hidden.join(QStringLiteral("\n")));
    }
    closeOpenWindows();
}

// Every window opens whole inside its frame, no scroll bar around it, on a 1366x768 screen
// where the window manager's title bar and a panel take some of the height.
TEST_F(WindowSweepTest, EveryWindowOpensWithoutScrollBars)
{
    MDIVexaroEdu main;
    ASSERT_TRUE(apptest::showActive(main));
    main.resize(1366, 768 - 48);
    QCoreApplication::processEvents();
    QStringList scrolled;
    for (const QString& name : registeredWindowNames()) {
        const QPointer<QWidget> w = openAlone(main, name);
        QMdiSubWindow* sub = w ? subWindowOf(w) : nullptr;
        auto* frame = sub ? qobject_cast<QScrollArea*>(sub->widget()) : nullptr;
        if (!frame)
            continue;
        if (frame->horizontalScrollBar()->isVisible() || frame->verticalScrollBar()->isVisible())
            scrolled << QStringLiteral("%1 (%2x%3 in %4x%5)").arg(name).arg(w->width()).arg(w->height())
                            .arg(frame->viewport()->width()).arg(frame->viewport()->height());
    }
    EXPECT_TRUE(scrolled.isEmpty()) << qPrintable(scrolled.join(QLatin1Char('\n')));
    closeOpenWindows();
}

// Into every date box a user can reach (its tab brought forward) a date typed by keys after a
// click in the middle of the box, with and without separators, stays there after the box loses
// the focus.
TEST_F(WindowSweepTest, EveryDateBoxTakesADateTypedByKeys)
{
    MDIVexaroEdu main;
    ASSERT_TRUE(apptest::showActive(main));
    const QDate dates[] = {gYearFromDate.addDays(44), gYearToDate.addDays(-87)}; // day past 12, day below 10
    QStringList typedInto; // window/box
    for (const QString& name : registeredWindowNames()) {
        SCOPED_TRACE(name.toStdString());
        QWidget* w = openAlone(main, name);
        if (!w)
            continue;
        const QPointer<QWidget> window(w);
        for (const QPointer<QDateEdit> box : w->findChildren<QDateEdit*>()) {
            if (!window)
                break;
            bringForward(box, w);
            if (!box || !box->isVisible() || !box->isEnabled() || box->isReadOnly())
                continue; // not for the user to type into
            SCOPED_TRACE(box->objectName().toStdString());
            for (int i = 0; i < 2; ++i) {
                QString typed = dates[i].toString(box->displayFormat());
                if (i == 0)
                    typed.remove(QRegularExpression(QStringLiteral("\\D")));
                auto* edit = box->findChild<QLineEdit*>();
                ASSERT_NE(edit, nullptr);
                QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
                QTest::keyClicks(box, typed);
                ASSERT_TRUE(box) << "the box went away while typing";
                EXPECT_EQ(box->date().toString(Qt::ISODate), dates[i].toString(Qt::ISODate)) << qPrintable(typed);
                box->clearFocus();
                QCoreApplication::processEvents();
                ASSERT_TRUE(box);
                EXPECT_EQ(box->date().toString(Qt::ISODate), dates[i].toString(Qt::ISODate)) << qPrintable(typed) << " after leaving it";
            }
            typedInto << name + QLatin1Char('/') + box->objectName();
        }
    }
    closeOpenWindows();
    // the boxes on tabs behind the first were reached too
    for (const char* reached : {"frmBusMaster/dtpEntryDate", "frmBusMaster/dtpLastDate", "frmBusMaster/DtpSetLastDate"})
        EXPECT_TRUE(typedInto.contains(QLatin1String(reached))) << reached;
}

// Every grid that fits its columns (FitGridColumns) shows all of them inside its view, each
// window opened in a main window of 1366x768.
TEST_F(WindowSweepTest, FittedGridsShowEveryColumnInsideTheirView)
{
    MDIVexaroEdu main;
    ASSERT_TRUE(apptest::showActive(main));
    for (const QString& name : registeredWindowNames()) {
        SCOPED_TRACE(name.toStdString());
        QWidget* w = openAlone(main, name);
        if (!w)
            continue;
        for (const Grid* g : w->findChildren<Grid*>()) {
            if (!g->isVisible() || !GridFitsColumns(g))
                continue;
            const QTableView* view = g->view();
            int right = 0;
            for (int c = 0; c < g->cols(); ++c)
                if (g->colWidth(c) != 0)
                    right += view->columnWidth(c);
            EXPECT_LE(right, view->viewport()->width()) << qPrintable(describe(g));
        }
    }
    closeOpenWindows();
}

namespace {

// The command buttons a user sees in the window.
QList<QAbstractButton*> visibleButtons(QWidget* w)
{
    QList<QAbstractButton*> out;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        const bool command = qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b);
        if (command && b->isVisible() && b->isEnabled() && !b->isWindow() && !insideCompound(b, w))
            out << b;
    }
    return out;
}

void closePopups()
{
    for (int i = 0; i < 5 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    QCoreApplication::processEvents();
}

// Tab from the window's first control until the focus leaves the window or comes round again:
// the controls reached, and the buttons that looked the same with the focus as without it.
struct TabWalk {
    QSet<QWidget*> reached;
    QStringList unmarked;
};

TabWalk walkByTab(QWidget* w)
{
    TabWalk walk;
    const QPointer<QWidget> window(w);
    QWidget* first = nextFocusControl(w);
    if (!first || !w->isAncestorOf(first))
        return walk;
    first->setFocus(Qt::TabFocusReason);
    closePopups();
    QPointer<QWidget> focus = QApplication::focusWidget();
    for (int i = 0; i < 400 && window && focus && w->isAncestorOf(focus); ++i) {
        walk.reached.insert(focus);
        auto* button = qobject_cast<QAbstractButton*>(focus.data());
        const QImage focused = button ? button->grab().toImage() : QImage();
        QTest::keyClick(focus, Qt::Key_Tab);
        closePopups();
        if (button && focus && QApplication::focusWidget() != button && button->grab().toImage() == focused)
            walk.unmarked << button->objectName();
        focus = QApplication::focusWidget();
        if (focus == first)
            break;
    }
    return walk;
}

} // namespace

// Every window opens with the focus on a control in sight; with each of its tabs brought forward
// in turn, Tab from the first control reaches every button the user sees, and a button looks
// different while it has the focus.
TEST_F(WindowSweepTest, EveryVisibleButtonIsReachedByTabAndShowsItsFocus)
{
    MDIVexaroEdu main;
    ASSERT_TRUE(apptest::showActive(main));
    QStringList unreached, unmarked, unseenFocus;
    for (const QString& name : registeredWindowNames()) {
        const QPointer<QWidget> w = openAlone(main, name);
        if (!w)
            continue;
        if (!w->isWindow())
            w->activateWindow();
        if (QWidget* focus = QApplication::focusWidget(); !focus || !w->isAncestorOf(focus) || !focus->isVisible())
            unseenFocus << QStringLiteral("%1 (%2)").arg(name, focus ? describe(focus) : QStringLiteral("nothing"));
        QList<std::pair<QPointer<QTabWidget>, int>> pages{{nullptr, -1}};
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                pages.append({tabs, i});
        for (const auto& [tabs, index] : pages) {
            if (!w)
                break;
            if (tabs) {
                if (!tabs->isVisible() || !tabs->isTabEnabled(index))
                    continue;
                tabs->setCurrentIndex(index);
                QCoreApplication::processEvents();
            }
            const QString where = tabs ? QStringLiteral("%1 (tab %2)").arg(name, tabs->tabText(index)) : name;
            const QList<QAbstractButton*> buttons = visibleButtons(w);
            const TabWalk walk = walkByTab(w);
            for (QAbstractButton* b : buttons)
                if (!walk.reached.contains(b) && !unreached.contains(where + QLatin1Char('/') + b->objectName()))
                    unreached << where + QLatin1Char('/') + b->objectName();
            for (const QString& b : walk.unmarked)
                if (!unmarked.contains(name + QLatin1Char('/') + b))
                    unmarked << name + QLatin1Char('/') + b;
        }
    }
    closeOpenWindows();
    EXPECT_TRUE(unreached.isEmpty()) << "not reached by Tab:\n" << qPrintable(unreached.join(QLatin1Char('\n')));
    EXPECT_TRUE(unmarked.isEmpty()) << "no focus mark:\n" << qPrintable(unmarked.join(QLatin1Char('\n')));
    EXPECT_TRUE(unseenFocus.isEmpty()) << "the focus not on a control in sight at opening:\n"
                                       << qPrintable(unseenFocus.join(QLatin1Char('\n')));
}
