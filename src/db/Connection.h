#pragma once
// Connections to the database server, built from the settings file values.
#include <QSqlDatabase>
#include <QString>

namespace vx {

// Connection names
inline const QString kMainConnection = QStringLiteral("main");
inline const QString kSmsConnection = QStringLiteral("sms");

// The main connection to the school database (created closed on first use).
QSqlDatabase gConn();
// The connection to the SMS database.
QSqlDatabase gSmsConn();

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

// Reads the settings file into the globals; false when the file is missing.
bool readMainSettings();
// Opens the main connection when it is closed (and sets the statement timeout either way).
// Throws DbError with the message for the user: missing server or database name, or the
// server's refusal (a connection error).
void openMainConnection();
// Opens the SMS database; returns false (and leaves SMS off) when it cannot be opened.
bool OpenSmsConnection();

} // namespace vx
