#include "core/SettingsFile.h"
#include "core/Program.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace vx {

QString SettingsFile::valueOf(const QString& line)
{
    return line.size() > 18 ? line.mid(18) : QString();
}

SettingsFile SettingsFile::read(const QString& path, bool trimLoginLines)
{
    SettingsFile s;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return s;
    s.exists = true;
    QTextStream in(&file);
    QString* targets[] = {&s.prefix, &s.companyName, &s.server, &s.folder, &s.password, &s.login, &s.kind};
    int lineNo = 0;
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (lineNo < 7) {
            QString value = valueOf(line);
            if (trimLoginLines && lineNo >= 4)
                value = value.trimmed();
            *targets[lineNo] = value;
        }
        ++lineNo;
    }
    return s;
}

QString settingsFilePath()
{
    return QDir(programFolder()).filePath(QStringLiteral("Access.qdx"));
}

} // namespace vx
