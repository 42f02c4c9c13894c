#pragma once
// Connections to the database server, built from the settings file values.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

class QSqlDriver;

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

// Adds (or replaces) a QPSQL connection with these parameters; it is left closed. TCP
// keepalives and a user timeout make a link to a server machine that vanished fail in seconds.
QSqlDatabase configureConnection(const QString& connectionName, const ConnectionParams& params);

// What libpq knows of the link behind a driver: closed (never opened, or closed), or broken once
// a statement found the server gone (the driver then takes the connection for closed too), and
// its last message.
struct LinkState {
    bool closed = true;
    bool broken = false;
    QString message;
};
LinkState linkState(const QSqlDriver* driver);

// The server session behind a driver: its libpq link and the server process serving it. A
// connection closed and opened again, or lost and opened again, has another; a closed or broken
// link has none (null link).
struct ServerSession {
    const void* link = nullptr;
    int backendPid = 0;
    bool isNull() const { return link == nullptr; }
    friend bool operator==(const ServerSession&, const ServerSession&) = default;
};
ServerSession serverSession(const QSqlDriver* driver);

// Reads the settings file into the globals; false when the file is missing. An open main
// connection to other settings is closed.
bool readMainSettings();
// At start-up, once the application object is made: loads the client library on another thread
// (ClientLibrary.h) and there opens the main connection as the settings file gives it, for this
// thread to find open (gConn() waits for that thread). A file that cannot be read, or a server
// that cannot be reached, leaves it closed: openMainConnection() then tries here and says why.
// Once it is open, the settings given are read there too (readAccessSettingsAhead), then alsoRead
// runs there with the connection.
void openMainConnectionAhead(const QStringList& settingsToRead = {},
                             std::function<void(const QSqlDatabase&)> alsoRead = {});
// After readMainSettings(): whether the connection openMainConnectionAhead() opens is still
// opening. readMainSettings() does not wait for it: the next openMainConnection() checks it
// against the settings read.
bool mainConnectionOpeningAhead();
// Opens the main connection when it is closed. When it is open, sets the statement timeout,
// which also finds a link the server closed: that connection is opened again
// (reopenMainConnection with reconnectLimit()). Throws DbError with the message for the user:
// missing server or database name, the server's refusal of a first connection (a connection
// error), or a lost connection that could not be opened again (DbError::Saved::Nothing).
void openMainConnection();
// How long a lost main connection is tried again before a save gives up (30 s; tests
// shorten it).
std::chrono::milliseconds reconnectLimit();
void setReconnectLimit(std::chrono::milliseconds limit);
// True from the moment the main connection is found lost until it is open again.
bool mainConnectionLost();
// Closes the lost main connection and opens it again with the same settings, with the statement
// timeout; while the server cannot be reached it tries again until limit has passed, then
// throws the last failure as a lost connection. Never inside a transaction (its work must not
// go on on another connection): there it throws at once.
void reopenMainConnection(std::chrono::milliseconds limit);
// After a lost connection: one attempt, without waiting, to open the main and SMS connections
// again where their link is gone (never inside a transaction). False when one stays lost.
bool reopenLostConnections();
// Opens the SMS database; returns false (and leaves SMS off) when it cannot be opened.
bool OpenSmsConnection();

} // namespace vx
