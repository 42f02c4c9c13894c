#pragma once
// Program-wide state of the main application.
#include <QDate>
#include <QString>
#include <QStringList>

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

// Working study year
inline QString gStudyYearId, gStudyYearName;

} // namespace vx

namespace vx {

// Output services
inline QString gWordFormat = QStringLiteral("1"); // setting WORDFORMAT: "2" puts " And " before the last group
inline QString gReportFile;                        // report file the report viewer shows next
inline QString gPrintFile, gPrintFolder;           // text-report work file and its folder

} // namespace vx

namespace vx {

// Theme and focus colours: decimal colour numbers (red + 256 x green + 65536 x blue) as text
inline QString gBackColor, gForeColor, gFocusBackColor, gFocusForeColor;

// Working study year dates
inline QDate gYearFromDate, gYearToDate;

// Bill-book fee filter chosen with the working year (empty lists: all fees)
inline QString gFeesIdList, gOtherFeesIdList;
inline bool gAllowBusFees = false, gAllowHostelFees = false, gAllowActivityFees = false,
            gAllowTcFee = false, gAllowApplicationFee = false;

// Placement levels in use (1 YEAR .. 5 SECTION) and those also used for subjects
inline bool gShowYear = false, gShowSemester = false, gShowDepartment = false, gShowClass = false,
            gShowSection = false;
inline bool gSubYear = false, gSubSemester = false, gSubDepartment = false, gSubClass = false,
            gSubSection = false;

// Ordinal words "Zero" .. "Thirty-First" for dates in words
inline QStringList gOrdinalWords;

} // namespace vx
