#pragma once
// A temporary program folder for the life of a test: copies of the product's report files named
// in Reports, an empty StudentImg for photos, set as the program folder and put back after.
#include "core/Program.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>

namespace vx::test {

class ReportFolder {
public:
    explicit ReportFolder(std::initializer_list<const char*> reportFiles)
    {
        setProgramFolder(m_dir.path());
        QDir(m_dir.path()).mkpath(QStringLiteral("Reports"));
        QDir(m_dir.path()).mkpath(QStringLiteral("StudentImg"));
        for (const char* name : reportFiles)
            QFile::copy(QStringLiteral(VX_SOURCE_DIR "/reports/") + QLatin1String(name),
                        filePath(QStringLiteral("Reports/") + QLatin1String(name)));
    }
    ~ReportFolder() { setProgramFolder(QString()); }
    ReportFolder(const ReportFolder&) = delete;
    ReportFolder& operator=(const ReportFolder&) = delete;

    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};

} // namespace vx::test
