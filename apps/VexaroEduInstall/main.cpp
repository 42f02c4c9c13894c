/*
 * Shows the installation window as a program of its own and returns the event loop's exit code.
 */
#include "installer/frmInstallation.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexaro - Installation"));
    vx::install::frmInstallation window;
    window.resize(560, 420);
    window.show();
    return app.exec();
}
