/*
 * Follows the keyboard focus within one window and changes how its controls look and answer keys.
 * ClassInit must be called first: it puts an event filter on the window and subscribes to the
 * application's focusChanged signal. From then on watch puts the same filter and the focus colours
 * on the control that gains the focus, and focusChanged takes them off again when it leaves.
 * eventFilter turns key presses into clicks, focus moves or combo completion, using the free
 * functions at the end, which hold no state.
 */
#include "ui/EventHandler.h"
#include "ui/Lookups.h"
#include "ui/Styling.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace vx {

namespace {

bool isTextBox(const QWidget* w)
{
    // The inner editor of a combo box or spin box belongs to that control and does not count as a
    // text box; nor does a line edit with an input mask.
    if (auto* line = qobject_cast<const QLineEdit*>(w)) {
        const QWidget* p = line->parentWidget();
        if (p && (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)))
            return false;
        return line->inputMask().isEmpty();
    }
    return qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

bool isMultiLine(const QWidget* w)
{
    return qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// Controls the handler colours: text boxes, check boxes, option buttons, list boxes, buttons.
bool isColoured(const QWidget* w)
{
    return isTextBox(w) || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)
        || qobject_cast<const QListView*>(w) || qobject_cast<const QPushButton*>(w);
}

} // namespace

clsEventHandler::clsEventHandler(QObject* parent) : QObject(parent) {}

clsEventHandler::~clsEventHandler()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
    if (m_frm)
        m_frm->removeEventFilter(this);
}

void clsEventHandler::ClassInit(QWidget* frm, QWidget* ctl)
{
    if (!frm)
        return;
    // Calling again with the same window installs nothing twice; another window takes the filter
    // over from the old one.
    if (m_frm != frm) {
        if (m_frm)
            m_frm->removeEventFilter(this);
        m_frm = frm;
        frm->installEventFilter(this);
    }
    if (!m_connected) {
        connect(qApp, &QApplication::focusChanged, this, &clsEventHandler::focusChanged);
        m_connected = true;
    }
    // focusChanged reports later moves only, so a control that already has the focus is taken up
    // here.
    QWidget* focus = QApplication::focusWidget();
    if (focus && inWindow(focus))
        watch(focus);
}

void clsEventHandler::keepEnterKey(QWidget* ctl)
{
    m_keepEnter.insert(ctl);
    // The set holds bare pointers; without this a new widget at a freed address would inherit the
    // exemption.
    connect(ctl, &QObject::destroyed, this, [this, ctl] { m_keepEnter.remove(ctl); });
}

bool clsEventHandler::inWindow(const QWidget* w) const
{
    // isAncestorOf stays within one window, so a dialog parented to m_frm is outside.
    return m_frm && w && (w == m_frm || m_frm->isAncestorOf(w));
}

void clsEventHandler::watch(QWidget* ctl)
{
    // The filter on m_frm must stay, as it reports the hiding of the window even while m_frm
    // itself has no focus.
    if (m_watched && m_watched != ctl && m_watched != m_frm)
        m_watched->removeEventFilter(this);
    m_watched = ctl;
    if (ctl != m_frm)
        ctl->installEventFilter(this);
    if (auto* combo = qobject_cast<QComboBox*>(ctl); combo && combo->isEditable() && combo->completer())
        combo->setCompleter(nullptr); // the handler completes the typed letters itself
    if (auto* plain = qobject_cast<QPlainTextEdit*>(ctl))
        plain->setTabChangesFocus(true);
    else if (auto* text = qobject_cast<QTextEdit*>(ctl))
        text->setTabChangesFocus(true);
    colorset(ctl);
}

void clsEventHandler::focusChanged(QWidget* old, QWidget* now)
{
    if (old && inWindow(old)) {
        colorremove(old);
        if (old == m_watched && old != m_frm) {
            old->removeEventFilter(this);
            m_watched = nullptr;
        }
    }
    if (now && inWindow(now))
        watch(now);
}

bool clsEventHandler::eventFilter(QObject* watched, QEvent* event)
{
    // A spontaneous hide comes from the window system, for instance when minimising; only a hide
    // from the program counts.
    if (watched == m_frm && event->type() == QEvent::Hide && !event->spontaneous()) {
        RefreshMainCaption();
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    // A key that a child ignores travels up to m_frm, which is filtered too; this test keeps it
    // from being handled twice.
    if (!w || w != m_watched)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* combo = qobject_cast<QComboBox*>(w);
        if ((isTextBox(w) || combo) && key->text() == QLatin1String("'"))
            return true;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the number pad carries KeypadModifier; dropping it makes both Enter keys equal.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (enter && mods == Qt::NoModifier && !m_keepEnter.contains(w)) {
            if (auto* button = qobject_cast<QPushButton*>(w)) {
                button->click();
                return true;
            }
            if (isMultiLine(w) || (qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QListView*>(w)))
                return false;
            SendKeysEx(QStringLiteral("{tab}"));
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        // On release the edit text already holds the typed letter, which completion needs.
        auto* key = static_cast<QKeyEvent*>(event);
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
            SelectcomboValue(combo, key->key());
    }
    return false;
}

void clsEventHandler::colorset(QWidget* ctl)
{
    if (ctl && isColoured(ctl))
        SetFocusColor(ctl);
}

void clsEventHandler::colorremove(QWidget* ctl)
{
    if (ctl && isColoured(ctl))
        ResetFocusColor(ctl);
}

void clsEventHandler::SelectcomboValue(QComboBox* cbo, int key)
{
    // Other keys leave the text alone, so Backspace can delete a completed ending.
    if (key < Qt::Key_A || key > Qt::Key_Z || !cbo->isEditable())
        return;
    QLineEdit* edit = cbo->lineEdit();
    const QString typed = edit->text();
    const int n = int(typed.size());
    for (int i = 0; i < cbo->count(); ++i) {
        const QString entry = cbo->itemText(i);
        if (entry.size() >= n && entry.left(n).compare(typed, Qt::CaseInsensitive) == 0) {
            cbo->setCurrentIndex(i);
            edit->setText(entry);
            // Typed "ma" with entry "Market" gives n = 2: the four letters "rket" are selected and
            // the next key replaces them.
            edit->setSelection(n, int(entry.size()) - n);
            return;
        }
    }
    if (cbo->currentIndex() >= 0 && cbo->itemText(cbo->currentIndex()) != typed)
        cbo->setCurrentIndex(-1);
    // Dropping the choice empties the edit field, so the saved text is put back.
    edit->setText(typed);
    edit->setCursorPosition(n);
}

QWidget* nextFocusControl(QWidget* from, bool forward)
{
    if (!from)
        return nullptr;
    QWidget* window = from->window();
    QWidget* w = from;
    // The chain is a ring, so coming back to from means there is no candidate.
    for (int guard = 0; guard < 100000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return nullptr;
        QWidget* target = w;
        // A widget with a focus proxy, such as Grid, stands for that proxy; a container whose
        // proxy is from is passed over next, or the focus would not move.
        while (target->focusProxy())
            target = target->focusProxy();
        if (target == from || target->window() != window)
            continue;
        if ((target->focusPolicy() & Qt::TabFocus) && target->isVisible() && target->isEnabled())
            return target;
    }
    return nullptr;
}

void SendKeysEx(const QString& keys, bool wait)
{
    Q_UNUSED(wait);
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    const QString k = keys.trimmed().toLower();
    if (k == QLatin1String("{tab}") || k == QLatin1String("+{tab}")) {
        if (QWidget* next = nextFocusControl(focus, k == QLatin1String("{tab}")))
            next->setFocus(k == QLatin1String("{tab}") ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    } else if (k == QLatin1String("{f4}")) {
        if (auto* combo = qobject_cast<QComboBox*>(focus))
            combo->showPopup();
    }
}

bool isPlainEnterKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace vx
