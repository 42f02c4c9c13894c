#include "accounts/AccountWindows.h"
#include "collection/CollectionWindows.h"
#include "feereports/FeeReportWindows.h"
#include "feesetup/FeeSetupWindows.h"
#include "shell/MDIVexaroEdu.h"
#include "shell/WindowRegistry.h"
#include "students/StudentWindows.h"
#include "studentmaint/StudentMaintWindows.h"

#include <QApplication>

// Every area registers its windows here before the main window loads.
static void registerAllWindows()
{
    vx::shell::registerShellWindows();
    vx::students::registerWindows();
    vx::feesetup::registerWindows();
    vx::collection::registerWindows();
    vx::feereports::registerWindows();
    vx::accounts::registerWindows();
    vx::studentmaint::registerWindows();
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
