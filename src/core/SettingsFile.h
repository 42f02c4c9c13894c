#pragma once
// The settings file Access.qdx: seven lines, each value from the 19th character on.
#include <QString>

namespace vx {

struct SettingsFile {
    bool exists = false;
    QString prefix;      // line 1: database prefix
    QString companyName; // line 2: institution name
    QString server;      // line 3: host, host,port, host:port or a socket folder
    QString folder;      // line 4: backup (main program) or data (installer) folder
    QString password;    // line 5: SQL password
    QString login;       // line 6: SQL login
    QString kind;        // line 7: connection kind letter

    // The installer trims lines 5 to 7; the main program takes every value as it stands.
    static SettingsFile read(const QString& path, bool trimLoginLines);
    static QString valueOf(const QString& line);
    // Writes the seven lines, each label padded to 18 characters; false when it cannot.
    bool write(const QString& path) const;

    QString schoolDbName() const { return prefix + QStringLiteral("Education"); }
};

QString settingsFilePath(); // Access.qdx in the program folder

} // namespace vx
