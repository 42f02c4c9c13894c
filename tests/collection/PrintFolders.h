#pragma once
// A private user work folder and program folder for tests that write print requests or print
// files, with the print system recorded instead of used.
#include "core/Program.h"
#include "output/RawPrint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vx::test {

// Records the print program's start instead of starting it.
class PrintProgramRecorder : public RawPrintBackend {
public:
    QStringList started;
    QByteArray data;
    QList<PrinterDestination> destinations() override { return {{QStringLiteral("LX300"), {}, true}}; }
    bool openPrinter(const QString&) override { return true; }
    bool startDocument(const QString&) override { return true; }
    bool writeData(const char* bytes, qint64 size) override
    {
        data.append(bytes, size);
        return true;
    }
    bool endDocument() override { return true; }
    void abortDocument() override {}
    bool startDetached(const QString& program, const QStringList& args, const QString&) override
    {
        started << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
        return true;
    }
};

// The work folder (XDG_CACHE_HOME) and program folder in a temporary folder, the recorder as
// the print backend; everything is put back at the end.
class PrivateFolders {
public:
    QTemporaryDir dir;
    PrintProgramRecorder recorder;

    PrivateFolders()
    {
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
        QDir().mkpath(programPath());
        QFile::setPermissions(programPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setProgramFolder(programPath());
        setRawPrintBackend(&recorder);
    }
    ~PrivateFolders()
    {
        setRawPrintBackend(nullptr);
        setProgramFolder(QString());
        if (m_oldCache.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", m_oldCache);
    }
    QString programPath() const { return dir.filePath(QStringLiteral("program")); }
    // An executable print program in the program folder.
    void installPrintProgram() const
    {
        QFile f(programPath() + QStringLiteral("/VexaroPrint"));
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private:
    QByteArray m_oldCache;
};

} // namespace vx::test
