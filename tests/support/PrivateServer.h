#pragma once
// A PostgreSQL server of the test program's own (its own data folder and loopback port), for
// tests that kill and restart a server; the shared test server is never stopped.
#include <QSqlDatabase>
#include <QString>
#include <chrono>

namespace vx::test {

class PrivateServer {
public:
    // Made (initdb) and started on first use, with a copy of the template school database;
    // stopped and removed when the program ends.
    static PrivateServer& instance();
    // "127.0.0.1,port": over TCP, as a workstation reaches its server.
    QString server() const;
    // Ends the server at once, as a crash or a power cut would (pg_ctl -m immediate).
    void kill();
    // Starts it again; with wait it returns once the server takes connections, without wait at
    // once (the server still recovering from the kill).
    void start(bool wait = true);
    // Starts it when a test left it down.
    void ensureRunning();
    // A connection to the server's maintenance database, opened again when the server was killed.
    QSqlDatabase admin();
    // The database every school copy is made from.
    static QString schoolTemplate() { return QStringLiteral("vxschool"); }

    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

private:
    PrivateServer();
    void make();
    void run(const QString& program, const QStringList& args, bool asOwner = true) const;
    bool running() const;

    QString m_base;
    int m_port = 0;
};

// A fresh copy of the template school database on the private server, opened as the main
// connection (gConn) with gDbName and friends set as TestDatabase sets them, and a short
// reconnect limit. Dropped when the object goes, leaving the main connection closed and
// unconfigured, the server running and the reconnect limit as it was.
class PrivateSchool {
public:
    explicit PrivateSchool(std::chrono::milliseconds reconnectLimit = std::chrono::milliseconds(1000));
    ~PrivateSchool();
    PrivateSchool(const PrivateSchool&) = delete;
    PrivateSchool& operator=(const PrivateSchool&) = delete;

    const QString& name() const { return m_name; }
    // The server process of the main connection (a new one after a reconnect).
    static int backendPid();

private:
    QString m_name;
    std::chrono::milliseconds m_oldLimit;
};

} // namespace vx::test
