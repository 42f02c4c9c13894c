#pragma once
// Program-wide state of the main application.
#include <QSqlDatabase>
#include <QString>

namespace vx {

// Settings file values
inline QString gDbPrefix, gCompanyCode, gDbName, gCompanyName, gServerName, gBackupFolder,
    gDbPassword, gDbUser, gConnMode;
inline QString gSmsDbName;
inline bool gSmsConnOpen = false;

// SMS settings read at start-up
inline QString gSmsServer, gSmsDbUser, gSmsDbPassword, gSmsAccountId, gSmsAccountPassword;

// Save state and the logged-in user
inline bool gInTrans = false;
inline QString gUserId, gUserName;
inline bool gCanAdd = false, gCanEdit = false, gCanView = false, gCanDelete = false,
            gCanPrint = false, gCanDiscount = false, gCanLockDates = false;
inline bool gNetSave = false;

// Shared statement buffers
inline QString gSql, gReportSql, gAuxSql;

// Working study year
inline QString gStudyYearId, gStudyYearName;

// Connection names
inline const QString kMainConnection = QStringLiteral("main");
inline const QString kSmsConnection = QStringLiteral("sms");

// The main connection to the school database (created closed on first use).
QSqlDatabase gConn();
// The connection to the SMS database.
QSqlDatabase gSmsConn();

} // namespace vx
