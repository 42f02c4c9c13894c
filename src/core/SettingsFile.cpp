/*
 * Loads and saves the program's settings as a text file in which position alone gives meaning.
 * Reading goes by line number and column and ignores the labels, which writing adds for people.
 * The field order in read and in write must therefore stay the same.
 */
#include "core/SettingsFile.h"
#include "core/Program.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <utility>

namespace vx {

QString SettingsFile::valueOf(const QString& line)
{
    // A line of 18 characters or fewer has no value part and counts as empty.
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
        // Lines past the seventh are skipped, and fields whose line is missing stay empty.
        // Counting starts at 0, so the trimmed lines from 4 on are password, login and kind.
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

bool SettingsFile::write(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    const std::pair<const char*, const QString*> lines[] = {
        {"Database Prefix", &prefix}, {"Institution", &companyName}, {"Server", &server}, {"Backup Folder", &folder},
        {"Password", &password},      {"Login", &login},             {"Connection Kind", &kind},
    };
    // leftJustified pads but does not cut: a label longer than 18 characters would push its value
    // out of the column valueOf reads from.
    for (const auto& [label, value] : lines)
        out << QString::fromLatin1(label).leftJustified(18, QLatin1Char(' ')) << *value << "\r\n";
    // The stream buffers its text, so a failed write, such as on a full disk, may show in the
    // file's error only after this flush.
    out.flush();
    return file.error() == QFileDevice::NoError;
}

QString settingsFilePath()
{
    return QDir(programFolder()).filePath(QStringLiteral("Access.qdx"));
}

} // namespace vx
