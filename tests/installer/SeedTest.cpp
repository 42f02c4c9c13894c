// Reference rows of a new school database, and what later seed runs add or keep.
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "installer/Installation.h"
#include "installer/Seeds.h"
#include "installer/Transaction.h"
#include "support/TestDb.h"

#include <QDate>
#include <QFile>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::install;

namespace {
// Collects the first column of the result as text, in the order the server sends the rows, so a
// query that can yield several rows needs an "order by" before it is compared with a list. SQL
// NULL becomes "<null>", which keeps it apart from an empty string.
QStringList column(const QString& sql, const QVariantList& values = {})
{
    QStringList out;
    QSqlQuery q = runQuery(sql, values);
    while (q.next())
        out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    return out;
}

// The query need not be a count. The first value is read as an int, and the calendar test also
// uses this to read a single flag.
int countOf(const QString& sql, const QVariantList& values = {})
{
    return queryValue(gConn(), sql, values).toInt();
}

// Joins the cells of the first row with '|' and ignores further rows. A missing row gives "<no
// row>" and a NULL cell gives "<null>", so a failed comparison shows which of the two happened.
// concat_ws, used in other checks, would leave a NULL cell out.
QString rowText(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = runQuery(sql, values);
    if (!q.next())
        return QStringLiteral("<no row>");
    QStringList cells;
    for (int i = 0; i < q.record().count(); ++i)
        cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
    return cells.join(QLatin1Char('|'));
}

// One line of the catalogue file. The permission keeps the file's word NULL for a database NULL,
// and the caller translates it; the value has its version mark already replaced.
struct ExpectedSetting {
    QString id, name, value, permission;
};

// Reads the catalogue, one setting per line with its fields split at '|' and '#' lines skipped. A
// file that cannot be opened gives an empty list, so callers must check the size before they rely
// on a loop over it.
QList<ExpectedSetting> expectedSettings()
{
    QList<ExpectedSetting> out;
    QFile f(QStringLiteral(VX_TEST_DATA "/access_control.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        // Trimming also removes a carriage return left by the split at '\n'. Empty parts are kept
        // here, so a blank value does not shift the permission into its place, and value(i) yields
        // an empty string for a field that is absent.
        const QStringList p = line.trimmed().split(QLatin1Char('|'));
        ExpectedSetting e{p.value(0), p.value(1), p.value(2), p.value(3)};
        // A lone * means the version this build was compiled with, so the catalogue needs no edit
        // when the version changes.
        if (e.value == QLatin1String("*"))
            e.value = QStringLiteral(VX_VERSION);
        out.append(e);
    }
    return out;
}

// Rows present in a fresh test database carry this text as SMSHead. Tests that seed with 'ABC' can
// therefore tell from the head whether a row was there before or was inserted by the run.
const QString kHead = QStringLiteral("VxTemplate"); // prefix of the template database
} // namespace

// Compares AccessControl with the catalogue in both directions. Every catalogue id is looked up
// with its full row, and the equal totals then leave no place for a row the catalogue does not
// name, provided its ids differ. A setting added to the seeds needs a catalogue line and a new
// total here.
TEST(NewDatabase, EverySettingsKeyWithItsDefaultAndPermission)
{
    test::TestDatabase tdb;
    const QList<ExpectedSetting> expected = expectedSettings();
    // This has to stop the test: with an unreadable catalogue the list is empty, and the loop
    // below would compare nothing.
    ASSERT_EQ(expected.size(), 50);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from AccessControl")), 50);
    // The "is null" part is needed because NULL <> 'T' is itself NULL, which a where clause does
    // not accept as true. A row without a type would otherwise go uncounted.
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from AccessControl where AccessType <> 'T' or AccessType is null")), 0);
    for (const ExpectedSetting& e : expected) {
        // Brings the file's word NULL into the form rowText gives for a database NULL; the two
        // strings could not match otherwise.
        const QString perm = e.permission == QLatin1String("NULL") ? QStringLiteral("<null>") : e.permission;
        EXPECT_EQ(rowText(QStringLiteral("select Accessid, AccessName, Value, Permission from AccessControl "
                                         "where Accessid = ?"), {e.id}),
                  QStringList({e.id, e.name, e.value, perm}).join(QLatin1Char('|')));
    }
    // Keys are stored as spelled in the catalogue.
    EXPECT_EQ(column(QStringLiteral("select cast(Accessid as text) from AccessControl where Accessid = 'netsave'")),
              QStringList{QStringLiteral("NETSAVE")});
}

// Holds the reference rows as literal text, one string per row. concat_ws skips NULL arguments, so
// a column that is unexpectedly NULL shortens its string and the comparison fails. Seed rows and
// these lists have to change together.
TEST(NewDatabase, MenuHeadsAccountsLevelsAndOtherReferenceRows)
{
    test::TestDatabase tdb;

    // Sorting by DispNo makes the comparison cover the display order as well as the rows.
    const QStringList menus = column(QStringLiteral(
        "select concat_ws('|', Menuid, MenuName, DispNo, Headid) from MenuHead order by DispNo"));
    // A top-level menu has its own id as Headid, and the entries below it have the id of that
    // top-level menu. Captions are compared letter by letter, unusual spellings such as 'Student
    // Addtional Detail' included.
    const QStringList expectedMenus = {
        "mnuMaster|&Master|1000|mnuMaster",
        "mnuHeadStudentFeesMaster|Student and Fees|1100|mnuMaster",
        "mnuHeadAccount|Accounts Detail|1200|mnuMaster",
        "mnuHeadStaffMaster|Staff Master|1300|mnuMaster",
        "mnuHeadTimeTable|Time Table Master|1400|mnuMaster",
        "mnuHeadStockMaster|Stock Master|1500|mnuMaster",
        "mnuExamMarkHead|Exam Mark Master|1550|mnuMaster",
        "mnuHeadMasterMore|Users|1600|mnuMaster",
        "mnuHeadAttendanceMaster|Attendance|1700|mnuMaster",
        "mnuHeadLibraryMaster|Library|1800|mnuMaster",
        "mnuStudentEntry|&Entry|2000|mnuStudentEntry",
        "mnuStudentEntryHead|Student Entry|2100|mnuStudentEntry",
        "mnuFeesDetailHead|Fees Detail|2200|mnuStudentEntry",
        "mnuStudentAddtHead|Student Addtional Detail|2300|mnuStudentEntry",
        "mnuStaffDetailHead|Staff Detail|2400|mnuStudentEntry",
        "mnuTransaction|&Transaction|3000|mnuTransaction",
        "mnuReports|&Reports|4000|mnuReports",
        "mnuStFees|Student Fees|5000|mnuReports",
        "mnuHeadStaffReport|Staff Report|5500|mnuReports",
        "mnuAccountsReport|Accounts Report|5700|mnuReports",
        "mnuLibraryHeadReport|Library Report|6000|mnuReports",
        "mnuHeadStockReport|StockReport Report|7000|mnuReports",
        "mnuStudentMarkMenu|Exam Mark Report|7500|mnuReports",
        "mnuSmsSendReport|Sms Send Report|8000|mnuReports",
        "mnuMore|&More|20000|mnuMore",
        "mnuExit|E&xit|30000|mnuExit",
    };
    EXPECT_EQ(menus, expectedMenus);

    // Each group names itself as GroupUnder, and its display order equals its id. The ids sort as
    // numbers here, so 10 follows 9.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', AcctGroupid, AcctGroupName, GroupUnder, GroupLedger, GroupType, "
                                    "displayOrder) from AccountGroup order by AcctGroupid")),
              QStringList({
                  "1|CASH IN HAND|1|B|A|1", "2|BANK ACCOUNT|2|B|A|2", "3|SUNDRY DEBITORS|3|B|A|3",
                  "4|SUNDRY CREDITORS|4|B|L|4", "5|FEES INCOME|5|T|I|5", "6|OTHER INCOME|6|T|E|6",
                  "7|STOCK IN HAND|7|T|I|7", "8|CAPITAL ACCOUNT|8|B|A|8", "9|CURRENT ASSETS|9|B|A|9",
                  "10|CURRENT LIABILITIES|10|B|E|10", "11|PROFIT & LOSS ACCOUNT|11|P|A|11",
                  "12|DEPOSITS (ASSETS)|12|B|A|12", "13|DIRECT EXPENSES|13|T|E|13", "14|DIRECT INCOME|14|T|I|14",
                  "15|DUTIES & TAXES|15|T|E|15", "16|FIXED ASSETS|16|B|A|16", "17|INVESTMENTS|17|B|A|17",
                  "18|LOANS & ADVANCES|18|B|A|18", "19|LOANS (LIABLITIES)|19|B|L|19", "20|MISC EXPENSES|20|P|E|20",
                  "21|PROVISIONS|21|B|A|21", "22|RESERVES & SURPLUS|22|B|A|22", "23|SUSPANCE A/C|23|B|L|23",
                  "24|UNSECURED LOAN|24|B|L|24",
              }));
    // Acctid is text and sorts character by character: '0000009' precedes '000006' because its
    // sixth character is 0 against 6, and '0000094' follows because there it is 9 against 6.
    // Leading zeros are part of the id.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', Acctid, AcctName, AcctGroupid, InTB) from AccountMaster "
                                    "order by Acctid")),
              QStringList({
                  "0000009|STAFF SALARY|11|Y", "000006|FEES DISCOUNT|5|Y", "0000094|TEMP P AND L|5|Y",
                  "ADVAC|ADVANCE A/C|18|Y", "APPFEES|STUDENT APPLICATION FEES|6|Y", "BANK|BANK ACCOUNT|2|Y",
                  "CASH|CASH ON HAND A/C|1|Y", "FINE|STUDENT FINE A/C|5|Y", "OTHFEE|OTHER FEES A/C|6|Y",
                  "TCFEE|TC FEES A/C|6|Y",
              }));

    // The ids matter beyond this table: the test of SMS templates per class files its names under
    // group 4 (CLASS) and group 5 (SECTION).
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', StGroupId, StGroupName, Active, SubActive) from StGroup "
                                    "order by StGroupId")),
              QStringList({"1|YEAR|Y|Y", "2|SEMESTER|Y|Y", "3|DEPARTMENT|Y|Y", "4|CLASS|Y|Y", "5|SECTION|Y|Y"}));
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', Dayid, DayName, TotalPeriod) from DayMaster order by Dayid")),
              QStringList({"1|MONDAY|7", "2|TUESDAY|7", "3|WEDNESDAY|7", "4|THURSDAY|7", "5|FRIDAY|7", "6|SATURDAY|0",
                           "7|SUNDAY|0"}));
    // Without the coalesce, concat_ws would drop an empty CalcFormula and the row would merely
    // look one field shorter. The '-' states that the formula is NULL.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', Salaryid, Salaryname, SalaryType, DisplayOrder, Active, "
                                    "ManualEntry, coalesce(CalcFormula, '-')) from SalaryMaster order by Salaryid")),
              QStringList({"1|BASIC PAY|A|1|1|Y|-", "2|PF|D|10|1|N|-", "3|ESI|D|11|1|N|-", "4|LOAN|D|12|1|N|-",
                           "5|ADVANCE|D|13|1|N|-", "6|LOP|D|14|1|N|-"}));

    // The groups add up to 140 + 9 + 68 + 48 + 68 + 40 = 373 rows. The next test keeps only the 9
    // BCM rows and expects that the seed run does not refill the rest.
    EXPECT_EQ(column(QStringLiteral("select CasteName || ' ' || count(*) from Castemaster group by CasteName "
                                    "order by CasteName")),
              QStringList({"BC 140", "BCM 9", "DC 68", "MBC 48", "SC 68", "ST 40"}));
    // These names are expected just as listed, even where one ends in an open bracket or in 'or'.
    // The second condition compares the text form, which demands the exact characters whatever
    // rules the column's own type compares by.
    for (const char* name : {"Ponnai Koravars (", "Mukkuvar or", "Vetta Koravars (Salem and Namakkal Districts)"})
        EXPECT_EQ(countOf(QStringLiteral("select count(*) from Castemaster where Comname = ? and Comname::text = ?"),
                        {QString::fromLatin1(name), QString::fromLatin1(name)}), 1) << name;
    // The same community name occurs in two rows, so Comname alone cannot serve as a key or as the
    // test for a missing row.
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from Castemaster where Comname = 'Servai'")), 2);

    // No study year and no class yet: no calendar day, only the five general SMS templates.
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from DateMaster")), 0);
    // This test starts no seed run of its own, so the heads are those of the template database.
    // The userid 999 is that of the built-in ADMINISTRATOR, which the next test expects in
    // usermaster.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', SMSDetailid, SMSDetailName, Active, SMSHead, userid) "
                                    "from SmsDetail order by SMSDetailid")),
              QStringList({"ATTENDDET|ATTENDANCE DETAIL SENT TO PARENTS|Y|" + kHead + "|999",
                           "MARKDET|MARK DETAIL|Y|" + kHead + "|999",
                           "PAIDDET|PAID DETAIL SENT TO CUSTOMER|Y|" + kHead + "|999",
                           "PENDINGDET|PENDING DETAIL SENT TO CUSTOMER|Y|" + kHead + "|999",
                           "PERIODDET|PERIOD DETAIL SENT TO PARENTS|Y|" + kHead + "|999"}));
    // The bracketed words are stored as they stand; seeding does not fill them in.
    EXPECT_EQ(column(QStringLiteral("select PresetWord from SmsDetail where SMSDetailid = 'PAIDDET'")),
              QStringList{QStringLiteral("Dear [STUDENTNAME] [CLASS] [SECTION] Thanks to Pay the Fees :[AMOUNT]")});

    // The seeded key constraints, beside the server-named unique key of StudentDetail.
    EXPECT_EQ(column(QStringLiteral("select conname || ' ' || cast(contype as text) from pg_constraint "
                                    "where conrelid = cast('studentdetail' as regclass) and contype = 'u' order by 1")),
              QStringList({"studentdetail_studentno_key u", "uq_studentno_studentdetail u"}));
    EXPECT_EQ(column(QStringLiteral("select conname from pg_constraint where conrelid = cast('bookstock' as regclass) "
                                    "and contype = 'p'")),
              QStringList{QStringLiteral("pk_bookstock_booknoid")});
    ExecuteSql(QStringLiteral("insert into BookStock (BookID, BookNo) values (1, 'B1')"));
    // BookNo compares without regard to case, so 'b1' collides with the 'B1' inserted just before,
    // under the same BookID.
    EXPECT_THROW(ExecuteSql(QStringLiteral("insert into BookStock (BookID, BookNo) values (1, 'b1')")), DbError);
}

// Each table follows its own rule, and the edits below are chosen to show it. Settings, reserved
// accounts, SMS templates and built-in users regain missing rows by id, MenuHead is replaced as a
// whole, and the other lists are left alone once they hold any row. Most tables get both a changed
// row and a deleted one, so that keeping and adding are both seen.
TEST(SeedRun, KeepsWhatUsersChangedAndAddsWhatIsMissing)
{
    test::TestDatabase tdb;
    QSqlDatabase db = tdb.db();
    // What users did in the application.
    ExecuteSql(QStringLiteral("update AccessControl set Value = 'N' where Accessid = 'MultiFeesBills'"));
    // Both the value and the name are changed, because a run that kept the value but reset the
    // name would also lose the user's work.
    ExecuteSql(QStringLiteral("update AccessControl set Value = '1532', AccessName = 'Receipts' where Accessid = 'TranRefno'"));
    // Version is the setting whose value a run does overwrite: it is expected to become VX_VERSION
    // again.
    ExecuteSql(QStringLiteral("update AccessControl set Value = '1.0.0' where Accessid = 'Version'"));
    ExecuteSql(QStringLiteral("delete from AccessControl where Accessid in ('CLOUDSMSDB', 'StockIssueNo', 'NETSAVE')"));
    // The key comes back in lower case. The seed run has to recognise it as NETSAVE and keep its
    // 'Y' instead of adding a second row.
    ExecuteSql(QStringLiteral("insert into AccessControl (Accessid, Value) values ('netsave', 'Y')"));
    ExecuteSql(QStringLiteral("insert into AccessControl (Accessid, Value) values ('LocalKey', 'x')"));
    ExecuteSql(QStringLiteral("update MenuHead set MenuName = 'Masters' where Menuid = 'mnuMaster'"));
    // A row outside the seeded list, which shows that the rebuild of MenuHead also removes
    // entries.
    ExecuteSql(QStringLiteral("insert into MenuHead (Menuid, MenuName, DispNo, Headid) values ('mnuOld', 'Old', 1, 'mnuOld')"));
    ExecuteSql(QStringLiteral("update AccountGroup set AcctGroupName = 'CASH' where AcctGroupid = 1"));
    ExecuteSql(QStringLiteral("delete from AccountGroup where AcctGroupid = 24"));
    ExecuteSql(QStringLiteral("delete from AccountMaster where Acctid = 'FINE'"));
    ExecuteSql(QStringLiteral("update AccountMaster set AcctName = 'Cash Box', InTB = 'N' where Acctid = 'CASH'"));
    // This account bears the default name of the reserved CASH account, which was renamed one line
    // above. Neither may confuse the run, since it goes by Acctid and not by name.
    ExecuteSql(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values ('77', 'CASH ON HAND A/C', 1)"));
    ExecuteSql(QStringLiteral("update StGroup set Active = 'N' where StGroupId = 2"));
    ExecuteSql(QStringLiteral("delete from StGroup where StGroupId = 3"));
    // One row is left on purpose: the table is then not empty, and the run must not bring the
    // other six days back.
    ExecuteSql(QStringLiteral("delete from DayMaster where Dayid > 1"));
    ExecuteSql(QStringLiteral("update SalaryMaster set CalcFormula = 'BASIC*12/100' where Salaryid = 2"));
    ExecuteSql(QStringLiteral("delete from SalaryMaster where Salaryid = 6"));
    ExecuteSql(QStringLiteral("delete from Castemaster where CasteName <> 'BCM'"));
    ExecuteSql(QStringLiteral("update SmsDetail set PresetWord = 'Paid, thanks', SMSHead = 'OURS' where SMSDetailid = 'PAIDDET'"));
    ExecuteSql(QStringLiteral("delete from SmsDetail where SMSDetailid = 'MARKDET'"));
    ExecuteSql(QStringLiteral("update usermaster set username = 'Office' where userid = 1"));
    ExecuteSql(QStringLiteral("delete from usermaster where userid = 999"));
    // As an older installer left it: any user could switch the log-in off.
    ExecuteSql(QStringLiteral("update AccessControl set Value = 'Y', Permission = 'Y' where Accessid = 'WOUserPassword'"));

    // The second run must find nothing left to do. A step that adds rows without looking for them
    // first would show up in the totals below.
    SeedReferenceData(db, QStringLiteral("ABC"));
    SeedReferenceData(db, QStringLiteral("ABC"));

    // Expected value per key after both runs. The deleted CLOUDSMSDB and StockIssueNo return with
    // their defaults, an empty value and 0, while LocalKey is a user's own key that the catalogue
    // does not know.
    struct Setting {
        const char* key;
        const char* expected;
    } settings[] = {
        {"MultiFeesBills", "N"}, {"TranRefno", "1532"}, {"Version", VX_VERSION}, {"CLOUDSMSDB", ""},
        {"StockIssueNo", "0"},   {"NETSAVE", "Y"},      {"LocalKey", "x"},
    };
    for (const Setting& s : settings) {
        // Exactly one row shows that nothing was added twice. For NETSAVE this counts the user's
        // 'netsave' as well, because the column ignores case.
        EXPECT_EQ(countOf(QStringLiteral("select count(*) from AccessControl where Accessid = ?"), {QString::fromLatin1(s.key)}), 1)
            << s.key;
        EXPECT_EQ(queryValue(db, QStringLiteral("select Value from AccessControl where Accessid = ?"),
                             {QString::fromLatin1(s.key)}).toString(), QString::fromLatin1(s.expected)) << s.key;
    }
    // From 50 rows, three were deleted and two inserted, which makes 49. The run adds CLOUDSMSDB
    // and StockIssueNo but not NETSAVE, giving 51: the 50 of the catalogue and LocalKey.
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from AccessControl")), 51);
    EXPECT_EQ(rowText(QStringLiteral("select AccessName, Permission from AccessControl where Accessid = 'TranRefno'")),
              QStringLiteral("Receipts|<null>"));
    EXPECT_EQ(rowText(QStringLiteral("select AccessName, AccessType, Permission from AccessControl where Accessid = 'StockIssueNo'")),
              QStringLiteral("Stock Issue No|T|Y"));
    // Only user 999 may change the log-in switch; its value stays.
    EXPECT_EQ(rowText(QStringLiteral("select Value, Permission from AccessControl where Accessid = 'WOUserPassword'")),
              QStringLiteral("Y|N"));

    // MenuHead is rebuilt from the list.
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from MenuHead")), 26);
    EXPECT_EQ(column(QStringLiteral("select MenuName from MenuHead where Menuid = 'mnuMaster'")), QStringList{"&Master"});

    // Tables seeded only while empty keep the users' rows.
    EXPECT_EQ(column(QStringLiteral("select AcctGroupName from AccountGroup where AcctGroupid in (1, 24)")), QStringList{"CASH"});
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from AccountGroup")), 23);
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', StGroupId, Active) from StGroup order by StGroupId")),
              QStringList({"1|Y", "2|N", "4|Y", "5|Y"}));
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from DayMaster")), 1);
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', Salaryid, CalcFormula) from SalaryMaster where Salaryid in (2, 6)")),
              QStringList{"2|BASIC*12/100"});
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from Castemaster")), 9);

    // Reserved accounts come back by id; existing ones stay as the users left them.
    EXPECT_EQ(rowText(QStringLiteral("select AcctName, AcctGroupid, InTB from AccountMaster where Acctid = 'FINE'")),
              QStringLiteral("STUDENT FINE A/C|5|Y"));
    EXPECT_EQ(rowText(QStringLiteral("select AcctName, InTB from AccountMaster where Acctid = 'CASH'")),
              QStringLiteral("Cash Box|N"));
    // The ten reserved accounts lost FINE and gained '77', which leaves ten; the run adds FINE
    // again and makes it eleven.
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from AccountMaster")), 11);

    // SMS templates: edited ones keep their text and head, deleted ones come back with the new head.
    EXPECT_EQ(rowText(QStringLiteral("select PresetWord, SMSHead from SmsDetail where SMSDetailid = 'PAIDDET'")),
              QStringLiteral("Paid, thanks|OURS"));
    EXPECT_EQ(rowText(QStringLiteral("select SMSDetailName, SMSHead from SmsDetail where SMSDetailid = 'MARKDET'")),
              QStringLiteral("MARK DETAIL|ABC"));
    // This template was neither edited nor deleted, so a run with another head does not relabel
    // it.
    EXPECT_EQ(column(QStringLiteral("select SMSHead from SmsDetail where SMSDetailid = 'ATTENDDET'")), QStringList{kHead});

    // Built-in users: a missing one comes back, an existing one is left alone.
    EXPECT_EQ(column(QStringLiteral("select userid || ' ' || username from usermaster order by userid")),
              QStringList({"1 Office", "999 ADMINISTRATOR"}));
}

// FillDateMaster writes one row per day from FromDate to ToDate, both included. From 2023-06-01 to
// 2024-05-31 that is 366 days, since 29 February 2024 lies between them. With two years entered,
// only the later one is filled: 365 rows, not 366 + 365 = 731.
TEST(SeedRun, CalendarDaysFromTheLatestStudyYear)
{
    // The days are the expected total in DateMaster. The first and last date are not looked at
    // when that total is 0.
    struct Case {
        const char* what;
        QList<QPair<QDate, QDate>> years;
        int days;
        QDate first, last;
    } cases[] = {
        {"no study year", {}, 0, {}, {}},
        {"one year", {{QDate(2024, 6, 1), QDate(2025, 5, 31)}}, 365, QDate(2024, 6, 1), QDate(2025, 5, 31)},
        {"two years",
         {{QDate(2023, 6, 1), QDate(2024, 5, 31)}, {QDate(2024, 6, 1), QDate(2025, 5, 31)}},
         365, QDate(2024, 6, 1), QDate(2025, 5, 31)},
        {"leap year", {{QDate(2023, 6, 1), QDate(2024, 5, 31)}}, 366, QDate(2023, 6, 1), QDate(2024, 5, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A database per case, so no study year or day from an earlier case can add to the counts.
        test::TestDatabase tdb;
        int id = 0;
        for (const auto& [from, to] : c.years) {
            ++id;
            // Ids and dates rise together, so the last entry of a case is the latest year by
            // either measure.
            ExecuteSql(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) values (?, ?, ?, ?)"),
                       {id, QStringLiteral("Y%1").arg(id), from, to});
        }
        FillDateMaster(tdb.db());
        EXPECT_EQ(countOf(QStringLiteral("select count(*) from DateMaster")), c.days);
        // Every new day must be active and stored as midnight, without a time of day.
        EXPECT_EQ(countOf(QStringLiteral("select count(*) from DateMaster where DayActive <> 1 or DayDate <> date_trunc('day', DayDate)")), 0);
        // Over an empty table min and max are NULL, so there is no date to compare.
        if (c.days) {
            EXPECT_EQ(queryValue(tdb.db(), QStringLiteral("select min(DayDate) from DateMaster")).toDate(), c.first);
            EXPECT_EQ(queryValue(tdb.db(), QStringLiteral("select max(DayDate) from DateMaster")).toDate(), c.last);
            // Ids follow the calendar.
            EXPECT_EQ(queryValue(tdb.db(), QStringLiteral("select DayDate from DateMaster order by DateMasterid limit 1")).toDate(),
                      c.first);
        }
    }
}

// Runs FillDateMaster three times: on an empty calendar, again with nothing new, and after another
// study year was entered. Days already present have to be recognised by their date, or a repeat
// would double them or make a holiday active again.
TEST(SeedRun, CalendarGrowsAndKeepsHolidays)
{
    test::TestDatabase tdb;
    ExecuteSql(QStringLiteral("insert into StudyYear (Studyyearid, FromDate, ToDate) values (1, '2024-06-01', '2025-05-31')"));
    FillDateMaster(tdb.db());
    ExecuteSql(QStringLiteral("update DateMaster set DayActive = 0 where DayDate = '2024-08-15'"));
    FillDateMaster(tdb.db());
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from DateMaster")), 365);
    // A new study year brings its days at the next run; the holiday stays a holiday.
    ExecuteSql(QStringLiteral("insert into StudyYear (Studyyearid, FromDate, ToDate) values (2, '2025-06-01', '2026-05-31')"));
    FillDateMaster(tdb.db());
    // The first year's 365 days stay, and 2025-06-01 to 2026-05-31 adds another 365. The earlier
    // year is kept even though it is no longer the latest.
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from DateMaster")), 730);
    // As many different dates as rows means that no day was entered twice.
    EXPECT_EQ(countOf(QStringLiteral("select count(distinct DayDate) from DateMaster")), 730);
    // This reads the flag of that one day, not a number of rows: 0 means it is still inactive.
    EXPECT_EQ(countOf(QStringLiteral("select DayActive from DateMaster where DayDate = '2024-08-15'")), 0);
}

// FillDateMaster also extends the table Absent, with one column for each name in AttendanceSplit.
// No study year is entered here, so this part has to work without any calendar days.
TEST(SeedRun, OneAbsentColumnPerAttendancePeriod)
{
    test::TestDatabase tdb;
    // Attribute numbers above 0 leave out PostgreSQL's system columns, and dropped columns remain
    // in pg_attribute under a mark, so both are filtered. Sorting by attnum gives the order of
    // creation, which places new columns at the end.
    auto absentColumns = [] {
        return column(QStringLiteral("select a.attname || ' ' || format_type(a.atttypid, a.atttypmod) from pg_attribute a "
                                     "where a.attrelid = cast('absent' as regclass) and a.attnum > 0 "
                                     "and not a.attisdropped order by a.attnum"));
    };
    // Taken before the first run, so the expectations stay valid when the fixed columns of Absent
    // change.
    const QStringList base = absentColumns();
    ExecuteSql(QStringLiteral("insert into AttendanceSplit (AttendanceSplitName) values ('FN'), ('AN')"));
    FillDateMaster(tdb.db());
    // The names FN and AN arrive in lower case, and statements can therefore use them unquoted in
    // any case, as the insert further down does.
    EXPECT_EQ(absentColumns(), base + QStringList({"fn cvarchar_1", "an cvarchar_1"}));

    // Existing columns are skipped, in any letter case; new periods are added at the end.
    ExecuteSql(QStringLiteral("insert into AttendanceSplit (AttendanceSplitName) values ('fn'), ('Evening')"));
    FillDateMaster(tdb.db());
    EXPECT_EQ(absentColumns(), base + QStringList({"fn cvarchar_1", "an cvarchar_1", "evening cvarchar_1"}));
    ExecuteSql(QStringLiteral("insert into Absent (StudentNo, DayMasterid, StudyYearid, FN, Evening) values (1, 1, 1, 'A', 'L')"));
    // The type cvarchar_1 does not take the two characters of 'AB'. The row inserted just above is
    // needed, since an update over no rows would check no value.
    EXPECT_THROW(ExecuteSql(QStringLiteral("update Absent set AN = 'AB'")), DbError);

    // A period name that cannot be a column name stops the step without touching Absent.
    ExecuteSql(QStringLiteral("insert into AttendanceSplit (AttendanceSplitName) values ('x\" varchar(1), drop table Absent --')"));
    EXPECT_THROW(FillDateMaster(tdb.db()), DbError);
    // The list equals the one before the refused run, so the three earlier periods keep their
    // columns and nothing was added.
    EXPECT_EQ(absentColumns(), base + QStringList({"fn cvarchar_1", "an cvarchar_1", "evening cvarchar_1"}));
}

// A seed run also fills gaps in users' own rows: AcctranNo in AccTran and NewJoin in StudyYear.
// Values already present have to survive, even where the run itself would have chosen another.
TEST(SeedRun, JournalAndStudyYearFixUps)
{
    test::TestDatabase tdb;
    // An account of group 2, BANK ACCOUNT. Transaction 4 refers to it as 'sbi', so the match has
    // to ignore case.
    ExecuteSql(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values ('SBI', 'STATE BANK', 2)"));
    // Rows 1 to 4 and 7 lack AcctranNo: a cash account, a fee account, an id without an account, a
    // bank account and no id at all. Rows 5 and 6 hold values opposite to those that rows 1 and 2
    // receive for the same accounts.
    ExecuteSql(QStringLiteral(
        "insert into AccTran (TranRefno, AcctID, Amount, AcctranNo) values "
        "('1', 'CASH', 10, null), ('2', 'FINE', 10, null), ('3', 'GONE', 10, null), ('4', 'sbi', 10, null), "
        "('5', 'CASH', 10, 0), ('6', 'FINE', 10, 1), ('7', null, 10, null)"));
    ExecuteSql(QStringLiteral("insert into StudyYear (Studyyearid, FromDate, ToDate, NewJoin) values "
                              "(1, '2023-06-01', '2024-05-31', null), (2, '2024-06-01', '2025-05-31', '2024-07-01')"));
    SeedReferenceData(tdb.db(), kHead);
    // Empty numbers become 1 for the accounts in groups 1 and 2 (CASH, SBI) and 0 for FINE, for
    // the unknown 'GONE' and for the missing id. Row 5 keeps its 0 and row 6 its 1.
    EXPECT_EQ(column(QStringLiteral("select TranRefno || ' ' || AcctranNo from AccTran order by TranRefno")),
              QStringList({"1 1", "2 0", "3 0", "4 1", "5 0", "6 1", "7 0"}));
    // An empty NewJoin takes the FromDate of its year; the date already entered for the second
    // year stays.
    EXPECT_EQ(column(QStringLiteral("select to_char(NewJoin, 'YYYY-MM-DD') from StudyYear order by Studyyearid")),
              QStringList({"2023-06-01", "2024-07-01"}));
}

// Names under group 4 each get an attendance and a period template, whose ids are the general id
// with the name appended, such as 'PERIODDET' + 'II'. The name 'A' belongs to group 5 and gets
// none.
TEST(SeedRun, SmsTemplatesPerClass)
{
    test::TestDatabase tdb;
    // With this name the id would be 9 + 45 = 54 characters long. The list below has no row for
    // it, while the other names still get theirs.
    const QString longName = QString(45, QLatin1Char('C'));
    ExecuteSql(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values "
                              "(1, 'I', 4), (2, 'II', 4), (3, 'A', 5), (4, 'St. Mary''s', 4), (5, ?, 4)"),
               {longName});
    // The step is called directly here, so the test itself opens the transaction around it.
    inTransaction(tdb.db(), [&] { SeedSmsTemplates(tdb.db(), QStringLiteral("ABC")); });
    // In "like", '_' stands for exactly one character, so the patterns demand something after the
    // prefix and leave out the general ATTENDDET and PERIODDET rows. The attendance templates
    // carry the class in their name as well, the period templates only in their id.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|', SMSDetailid, SMSDetailName, SMSHead) from SmsDetail "
                                    "where SMSDetailid like 'ATTENDDET_%' or SMSDetailid like 'PERIODDET_%' "
                                    "order by SMSDetailid")),
              QStringList({"ATTENDDETI|ATTENDANCE DETAIL SENT TO PARENTSI|ABC",
                           "ATTENDDETII|ATTENDANCE DETAIL SENT TO PARENTSII|ABC",
                           "ATTENDDETSt. Mary's|ATTENDANCE DETAIL SENT TO PARENTSSt. Mary's|ABC",
                           "PERIODDETI|PERIOD DETAIL SENT TO PARENTS|ABC",
                           "PERIODDETII|PERIOD DETAIL SENT TO PARENTS|ABC",
                           "PERIODDETSt. Mary's|PERIOD DETAIL SENT TO PARENTS|ABC"}));
    EXPECT_EQ(column(QStringLiteral("select PresetWord from SmsDetail where SMSDetailid = 'PERIODDETII'")),
              QStringList{QStringLiteral("Dear [STUDENTNAME] [CLASS] [SECTION] - [DETAIL].")});
    EXPECT_EQ(column(QStringLiteral("select PresetWord from SmsDetail where SMSDetailid = 'ATTENDDETI'")),
              QStringList{QStringLiteral("Dear [STUDENTNAME] [CLASS] [SECTION] - [ATTDATE] - [DETAIL].")});

    // A head too long for its column: nothing is inserted and the run goes on.
    ExecuteSql(QStringLiteral("delete from SmsDetail"));
    // The head has 21 characters. The table was emptied first, so the count of 0 below shows that
    // the general templates are missing too, not just those per class.
    EXPECT_NO_THROW(inTransaction(tdb.db(), [&] { SeedSmsTemplates(tdb.db(), QString(21, QLatin1Char('H'))); }));
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from SmsDetail")), 0);
}

// SeedReferenceData has to succeed or fail as a whole. Gaps are made in steps on both sides of the
// failing one, so that a change kept by mistake would alter the recorded state.
TEST(SeedRun, AFailingStepLeavesEveryRowAsItWas)
{
    test::TestDatabase tdb;
    ExecuteSql(QStringLiteral("delete from AccessControl where Accessid = 'WORDFORMAT'"));
    ExecuteSql(QStringLiteral("update MenuHead set MenuName = 'Masters' where Menuid = 'mnuMaster'"));
    ExecuteSql(QStringLiteral("delete from usermaster where userid = 999"));
    ExecuteSql(QStringLiteral("delete from SmsDetail where SMSDetailid = 'PAIDDET'"));
    // The salary heads come after the settings, menus and users, before the SMS templates.
    ExecuteSql(QStringLiteral("drop table SalaryMaster"));
    // Puts the counts and one caption into a single string. The caption is needed because a
    // rebuilt MenuHead would have the same 26 rows as before and differ only by '&Master'.
    const auto state = [] {
        return column(QStringLiteral(
            "select concat_ws('|', (select count(*) from AccessControl), (select count(*) from MenuHead), "
            "(select MenuName from MenuHead where Menuid = 'mnuMaster'), (select count(*) from usermaster), "
            "(select count(*) from SmsDetail))"));
    };
    const QStringList before = state();

    // Without a common rollback, the settings would go from 49 to 50 and the caption would change
    // back before the missing table is reached.
    EXPECT_THROW(SeedReferenceData(tdb.db(), kHead), DbError);
    EXPECT_EQ(state(), before);
}

// Goes through Installation, which passes its own settings to the seeding: the deleted template
// returns with the head 'XYZ'. The step may count as progress only after it has finished.
TEST(SeedRun, InstallerStepAdvancesTheBarOnlyWhenItCompletes)
{
    test::TestDatabase tdb;
    Installation inst;
    inst.setSettings(test::testSettings(QStringLiteral("XYZ")));
    inst.ConnectToDatabase(tdb.name());
    ExecuteSql(QStringLiteral("delete from SmsDetail where SMSDetailid = 'PAIDDET'"));
    inst.SeedReferenceData();
    EXPECT_EQ(inst.progressTotal(), 5);
    EXPECT_EQ(column(QStringLiteral("select SMSHead from SmsDetail where SMSDetailid = 'PAIDDET'")), QStringList{"XYZ"});

    ExecuteSql(QStringLiteral("drop table SalaryMaster"));
    EXPECT_THROW(inst.SeedReferenceData(), DbError);
    // Still the 5 of the first, completed call: the failing one added nothing.
    EXPECT_EQ(inst.progressTotal(), 5);
    // PostgreSQL refuses a plain drop of a database while another session is connected, so the
    // installer's connection is closed before the test database goes out of scope.
    inst.conn().close();
}
