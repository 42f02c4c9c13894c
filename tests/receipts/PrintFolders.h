#pragma once
// A private user work folder and program folder for tests that write print requests or print
// files, with the print system recorded instead of used.
#include "core/Program.h"
#include "output/RawPrint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vx::test {

// Records the print program's start instead of starting it, and what is printed.
class PrintProgramRecorder : public RawPrintBackend {
public:
    QStringList started;
    QByteArray data;
    QList<PrinterDestination> printers{{QStringLiteral("LX300"), {}, true}};
    bool writes = true;
    QList<PrinterDestination> destinations() override { return printers; }
    bool openPrinter(const QString&) override { return true; }
    bool startDocument(const QString&) override { return true; }
    bool writeData(const char* bytes, qint64 size) override
    {
        if (!writes)
            return false;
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

// The work folder (XDG_CACHE_HOME), the documents folder (XDG_CONFIG_HOME's user-dirs.dirs) and
// the program folder in a temporary folder, the recorder as the print backend; everything is put
// back at the end.
class PrivateFolders {
public:
    QTemporaryDir dir;
    PrintProgramRecorder recorder;

    PrivateFolders()
    {
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        QDir().mkpath(dir.filePath(QStringLiteral("config")));
        QFile dirs(dir.filePath(QStringLiteral("config/user-dirs.dirs")));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documentsPath()) + "\"\n");
        dirs.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        QDir().mkpath(programPath());
        QFile::setPermissions(programPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setProgramFolder(programPath());
        setRawPrintBackend(&recorder);
    }
    ~PrivateFolders()
    {
        setRawPrintBackend(nullptr);
        setProgramFolder(QString());
        for (const auto& [name, old] : {std::pair{"XDG_CACHE_HOME", m_oldCache}, std::pair{"XDG_CONFIG_HOME", m_oldConfig}}) {
            if (old.isNull())
                qunsetenv(name);
            else
                qputenv(name, old);
        }
    }
    QString programPath() const { return dir.filePath(QStringLiteral("program")); }
    QString documentsPath() const { return dir.filePath(QStringLiteral("Documents")); }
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
    QByteArray m_oldConfig;
};

} // namespace vx::test
