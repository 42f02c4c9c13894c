// VexaroPrint run as a program, the way the desktop or a script starts it, on a machine that has
// no screen to show a box on.
#include "output/PrintRequest.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// A request the program refuses before it needs a database: an entry type without a document.
QString writeRequestWithoutDocument(const QTemporaryDir& dir)
{
    PrintRequest r;
    r.tranRefno = QStringLiteral("T100");
    r.tranDate = QDate(2024, 6, 15);
    r.studentNo = QStringLiteral("1001");
    r.studyYearId = 3;
    r.entryType = QStringLiteral("DB");
    const QString path = dir.filePath(QStringLiteral("QDPrint.qdx"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(printRequestBytes(r));
    return path;
}

} // namespace

TEST(PrintProgramProcessTest, WithoutAScreenEveryMessageGoesToStandardErrorAndTheProgramEnds)
{
    QTemporaryDir dir;
    const QString noDocument = writeRequestWithoutDocument(dir);
    const QString missing = dir.filePath(QStringLiteral("missing.qdx"));

    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        noDisplay.remove(QString::fromLatin1(name));
    for (QProcessEnvironment* env : {&offscreen, &noDisplay})
        env->insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));

    const struct {
        const char* what;
        const QProcessEnvironment& env;
        QString request;
        QString message;
    } cases[] = {
        {"offscreen, no document", offscreen, noDocument,
         QStringLiteral("VexaroPrint: There is no document for entry type DB\n")},
        {"no display, no document", noDisplay, noDocument,
         QStringLiteral("VexaroPrint: There is no document for entry type DB\n")},
        {"offscreen, no request file", offscreen, missing,
         QStringLiteral("VexaroPrint: Cannot read the print request ") + missing},
        {"no display, no request file", noDisplay, missing,
         QStringLiteral("VexaroPrint: Cannot read the print request ") + missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess p;
        p.setProcessEnvironment(c.env);
        p.start(QStringLiteral(VX_PRINT_PROGRAM), {c.request});
        ASSERT_TRUE(p.waitForStarted());
        // a box waiting for a click that never comes would keep it running
        if (!p.waitForFinished(15000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "still running";
            continue;
        }
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
    }
}
