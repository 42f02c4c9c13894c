#include "ui/Messages.h"

#include <QApplication>
#include <QDialog>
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
    m_shown.clear();
    m_answers.clear();
    m_dialogs.clear();
}

QMessageBox::StandardButton MessageService::show(const QString& text, QMessageBox::Icon icon,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    m_shown.append(text);
    if (m_echo) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(text));
        std::fflush(stderr);
    }
    if (m_scripted) {
        if (m_answers.empty())
            return defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : defaultButton;
        auto answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    if (m_headless)
        return defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : defaultButton;
    QMessageBox box(icon, QApplication::applicationName(), text, buttons, QApplication::activeWindow());
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

int MessageService::execDialog(QDialog* dialog)
{
    if (m_scripted) {
        if (m_dialogs.empty())
            return QDialog::Rejected;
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
    return msgAsk(QStringLiteral("Do You Want to Delete?")) == QMessageBox::Yes;
}

int execModal(QDialog* dialog)
{
    return MessageService::instance().execDialog(dialog);
}

void useOffscreenWithoutDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

bool screenAvailable()
{
    const QString platform = QGuiApplication::platformName();
    return QGuiApplication::primaryScreen() && platform != QLatin1String("offscreen")
           && platform != QLatin1String("minimal");
}

} // namespace vx
