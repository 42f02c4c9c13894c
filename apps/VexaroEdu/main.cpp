#include "AllWindows.h"
#include "shell/MDIVexaroEdu.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VexaroEdu"));
    QApplication::setApplicationVersion(QStringLiteral(VX_VERSION));
    vx::app::registerAllWindows();
    vx::shell::MDIVexaroEdu window;
    window.MDIForm_Load();
    window.showMaximized();
    return app.exec();
}
