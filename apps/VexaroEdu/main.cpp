#include "AllWindows.h"
#include "FirstPaint.h"
#include "db/Connection.h"
#include "shell/MDIVexaroEdu.h"
#include "shell/frmLogin.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

namespace {

// VX_EXIT_AT_LOGIN=1, for the start-up benchmark: each window is named on standard output once
// it is on screen, a question takes its default answer, and the program ends as soon as the
// log-in window is on screen.
void exitAtLogIn(QApplication& app)
{
    auto* watch = new vx::app::FirstPaintWatch([](QWidget* window) {
        const QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                            : window->objectName();
        std::printf("shown %s\n", qPrintable(name));
        std::fflush(stdout);
        if (name == QLatin1String("frmLogin"))
            std::_Exit(0);
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->defaultButton())
            box->defaultButton()->click();
    }, &app);
    app.installEventFilter(watch);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The PostgreSQL client library loads on another core, and the main connection of the
    // settings file opens there and reads the start-up settings and the log-in's users, while
    // this one readies the fonts of the first windows (their text and the bold title font) and
    // asks the backup question.
    vx::openMainConnectionAhead(vx::shell::MDIVexaroEdu::startUpSettingKeys(), vx::shell::readLoginUsersAhead);
    QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("VexaroEdu"));
    vx::titleBarWidth(QStringLiteral("VexaroEdu"));
    QApplication::setApplicationName(QStringLiteral("VexaroEdu"));
    QApplication::setApplicationVersion(QStringLiteral(VX_VERSION));
    // the backup question comes first
    vx::readyMessageBoxes();
    if (qEnvironmentVariableIntValue("VX_EXIT_AT_LOGIN") == 1)
        exitAtLogIn(app);
    vx::app::registerAllWindows();
    // The log-in comes first: the main window is made once a user has signed in.
    vx::shell::MDIVexaroEdu::logInAtStartUp();
    vx::shell::MDIVexaroEdu window;
    window.finishStartUp();
    window.showMaximized();
    return app.exec();
}
