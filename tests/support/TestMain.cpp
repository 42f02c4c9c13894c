// Test entry point: an offscreen application, scripted messages, and a program end that
// throws instead of exiting.
#include "ui/Messages.h"
#include "core/Module.h"
#include "core/Program.h"
#include "output/WorkFiles.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vx::MessageService::instance().setScripted(true);
    // the modules the build laid in its program folder
    vx::setModuleFolder(QStringLiteral(VX_MODULE_DIR));
    vx::setEndProgramHook([](int code) { throw vx::ProgramEnded{code}; });
    // written files are never handed to the desktop
    vx::setFileOpener([](const QString&) { return true; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
