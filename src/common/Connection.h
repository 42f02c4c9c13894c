#pragma once
// Connections to the database server, built from the settings file values.
#include <QSqlDatabase>
#include <QString>

namespace vx {

struct ServerAddress {
    QString host; // host name, address or socket folder
    int port = -1;
};
// "host", "host,port", "host:port", "/socket/folder" or "/socket/folder,port".
ServerAddress parseServer(const QString& server);

struct ConnectionParams {
    QString server;
    QString database;
    QString user;     // empty: the server's password-less authentication
    QString password;
};

// Database names on the server are the folded (lower-case) form of the settings name.
QString serverDbName(const QString& name);

// Main program: the kinds "S", "T", "E" and "F" log on with line 6 and line 5; any other
// value (compared exactly) uses password-less authentication.
bool mainKindUsesLogin(const QString& kind);

// Adds (or replaces) a QPSQL connection with these parameters; it is left closed.
QSqlDatabase configureConnection(const QString& connectionName, const ConnectionParams& params);

// Main program start-up and saves.
void ReadSettingsFile();
void OpenConnection();
// Opens the SMS database; returns false (and leaves SMS off) when it cannot be opened.
bool OpenSmsConnection();

} // namespace vx
