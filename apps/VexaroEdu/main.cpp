#include "shell/MDIVexaroEdu.h"
#include "shell/WindowRegistry.h"

#include <QApplication>

// Every area registers its windows here before the main window loads.
static void registerAllWindows()
{
    vx::shell::registerShellWindows();
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VexaroEdu"));
    QApplication::setApplicationVersion(QStringLiteral(VX_VERSION));
    registerAllWindows();
    vx::shell::MDIVexaroEdu window;
    window.MDIForm_Load();
    window.showMaximized();
    return app.exec();
}
