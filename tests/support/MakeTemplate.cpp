// Builds the template school database with the installer's own code.
#include "installer/Installation.h"
#include "support/TestDb.h"

#include "ui/Messages.h"
#include "core/Module.h"
#include "core/Program.h"

#include <QApplication>
#include <cstdio>

// Drops the template database, then runs a complete installation with the test settings and prints
// the messages it showed. The exit code is 0 when the installation reports success and 1
// otherwise.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vx::MessageService::instance().setScripted(true);
    vx::setModuleFolder(QStringLiteral(VX_MODULE_DIR));
    // Turns a program end inside the installer into an exception, so the messages can still be
    // printed before leaving.
    vx::setEndProgramHook([](int code) { throw vx::ProgramEnded{code}; });
    try {
        vx::test::dropDatabase(vx::test::templateDbName());
        vx::install::Installation install;
        install.setSettings(vx::test::testSettings(vx::test::kTemplatePrefix));
        const bool ok = install.run();
        for (const QString& m : vx::MessageService::instance().shown())
            std::printf("%s\n", qPrintable(m));
        return ok ? 0 : 1;
    } catch (const vx::ProgramEnded&) {
        for (const QString& m : vx::MessageService::instance().shown())
            std::printf("%s\n", qPrintable(m));
        return 1;
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
        return 1;
    }
}
