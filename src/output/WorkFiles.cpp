#include "output/WorkFiles.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace vx {

QString userWorkFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/VexaroEdu-") + qEnvironmentVariable("USER");
    QDir().mkpath(folder);
    return folder;
}

bool replaceFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    if (error)
        *error = out.errorString();
    out.cancelWriting();
    return false;
}

} // namespace vx
