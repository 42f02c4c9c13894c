#pragma once
// Every message box, question and modal dialog of both programs goes through here,
// so tests can record what was shown and answer questions from a queue.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace vx {

class MessageService {
public:
    static MessageService& instance();

    // Scripted mode (tests): nothing is shown, texts are recorded, answers come from the queue.
    void setScripted(bool on) { m_scripted = on; }
    bool scripted() const { return m_scripted; }
    const QStringList& shown() const { return m_shown; }
    QString lastShown() const { return m_shown.isEmpty() ? QString() : m_shown.last(); }
    void clearShown() { m_shown.clear(); }
    void queueAnswer(QMessageBox::StandardButton answer) { m_answers.push_back(answer); }
    // A modal dialog shown while scripted is handed to the next queued handler instead of exec().
    void queueDialog(std::function<int(QDialog*)> handler) { m_dialogs.push_back(std::move(handler)); }
    void reset();
    // Every message is also written to standard error, one line after the program's name.
    void setEchoToStandardError(bool on) { m_echo = on; }
    // No screen to show a box on: nothing is shown, a question takes its default answer.
    void setHeadless(bool on) { m_headless = on; }

    QMessageBox::StandardButton show(const QString& text, QMessageBox::Icon icon,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton);
    int execDialog(QDialog* dialog);

private:
    bool m_scripted = false;
    bool m_echo = false;
    bool m_headless = false;
    QStringList m_shown;
    std::deque<QMessageBox::StandardButton> m_answers;
    std::deque<std::function<int(QDialog*)>> m_dialogs;
};

// The box the service shows (titled with the program's name), at least titleBarWidth(title) wide
// so the window's title bar shows the whole title.
std::unique_ptr<QMessageBox> makeMessageBox(const QString& title, const QString& text, QMessageBox::Icon icon,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton, QWidget* parent = nullptr);
// Makes a box as the service shows one and drops it: the first box's one-time work (its style,
// pictures, text layout and accessibility) done ahead, while the start-up's connection opens.
void readyMessageBoxes();
// The width a window needs for its whole title: the text in the title-bar font (bold, as most
// window frames draw it) and room for the frame's icon and buttons.
int titleBarWidth(const QString& title);

// An information message with an OK button.
void msgInfo(const QString& text);
// An error message with an OK button.
void msgError(const QString& text);
// A question; returns the button pressed (the default when scripted without a queued answer).
QMessageBox::StandardButton msgAsk(const QString& text,
                                   QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::StandardButton defaultButton = QMessageBox::No);
// The question before a delete, "Do You Want to Delete?"; true when answered Yes.
bool askToDelete();
// Shows a modal dialog through the service.
int execModal(QDialog* dialog);
// An input box (a QInputDialog through the service): the typed text, empty when cancelled.
QString askText(const QString& prompt, const QString& title);

// Before the QApplication is made: with neither a platform chosen (QT_QPA_PLATFORM) nor a display
// to connect to (DISPLAY, WAYLAND_DISPLAY), the offscreen platform, so a program whose work needs
// no screen still starts.
void useOffscreenWithoutDisplay();
// Whether a box can be shown: a screen on a platform other than offscreen or minimal.
bool screenAvailable();

} // namespace vx
