// Menu heads of the main window and the SMS templates.
#include "installer/Seeds.h"
#include "installer/Transaction.h"

#include "db/QueryRows.h"
#include "db/Sql.h"

namespace vx::install {

namespace {
struct MenuHeadRow {
    const char* menuId;
    // An & marks the letter after it as the shortcut key, the x in "E&xit".
    const char* menuName;
    int dispNo;
    // The top entry this head belongs to. A top entry names itself, as mnuMaster does, and a head
    // below it names that entry, as mnuHeadAccount names mnuMaster.
    const char* headId;
};

// Numbers rise through the list, with each top entry ahead of its own heads. The gaps leave room
// for insertions: 1550 sits between 1500 and 1600.
const MenuHeadRow kMenuHeads[] = {
    {"mnuMaster", "&Master", 1000, "mnuMaster"},
    {"mnuHeadStudentFeesMaster", "Student and Fees", 1100, "mnuMaster"},
    {"mnuHeadAccount", "Accounts Detail", 1200, "mnuMaster"},
    {"mnuHeadStaffMaster", "Staff Master", 1300, "mnuMaster"},
    {"mnuHeadTimeTable", "Time Table Master", 1400, "mnuMaster"},
    {"mnuHeadStockMaster", "Stock Master", 1500, "mnuMaster"},
    {"mnuExamMarkHead", "Exam Mark Master", 1550, "mnuMaster"},
    {"mnuHeadMasterMore", "Users", 1600, "mnuMaster"},
    {"mnuHeadAttendanceMaster", "Attendance", 1700, "mnuMaster"},
    {"mnuHeadLibraryMaster", "Library", 1800, "mnuMaster"},
    {"mnuStudentEntry", "&Entry", 2000, "mnuStudentEntry"},
    {"mnuStudentEntryHead", "Student Entry", 2100, "mnuStudentEntry"},
    {"mnuFeesDetailHead", "Fees Detail", 2200, "mnuStudentEntry"},
    {"mnuStudentAddtHead", "Student Addtional Detail", 2300, "mnuStudentEntry"},
    {"mnuStaffDetailHead", "Staff Detail", 2400, "mnuStudentEntry"},
    {"mnuTransaction", "&Transaction", 3000, "mnuTransaction"},
    {"mnuReports", "&Reports", 4000, "mnuReports"},
    {"mnuStFees", "Student Fees", 5000, "mnuReports"},
    {"mnuHeadStaffReport", "Staff Report", 5500, "mnuReports"},
    {"mnuAccountsReport", "Accounts Report", 5700, "mnuReports"},
    {"mnuLibraryHeadReport", "Library Report", 6000, "mnuReports"},
    {"mnuHeadStockReport", "StockReport Report", 7000, "mnuReports"},
    {"mnuStudentMarkMenu", "Exam Mark Report", 7500, "mnuReports"},
    {"mnuSmsSendReport", "Sms Send Report", 8000, "mnuReports"},
    {"mnuMore", "&More", 20000, "mnuMore"},
    {"mnuExit", "E&xit", 30000, "mnuExit"},
};

// The words in brackets are stored as they stand in PresetWord; seeding fills none of them in.
const QString kPaidText = QStringLiteral("Dear [STUDENTNAME] [CLASS] [SECTION] Thanks to Pay the Fees :[AMOUNT]");
const QString kPendingText = QStringLiteral("Dear [STUDENTNAME] [CLASS] [SECTION] Your Fees Balance is [AMOUNT]");
const QString kAttendText = QStringLiteral("Dear [STUDENTNAME] [CLASS] [SECTION] - [ATTDATE] - [DETAIL].");
const QString kMarkText = QStringLiteral("Dear PARENTS YOUR [STUDENTNAME] [CLASS] [SECTION] - EXAM:[EXAM] - [DETAIL].");
const QString kPeriodText = QStringLiteral("Dear [STUDENTNAME] [CLASS] [SECTION] - [DETAIL].");
const QString kAttendName = QStringLiteral("ATTENDANCE DETAIL SENT TO PARENTS");
const QString kPeriodName = QStringLiteral("PERIOD DETAIL SENT TO PARENTS");

// Inserts the template when its id is missing. A template that the server refuses (an id or
// head too long for its column) is skipped.
void addSmsTemplate(QSqlDatabase db, const QString& id, const QString& name, const QString& text,
                    const QString& smsHead)
{
    // The early return leaves only this lambda, so skipIfRefused still releases its savepoint. Its
    // result is ignored: a refused template costs that one template and the seeding goes on.
    skipIfRefused(db, [&] {
        // A template found by its id is left alone, so a changed smsHead or text reaches only
        // templates inserted later.
        if (queryValue(db, QStringLiteral("select 1 from SMSDetail where SMSDetailid = ?"), {id}).isValid())
            return;
        execQuery(db, QStringLiteral("insert into SmsDetail (SMSDetailid, SMSDetailName, Active, PresetWord, SMSHead, "
                                     "userid, LastUpdated) values (?, ?, 'Y', ?, ?, 999, localtimestamp(0))"),
                  {id, name, text, smsHead});
    });
}
} // namespace

// The first row with a given MenuId wins; a second call with the same id changes neither its name
// nor its number.
void AddMenuHead(QSqlDatabase db, const QString& menuId, const QString& menuName, int dispNo, const QString& headId)
{
    if (queryValue(db, QStringLiteral("select 1 from MenuHead where MenuId = ?"), {menuId}).isValid())
        return;
    execQuery(db, QStringLiteral("insert into MenuHead (Menuid, MenuName, DispNo, Headid) values (?, ?, ?, ?)"),
              {menuId, menuName, dispNo, headId});
}

// Emptying first lets changed names and numbers reach a database seeded before, since AddMenuHead
// skips ids that exist. Heads added by separate AddMenuHead calls are deleted here too, so those
// calls must come after this one.
void SeedMenuHeads(QSqlDatabase db)
{
    execQuery(db, QStringLiteral("delete from MenuHead"));
    for (const MenuHeadRow& m : kMenuHeads)
        AddMenuHead(db, QString::fromLatin1(m.menuId), QString::fromLatin1(m.menuName), m.dispNo,
                    QString::fromLatin1(m.headId));
}

void SeedSmsTemplates(QSqlDatabase db, const QString& smsHead)
{
    addSmsTemplate(db, QStringLiteral("PAIDDET"), QStringLiteral("PAID DETAIL SENT TO CUSTOMER"), kPaidText, smsHead);
    addSmsTemplate(db, QStringLiteral("PENDINGDET"), QStringLiteral("PENDING DETAIL SENT TO CUSTOMER"), kPendingText,
                   smsHead);
    addSmsTemplate(db, QStringLiteral("ATTENDDET"), kAttendName, kAttendText, smsHead);
    addSmsTemplate(db, QStringLiteral("MARKDET"), QStringLiteral("MARK DETAIL"), kMarkText, smsHead);

    // The names are read to the end before the first insert, so no open result is in use while
    // addSmsTemplate sets its savepoints.
    QStringList classes;
    // If the server refuses this query, the list stays empty and only the templates without a
    // class name are seeded.
    skipIfRefused(db, [&] {
        // 4 is the id that SeedPlacementLevels gives to CLASS.
        QSqlQuery q = execQuery(db, QStringLiteral("select StGroupDetName from StGroupDet where StGroupid = 4 "
                                                   "order by StGroupDetId"));
        while (nextRow(q))
            classes << q.value(0).toString();
    });
    // A class "V" gets the ids ATTENDDETV and PERIODDETV. Two classes of the same name share one
    // pair, because the second finds the ids taken. Each insert has its own savepoint, so a name
    // that is too long for one id does not stop the other classes.
    for (const QString& className : classes) {
        addSmsTemplate(db, QStringLiteral("ATTENDDET") + className, kAttendName + className, kAttendText, smsHead);
        // Every period template has the same name and text; only the id tells the classes apart.
        addSmsTemplate(db, QStringLiteral("PERIODDET") + className, kPeriodName, kPeriodText, smsHead);
    }

    addSmsTemplate(db, QStringLiteral("PERIODDET"), kPeriodName, kPeriodText, smsHead);
}

} // namespace vx::install
