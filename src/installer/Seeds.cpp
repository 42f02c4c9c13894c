/*
 * Seeds a school database with its fixed rows and repairs older data, all within one transaction.
 * SeedReferenceData sets the order and calls the steps, of which the settings, the built-in users
 * and the two repairs are written here. Settings go from constant tables through seedText into
 * AccessControl, where a row that exists keeps its value. Version is the exception and is replaced
 * on each run, and the administrator-only keys have their permission set again. The journal repair
 * looks up account groups, so it has to follow the account seed.
 */
#include "installer/Seeds.h"
#include "installer/Transaction.h"

#include "core/Password.h"
#include "core/Program.h"
#include "db/Sql.h"

#include <QDate>
#include <QDir>
#include <QSettings>

namespace vx::install {

namespace {
struct SettingKey {
    const char* id;
    const char* name;
    // Null for Version, whose value SeedAccessControl fills in at run time.
    const char* value;
    const char* permission; // nullptr: no permission (counters of the first group)
};

// The counters; inserted without a permission.
const SettingKey kCounters[] = {
    {"TranRefno", "TranRefno", "0", nullptr},
    {"StudentRefno", "Student Ref No", "0", nullptr},
    {"StudentNo", "Student No", "0", nullptr},
    {"Accountid", "Account ID", "0", nullptr},
    {"FeesRefno", "FeesRefno", "0", nullptr},
    {"FeesRecpno", "FeesReceiptNo", "0", nullptr},
    {"TCRecpno", "TCReceiptNo", "0", nullptr},
    {"BusRecpno", "Bus Receipt No", "0", nullptr},
    {"HostelRecpNo", "HostelRecpNo", "0", nullptr},
    {"Staffid", "Staff id", "0", nullptr},
};

// Used both in the table and in the comparison in SeedAccessControl, so the two cannot drift
// apart.
const char* const kVersionKey = "Version";

// Keys that only user 999 may change, on existing rows too: a user who could switch the log-in
// off would run as user 1 with every menu.
const char* const kAdministratorOnly[] = {"WOUserPassword"};

// Every other key, in seed order; the value of Version is the installer's own version.
const SettingKey kSettings[] = {
    {"ApplicationNo", "Application No", "0", "Y"},
    {"PurRecpNo", "Purchase Receipt No", "0", "Y"},
    {"StockIssueNo", "Stock Issue No", "0", "Y"},
    {"AllCollection", "All Collection Format", "Y", "N"},
    {"WOUserPassword", "Without User Password", "N", "N"},
    {"FeesStNoFocus", "Fees Student No Focus", "N", "Y"},
    {"OtherRecpno", "Others Receipt No", "0", "Y"},
    {"BookIssueNo", "Library Book Issue No", "0", "Y"},
    {"BookRecpNo", "Library Book Receipt No", "0", "Y"},
    {"DBBillNo", "Day Book Bill No", "0", "Y"},
    {"SubRefno", "Subject Ref No", "0", "Y"},
    {"ExamSubID", "Exam Subject ID", "0", "Y"},
    {"MultiFeesBills", "Multi Fees Bill No", "Y", "Y"},
    {"MatRecpNo", "Material Receipt No", "0", "Y"},
    {"VoucherPrint", "Voucher Print Option", "N", "Y"},
    {"TCFEENAME", "TC FEE NAME", "TC FEE", "Y"},
    {"FeesShortName", "Active Fees Short Name in Report", "N", "Y"},
    {"AllPendingFees", "View All Year Pending Fees", "Y", "Y"},
    {kVersionKey, "Version", nullptr, "N"},
    {"BookStockAutoAdj", "Book Stock AutoAdjustment", "N", "Y"},
    {"AttendOrderCol", "Attendance Order Column", "StudentName", "Y"},
    {"ProductName", "Product Name", "Vexaro - Education", "N"},
    {"BookStockAutoPend", "Book Stock Auto to Pending", "N", "Y"},
    {"FeesBillsLogin", "FeesBillsLogin", "N", "Y"},
    {"AttendSMSCLASSWISE", "Attend SMS CLASS WISE", "N", "Y"},
    {"ClassName", "ClassName", "Class", "Y"},
    {"SectionName", "SectionName", "Section", "Y"},
    {"ALLSMSSENDNO", "ALL SMS SEND NO", "", "Y"},
    {"REPLACELASTDIGI", "REPLACE LAST", "N", "Y"},
    {"MARKETINGHEAD", "MARKETING HEAD", "Cont:044-40000000", "Y"},
    {"PROJECTHEAD", "PROJECT HEAD", "Vexaro - Education", "Y"},
    {"EXTERNALCRV", "EXTERNAL CRV", "N", "Y"},
    {"WORDFORMAT", "NUM TO WORD FORMAT", "1", "Y"},
    {"WDOJONLYYEAR", "WORD DOJ ONLY YEAR", "N", "N"},
    {"NETSAVE", "CLOUD DATA SAVE SYNC", "N", "N"},
    {"CLOUDSMSUSERID", "CLOUD SMS USER ID", "", "N"},
    {"CLOUDSMSPWD", "CLOUD SMS PASSWORD", "", "N"},
    {"CLOUDSMSDB", "CLOUD SMS DB", "", "N"},
    {"CLOUDSMSDBUN", "CLOUD SMS DB USER NAME", "", "N"},
    {"CLOUDSMSDBPWD", "CLOUD SMS DB PWD", "", "N"},
};

// Seed texts are never null: "" is stored as an empty value, not as NULL.
QString seedText(const char* text)
{
    // fromUtf8 of a null pointer gives a null QString, which Qt binds as SQL NULL.
    // QStringLiteral("") is empty but not null.
    return text && *text ? QString::fromUtf8(text) : QStringLiteral("");
}

// Selects a constant and not Value, so a row whose Value is NULL still counts as present.
bool settingExists(QSqlDatabase db, const QString& accessId)
{
    return queryValue(db, QStringLiteral("select 1 from AccessControl where Accessid = ?"), {accessId}).isValid();
}

// Rows written before AccTran.AcctranNo existed: 1 on cash and bank accounts, 0 on the rest.
// A repair of seed data, not a posting: scripts/check-journal lets this file write AccTran.
void FixJournalRowNumbers(QSqlDatabase db)
{
    // Groups 1 and 2 are CASH IN HAND and BANK ACCOUNT in kAccountGroups. A journal row whose
    // AcctID has no account fails the exists test and counts as neither.
    const QString cashOrBank = QStringLiteral(
        "exists (select 1 from AccountMaster m where m.Acctid = AccTran.AcctID and m.AcctGroupid in (1, 2))");
    // The two updates split the null rows between them, because exists is either true or false and
    // never null. Numbers already set stay as they are, and a second run finds nothing to change.
    execQuery(db, QStringLiteral("update AccTran set AcctranNo = 0 where AcctranNo is null and not ") + cashOrBank);
    execQuery(db, QStringLiteral("update AccTran set AcctranNo = 1 where AcctranNo is null and ") + cashOrBank);
}

void FixStudyYearNewJoin(QSqlDatabase db)
{
    // A row whose FromDate is null as well stays null.
    execQuery(db, QStringLiteral("update StudyYear set NewJoin = FromDate where NewJoin is null"));
}
} // namespace

QString installerVersion()
{
    // VX_VERSION must be a macro that expands to a string literal, because QStringLiteral builds
    // its text at compile time.
    return QStringLiteral(VX_VERSION);
}

// An existing row is left wholly as it is, with its name, type and permission, so a changed
// default in kSettings reaches only databases that lack the key.
void AddAccessControlKey(QSqlDatabase db, const QString& accessId, const QString& accessName,
                         const QString& accessType, const QString& value, const QString& permission)
{
    if (settingExists(db, accessId))
        return;
    execQuery(db, QStringLiteral("insert into AccessControl (Accessid, AccessName, AccessType, Value, Permission) "
                                 "values (?, ?, ?, ?, ?)"),
              {accessId, accessName, accessType, value, permission});
}

void SeedAccessControl(QSqlDatabase db)
{
    for (const SettingKey& k : kCounters) {
        const QString id = QString::fromUtf8(k.id);
        if (settingExists(db, id))
            continue;
        // Permission is left out of the column list, so the column's own default applies.
        // AddAccessControlKey would write a text there, which is why the counters do not go
        // through it.
        execQuery(db, QStringLiteral("insert into AccessControl (Accessid, AccessName, AccessType, Value) "
                                     "values (?, ?, 'T', ?)"),
                  {id, seedText(k.name), seedText(k.value)});
    }
    for (const SettingKey& k : kSettings) {
        const QString id = QString::fromUtf8(k.id);
        QString value = seedText(k.value);
        // The old row has to go first, or AddAccessControlKey would find the key and leave the
        // former version in place.
        if (id == QLatin1String(kVersionKey)) {
            execQuery(db, QStringLiteral("delete from AccessControl where Accessid = ?"), {id});
            value = installerVersion();
        }
        AddAccessControlKey(db, id, seedText(k.name), QStringLiteral("T"), value, seedText(k.permission));
    }
    // Reaches rows that were there before this run, which the inserts above skip. "is distinct
    // from" also matches a NULL permission, which "<>" would miss; a row that already has N is not
    // written again.
    for (const char* key : kAdministratorOnly)
        execQuery(db, QStringLiteral("update AccessControl set Permission = 'N' where Accessid = ? "
                                     "and Permission is distinct from 'N'"),
                  {QString::fromLatin1(key)});
}

void SeedReferenceData(QSqlDatabase db, const QString& smsHead)
{
    // An exception from one step undoes all the earlier ones, so a step must let its errors
    // through and must not commit by itself.
    inTransaction(db, [&] {
        SeedAccessControl(db);
        SeedMenuHeads(db);
        SeedAccountGroups(db);
        SeedPlacementLevels(db);
        SeedWeekDays(db);
        SeedCommunities(db);
        SeedDefaultUsers(db);
        FillDateMaster(db);
        EnsureKeyConstraints(db);
        SeedSalaryHeads(db);
        // Needs the transaction opened above: PostgreSQL refuses a savepoint outside a transaction
        // block.
        SeedSmsTemplates(db, smsHead);
        // Comes after SeedAccountGroups, so that the reserved CASH and BANK accounts exist when
        // journal rows are sorted by account group.
        FixJournalRowNumbers(db);
        FixStudyYearNewJoin(db);
    });
}

QString builtInPassword(int userId)
{
    // With the explicit path and IniFormat, Qt reads this one file instead of the registry or the
    // user's own settings. The file is opened anew on each call.
    QSettings ini(QDir(programFolder()).filePath(QStringLiteral("VexaroEduInstall.ini")), QSettings::IniFormat);
    if (userId == 999)
        return ini.value(QStringLiteral("AdminPassword"), QStringLiteral("kwbeto")).toString();
    return ini.value(QStringLiteral("UserPassword"), QStringLiteral("qorvu")).toString();
}

// A user who exists keeps the stored password and rights, so a later change in the ini file has no
// effect on that user. The password is stored only as the result of hashPassword.
void SeedDefaultUsers(QSqlDatabase db)
{
    struct BuiltIn {
        int id;
        const char* name;
    };
    for (const BuiltIn& u : {BuiltIn{999, "ADMINISTRATOR"}, BuiltIn{1, "Admin"}}) {
        if (queryValue(db, QStringLiteral("select 1 from Usermaster where userid = ?"), {u.id}).isValid())
            continue;
        // Both users get the same rights, and 999 stands as ProcessBy even on its own row.
        // LastUpdated receives a day without a time, as ISO text.
        execQuery(db,
                  QStringLiteral("insert into usermaster (userid, username, Password, eadd, eedit, edelete, "
                                 "eview, rprint, Active, DLock, Discount, ProcessBy, LastUpdated) "
                                 "values (?, ?, ?, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 999, ?)"),
                  {u.id, QString::fromLatin1(u.name), hashPassword(builtInPassword(u.id)),
                   QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    }
}

} // namespace vx::install
