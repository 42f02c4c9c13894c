/*
 * Routes messages and modal dialogs through one shared MessageService, which picks one of three
 * ways to answer. Scripted mode takes answers from queues, headless mode returns the default or a
 * rejection, and otherwise a real box or dialog runs. The free functions are thin callers of that
 * service, so its flags and queues govern them all.
 */
#include "ui/Messages.h"

#include "ui/BuiltInIcons.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QSpacerItem>
#include <QScreen>
#include <cstdio>

namespace vx {

MessageService& MessageService::instance()
{
    static MessageService service;
    return service;
}

void MessageService::reset()
{
    // Only the recorded texts and the queues are emptied; the scripted, echo and headless flags
    // keep their values.
    m_shown.clear();
    m_answers.clear();
    m_dialogs.clear();
}

QMessageBox::StandardButton MessageService::show(const QString& text, QMessageBox::Icon icon,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    // Recording and echoing come before the mode checks, so they also happen when no box appears.
    m_shown.append(text);
    if (m_echo) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(text));
        std::fflush(stderr);
    }
    // Scripted mode is tested before headless, so queued answers still count without a screen.
    // With an empty queue the default button is returned, or Ok when the caller named none.
    if (m_scripted) {
        if (m_answers.empty())
            return defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : defaultButton;
        auto answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    if (m_headless)
        return defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : defaultButton;
    const auto box = makeMessageBox(QApplication::applicationName(), text, icon, buttons, defaultButton,
                                    QApplication::activeWindow());
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

namespace {
// The frame's icon and its minimise, maximise and close buttons, with their gaps.
constexpr int kTitleBarControls = 160;
} // namespace

int titleBarWidth(const QString& title)
{
    // The result is the bold title's width plus the fixed allowance: a title measuring 200 pixels
    // gives 360.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarControls;
}

std::unique_ptr<QMessageBox> makeMessageBox(const QString& title, const QString& text, QMessageBox::Icon icon,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton, QWidget* parent)
{
    // the icon and the buttons' pictures come built in (ui/BuiltInIcons.h), set before either is made
    auto box = std::make_unique<QMessageBox>(parent);
    QStyle* pictures = builtInIconStyle();
    box->setStyle(pictures);
    // A style set on a widget does not reach its children, so the button box needs it separately,
    // before setStandardButtons creates the buttons.
    if (auto* buttonBox = box->findChild<QDialogButtonBox*>())
        buttonBox->setStyle(pictures);
    box->setWindowTitle(title);
    box->setText(text);
    box->setIcon(icon);
    box->setStandardButtons(buttons);
    // With NoButton the choice of a default is left to QMessageBox.
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    // The box sizes itself to its layout when shown: a row as wide as the title makes room for it.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        // The spacer lies inside the layout's margins, so they are taken off first: a title width
        // of 400 with margins of 10 on both sides leaves 380. It goes into a new last row across
        // all columns.
        const QMargins m = grid->contentsMargins();
        const int width = titleBarWidth(title) - m.left() - m.right();
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return box;
}

void readyMessageBoxes()
{
    const auto box = makeMessageBox(QApplication::applicationName(), QStringLiteral("?"), QMessageBox::Question,
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Polishing applies the style without showing the box, which is destroyed on return.
    box->ensurePolished();
}

int MessageService::execDialog(QDialog* dialog)
{
    if (m_scripted) {
        // A dialog nobody queued a handler for counts as cancelled.
        if (m_dialogs.empty())
            return QDialog::Rejected;
        // The handler leaves the queue before it runs, so a dialog opened from inside it gets the
        // next handler, not the same one again.
        auto handler = std::move(m_dialogs.front());
        m_dialogs.pop_front();
        return handler(dialog);
    }
    if (m_headless)
        return QDialog::Rejected;
    return dialog->exec();
}

void msgInfo(const QString& text)
{
    MessageService::instance().show(text, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
}

void msgError(const QString& text)
{
    MessageService::instance().show(text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton msgAsk(const QString& text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton)
{
    return MessageService::instance().show(text, QMessageBox::Question, buttons, defaultButton);
}

bool askToDelete()
{
    // The default answer of msgAsk is No, so a headless run, or a scripted one with no queued
    // answer, does not confirm the delete.
    return msgAsk(QStringLiteral("Do You Want to Delete?")) == QMessageBox::Yes;
}

int execModal(QDialog* dialog)
{
    return MessageService::instance().execDialog(dialog);
}

QString askText(const QString& prompt, const QString& title)
{
    QInputDialog box;
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(QString());
    return execModal(&box) == QDialog::Accepted ? box.textValue() : QString();
}

void useOffscreenWithoutDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // A variable set to an empty value counts as absent, and a platform already chosen is kept. On
    // Windows and macOS the function does nothing.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

bool screenAvailable()
{
    // The platform name is checked as well because the offscreen and minimal platforms can report
    // a primary screen too.
    const QString platform = QGuiApplication::platformName();
    return QGuiApplication::primaryScreen() && platform != QLatin1String("offscreen")
           && platform != QLatin1String("minimal");
}

} // namespace vx
