#pragma once
// The installation run: creates or upgrades the school database, seeds it and installs the
// stored procedures. Everything runs on the one installer connection.
#include "core/SettingsFile.h"
#include "db/Sql.h"
#include "installer/SchemaTexts.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class QProgressBar;

namespace vx::install {

inline const QString kInstallConnection = QStringLiteral("install");

// Error numbers of connection failures that the server did not number: the client could not
// connect, or the connection went away during a statement.
inline const QString kNoConnection = QStringLiteral("08001");
inline const QString kConnectionLost = QStringLiteral("08006");

class Installation {
public:
    Installation() = default;

    // Reads Access.qdx from the program folder (lines 5 to 7 trimmed).
    void readSettings();
    void setSettings(const SettingsFile& s) { m_settings = s; }
    const SettingsFile& settings() const { return m_settings; }
    QString schoolDbName() const { return m_settings.schoolDbName(); }
    QString comparisonDbName() const { return QStringLiteral("Temp") + schoolDbName(); }

    void setProgressBar(QProgressBar* bar) { m_bar = bar; }
    int progress() const { return m_progress; }
    int progressTotal() const { return m_progressTotal; }
    void AdvanceProgress(int n);

    QSqlDatabase conn() const;
    // Opens the installer connection on the server's maintenance database.
    void connectMaster();
    void ConnectToDatabase(const QString& dbName);
    bool databaseExists(const QString& dbName);

    // The table texts that the creation run executes; tests may replace them.
    const QList<TableText>& tables() const { return m_tables ? *m_tables : tableTexts(); }
    void setTables(const QList<TableText>& texts) { m_tables = texts; }

    void CreateDatabase(const QString& dbName);
    void CreateCoreTables();
    void CreateOtherTables();
    // A statement the server refuses drops the database made here, shows "Please Select the
    // Valid Path" and ends the program; a connection failure drops it and throws DbError, which
    // stops the run.
    void CreateDatabaseAndTables(const QString& dbName);
    void SeedReferenceData();
    void CreateAllProcedures();

    // cmdInstall_Click: returns true when "Installation is Successfully Completed" was shown.
    bool run();

    // The levels 1 to 5 switched on or off (the Update button of the placement-level page).
    void SetStGroupid(int groupId, const QString& active);
    // The levels in use as the main program reads them: every row whose Active is not 'N'.
    QList<int> ActiveStGroupids();

private:
    SettingsFile m_settings;
    QProgressBar* m_bar = nullptr;
    int m_progress = 0;
    int m_progressTotal = 0;
    bool m_inTrans = false;
    QString m_createdDb; // the database that CreateDatabase made, until its tables are committed
    std::optional<QList<TableText>> m_tables;

    // Drops the database this run created (never one it found), from the maintenance database.
    void dropCreatedDatabase();
};

// An error as the installer shows it: its number, two blanks and its text.
QString errorText(const DbError& e);

// Kinds "S" and "T" log on with line 6 and the password of line 5; any other letter uses the
// server's password-less authentication.
bool installerKindUsesLogin(const QString& kind);

} // namespace vx::install
