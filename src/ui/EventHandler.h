#pragma once
// The focus and key handler of a task window. Created in the window's load (after
// ApplyFormStyle) and kept for the window's life:
//
//     auto* handler = new clsEventHandler(this);
//     handler->ClassInit(this, txtName);
//
// While a control of the window has the focus: text boxes, check boxes, option buttons, list
// boxes and buttons show the focus colours (and get their normal colours back when the focus
// leaves; a text box also selects its text); the apostrophe cannot be typed into a text box or
// combo box; an editable combo box completes the typed letters from its list; Enter moves to
// the next control in tab order (a button is pressed instead, a multi-line box and a grid keep
// the key); Tab leaves a multi-line box. When the window closes, the main window's heading and hint go back to their rest
// state (RefreshMainCaption).
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class QEvent;

class QComboBox;
class QWidget;

namespace vx {

class clsEventHandler : public QObject {
public:
    explicit clsEventHandler(QObject* parent = nullptr);
    ~clsEventHandler() override;

    // Watches frm; ctl, when it has the focus already, gets the focus colours now.
    void ClassInit(QWidget* frm, QWidget* ctl);

    // Enter keeps its own meaning in this control (it does not move the focus).
    void keepEnterKey(QWidget* ctl);

    static void colorset(QWidget* ctl);
    static void colorremove(QWidget* ctl);
    // Type-ahead after key (Qt::Key_A .. Qt::Key_Z) changed the combo's text.
    static void SelectcomboValue(QComboBox* cbo, int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusChanged(QWidget* old, QWidget* now);
    bool inWindow(const QWidget* w) const;
    void watch(QWidget* ctl);

    QPointer<QWidget> m_frm;
    QPointer<QWidget> m_watched;
    QSet<const QWidget*> m_keepEnter;
    bool m_connected = false;
};

// Key texts of the old keyboard convention: "{tab}" moves the focus from the focused control
// to the next one in tab order (skipping hidden and disabled controls), "+{tab}" to the
// previous one, "{f4}" opens the list of a focused combo box. wait is kept for the callers.
void SendKeysEx(const QString& keys, bool wait = false);

// True for Enter or Return pressed without Shift, Ctrl or Alt.
bool isPlainEnterKey(const QEvent* event);

// The next control after from in tab order that can take the focus, or nullptr.
QWidget* nextFocusControl(QWidget* from, bool forward = true);

} // namespace vx
