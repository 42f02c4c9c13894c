#pragma once
// Test databases on the private PostgreSQL instance.
#include "core/SettingsFile.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <thread>

namespace vx::test {

// The private instance ("socket folder,port"), started on first use when needed.
QString testServer();

// Settings for a school database with this prefix on the test server (password-less kind).
SettingsFile testSettings(const QString& prefix);

// A connection to the server's maintenance database (for CREATE/DROP DATABASE), opened again
// when it was closed or its link is gone.
QSqlDatabase adminConnection();
// The same on another server, under connectionName.
QSqlDatabase maintenanceConnection(const QString& connectionName, const QString& server);
void dropDatabase(const QString& name);

// Name of the template school database that vx_make_template builds.
inline const QString kTemplatePrefix = QStringLiteral("VxTemplate");
QString templateDbName();

// A fresh copy of the template school database for one test. It becomes the main connection
// (gConn), with gDbName and friends set; it is dropped when the object goes.
class TestDatabase {
public:
    TestDatabase();
    // A copy named as the settings file names a school database: prefix + "Education".
    explicit TestDatabase(const QString& prefix);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    QSqlDatabase db() const;
    const QString& name() const { return m_name; }
    // A second, independent connection to the same database (for concurrency tests; open it
    // in the thread that uses it).
    QSqlDatabase openSecondConnection(const QString& connectionName) const;

private:
    QString m_name;
};

// A second workstation's save: body runs in one transaction of another connection to the
// database, on a thread of its own, while the test keeps the first workstation's transaction
// open.
class SecondWorkstation {
public:
    SecondWorkstation(const TestDatabase& tdb, const QString& connectionName,
                      std::function<void(QSqlDatabase)> body);
    ~SecondWorkstation();
    SecondWorkstation(const SecondWorkstation&) = delete;
    SecondWorkstation& operator=(const SecondWorkstation&) = delete;

    // True once its save waits for the backend of first (a lock first holds); false when the
    // save ended without waiting. Asked on the main connection.
    bool waitsFor(QSqlDatabase first);
    // Waits for the save to end: the error it ended with, empty when it committed.
    QString finish();

private:
    std::atomic<int> m_pid{0};
    std::atomic<bool> m_done{false};
    QString m_error;
    std::thread m_thread;
};

// A throw-away SMS database (<own prefix>SMS) with its queue table SendDetail, opened as the SMS
// connection (SMS on); closed and dropped when the object goes. The school prefix is kept.
class SmsDatabase {
public:
    SmsDatabase();
    ~SmsDatabase();
    SmsDatabase(const SmsDatabase&) = delete;
    SmsDatabase& operator=(const SmsDatabase&) = delete;

private:
    QString m_name;
};

// Inserts a settings row on the main connection when the key is missing.
void ensureSetting(const QString& key, const QString& value);

// Rows of other students, references and years (study year 99, dated 1990) in every transaction
// table of the main connection's database, count of each; no test looks at them.
void addUnrelatedRows(int count);

// The transaction tables of which fn read at least atLeast rows (through a sequential or an
// index scan) on the main connection, with sequential scans switched off while it ran. After
// addUnrelatedRows(atLeast) a table listed was read whole: no index serves one of its statements.
QStringList tablesReadWhole(const std::function<void()>& fn, int atLeast);

// The declared length of a text column of the main connection's school (its cvarchar_N type);
// 0 when the column is not of such a type.
int textColumnLength(const QString& table, const QString& column);
// The same of a stored procedure's parameter, named as callProcedure names it ("FeesName").
int textParameterLength(const QString& procedure, const QString& parameter);

// A unique name for a throw-away database or prefix.
QString uniqueName(const QString& stem);

} // namespace vx::test
