/*
 * Writes small settings files into temporary folders and checks what is read back from them. A
 * line is an 18-character label followed by its value, and the values are told apart by line
 * order, not by label. The order is prefix, company name, server, folder, password, login and
 * kind. The second argument of read decides whether blanks around the last three are stripped.
 */
#include "core/SettingsFile.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

using vx::SettingsFile;

namespace {
// The negative field width pads on the right to 18 characters, so the value appended next starts
// at index 18. A longer text would not be cut and would shift the value.
QString label(const char* text) { return QStringLiteral("%1").arg(QString::fromLatin1(text), -18); }

// The folder is deleted when this function returns, so the file has to be read here. Closing it
// first makes sure the bytes are on disk before read opens it.
SettingsFile readText(const QByteArray& content, bool trim)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Access.qdx"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    f.close();
    return SettingsFile::read(path, trim);
}
} // namespace

// A line of 18 characters or fewer has no value and gives an empty string. Blanks at the end of a
// value are kept.
TEST(SettingsFile, ValueStartsAtTheNineteenthCharacter)
{
    struct Case {
        QString line;
        QString value;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("short"), QString()},
        {QString(18, QLatin1Char('x')), QString()},
        {QString(18, QLatin1Char('x')) + QStringLiteral("A"), QStringLiteral("A")},
        {label("Server") + QStringLiteral("host,5432  "), QStringLiteral("host,5432  ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsFile::valueOf(c.line), c.value) << c.line.toStdString();
}

TEST(SettingsFile, ReadsSevenLinesAndIgnoresTheRest)
{
    QByteArray text;
    const char* values[] = {"ABC", "My School ", "dbhost", "/srv/backup", " secret ", " clerk ", "S ", "extra", "more"};
    for (const char* v : values)
        text += (label("label") + QString::fromLatin1(v) + QStringLiteral("\r\n")).toUtf8();

    const SettingsFile main = readText(text, false);
    EXPECT_TRUE(main.exists);
    EXPECT_EQ(main.prefix, QStringLiteral("ABC"));
    EXPECT_EQ(main.schoolDbName(), QStringLiteral("ABCEducation"));
    EXPECT_EQ(main.companyName, QStringLiteral("My School ")); // trailing blanks belong to the value
    EXPECT_EQ(main.password, QStringLiteral(" secret "));
    EXPECT_EQ(main.kind, QStringLiteral("S "));

    const SettingsFile installer = readText(text, true);
    // Trimming does not reach the company name, which keeps its trailing blank, while password,
    // login and kind lose theirs.
    EXPECT_EQ(installer.companyName, QStringLiteral("My School "));
    EXPECT_EQ(installer.password, QStringLiteral("secret"));
    EXPECT_EQ(installer.login, QStringLiteral("clerk"));
    EXPECT_EQ(installer.kind, QStringLiteral("S"));
}

// Five lines end at the password, so login and kind stay empty and the values before them are
// still read.
TEST(SettingsFile, ShortFileLeavesLaterValuesEmpty)
{
    QByteArray text;
    for (const char* v : {"ABC", "School", "host", "/b", "pw"})
        text += (label("x") + QString::fromLatin1(v) + QStringLiteral("\n")).toUtf8();
    const SettingsFile s = readText(text, false);
    EXPECT_EQ(s.password, QStringLiteral("pw"));
    EXPECT_TRUE(s.login.isEmpty());
    EXPECT_TRUE(s.kind.isEmpty());
}

TEST(SettingsFile, MissingFile)
{
    const SettingsFile s = SettingsFile::read(QStringLiteral("/nonexistent/Access.qdx"), false);
    EXPECT_FALSE(s.exists);
    // With no prefix read, the database name is just the fixed ending.
    EXPECT_EQ(s.schoolDbName(), QStringLiteral("Education"));
}

// What write puts down, read gives back, values with spaces at either end included; a folder
// that is not there is refused.
TEST(SettingsFile, WrittenFileReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Access.qdx"));
    SettingsFile s;
    s.prefix = QStringLiteral("Abc");
    s.companyName = QStringLiteral("ABC SCHOOL, MAIN ROAD");
    s.server = QStringLiteral("127.0.0.1,5432");
    s.folder = QStringLiteral("/srv/backup");
    s.password = QStringLiteral(" pass ");
    s.login = QStringLiteral("office");
    s.kind = QStringLiteral("W");
    ASSERT_TRUE(s.write(path));
    const SettingsFile back = SettingsFile::read(path, false);
    EXPECT_TRUE(back.exists);
    // Both arrays list the fields in the same order, so the index printed on a failure tells which
    // field differs.
    const QString* written[] = {&s.prefix, &s.companyName, &s.server, &s.folder, &s.password, &s.login, &s.kind};
    const QString* read[] = {&back.prefix, &back.companyName, &back.server, &back.folder, &back.password, &back.login,
                             &back.kind};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(*read[i], *written[i]) << i;
    EXPECT_FALSE(s.write(dir.filePath(QStringLiteral("missing/Access.qdx"))));
}
