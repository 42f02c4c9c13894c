// Fixed reference rows: placement levels, week days, salary heads, account groups and reserved
// accounts; the calendar and attendance columns; two key constraints.
#include "installer/Seeds.h"

#include "db/PeriodColumns.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QDate>

namespace vx::install {

namespace {
// Relies on queryValue giving an invalid value when no row comes back. One row of whatever content
// makes the table count as filled, so the steps that ask here do not complete a partly filled
// table.
bool tableIsEmpty(QSqlDatabase db, const QString& table)
{
    return !queryValue(db, QStringLiteral("select 1 from %1 limit 1").arg(quoteIdent(table))).isValid();
}

// PostgreSQL folds unquoted names to lower case, and the statements that add the constraints write
// them unquoted: PK_BookStock_BookNoID is stored as pk_bookstock_booknoid. Without toLower the
// name would not match and the constraint would be added again. The cast to regclass fails when
// the table does not exist.
bool constraintExists(QSqlDatabase db, const QString& table, const QString& constraint)
{
    return queryValue(db, QStringLiteral("select 1 from pg_constraint where conrelid = cast(? as regclass) "
                                         "and conname = ?"),
                      {table.toLower(), constraint.toLower()}).isValid();
}

struct AccountGroupRow {
    // Written three times for each group: to AcctGroupid, as text to GroupUnder, and to
    // displayOrder. A seeded group therefore names itself in GroupUnder.
    int id;
    const char* name;
    const char* ledger;
    const char* type;
};

// Other code depends on these ids: kReservedAccounts places its accounts by them, and
// FixJournalRowNumbers takes groups 1 and 2 as cash and bank. A renumbering has to change all of
// them together.
const AccountGroupRow kAccountGroups[] = {
    {1, "CASH IN HAND", "B", "A"},
    {2, "BANK ACCOUNT", "B", "A"},
    {3, "SUNDRY DEBITORS", "B", "A"},
    {4, "SUNDRY CREDITORS", "B", "L"},
    {5, "FEES INCOME", "T", "I"},
    {6, "OTHER INCOME", "T", "E"},
    {7, "STOCK IN HAND", "T", "I"},
    {8, "CAPITAL ACCOUNT", "B", "A"},
    {9, "CURRENT ASSETS", "B", "A"},
    {10, "CURRENT LIABILITIES", "B", "E"},
    {11, "PROFIT & LOSS ACCOUNT", "P", "A"},
    {12, "DEPOSITS (ASSETS)", "B", "A"},
    {13, "DIRECT EXPENSES", "T", "E"},
    {14, "DIRECT INCOME", "T", "I"},
    {15, "DUTIES & TAXES", "T", "E"},
    {16, "FIXED ASSETS", "B", "A"},
    {17, "INVESTMENTS", "B", "A"},
    {18, "LOANS & ADVANCES", "B", "A"},
    {19, "LOANS (LIABLITIES)", "B", "L"},
    {20, "MISC EXPENSES", "P", "E"},
    {21, "PROVISIONS", "B", "A"},
    {22, "RESERVES & SURPLUS", "B", "A"},
    {23, "SUSPANCE A/C", "B", "L"},
    {24, "UNSECURED LOAN", "B", "L"},
};

struct ReservedAccount {
    // A text key, not a number: the leading zeros belong to it, as in "0000009" and "000006".
    const char* id;
    const char* name;
    // The id of a row in kAccountGroups; CASH with 1 falls under CASH IN HAND, ADVAC with 18 under
    // LOANS & ADVANCES.
    int group;
};

const ReservedAccount kReservedAccounts[] = {
    {"CASH", "CASH ON HAND A/C", 1},
    {"BANK", "BANK ACCOUNT", 2},
    {"0000009", "STAFF SALARY", 11},
    {"OTHFEE", "OTHER FEES A/C", 6},
    {"TCFEE", "TC FEES A/C", 6},
    {"FINE", "STUDENT FINE A/C", 5},
    {"APPFEES", "STUDENT APPLICATION FEES", 6},
    {"000006", "FEES DISCOUNT", 5},
    {"0000094", "TEMP P AND L", 5},
    {"ADVAC", "ADVANCE A/C", 18},
};

// The position gives the StGroupId, counted from 1, so CLASS becomes 4. SeedSmsTemplates reads the
// class names by that 4; a new level belongs at the end.
const char* const kPlacementLevels[] = {"YEAR", "SEMESTER", "DEPARTMENT", "CLASS", "SECTION"};

struct WeekDay {
    const char* name;
    int periods;
};
// The Dayid comes from the position: MONDAY is 1 and SUNDAY is 7. Saturday and Sunday are rows
// too, with no periods.
const WeekDay kWeekDays[] = {
    {"MONDAY", 7}, {"TUESDAY", 7}, {"WEDNESDAY", 7}, {"THURSDAY", 7}, {"FRIDAY", 7}, {"SATURDAY", 0}, {"SUNDAY", 0},
};

struct SalaryHead {
    int id;
    const char* name;
    const char* type;
    // The D heads start at 10, which leaves 2 to 9 free after BASIC PAY.
    int displayOrder;
    const char* manualEntry;
};
const SalaryHead kSalaryHeads[] = {
    {1, "BASIC PAY", "A", 1, "Y"},
    {2, "PF", "D", 10, "N"},
    {3, "ESI", "D", 11, "N"},
    {4, "LOAN", "D", 12, "N"},
    {5, "ADVANCE", "D", 13, "N"},
    {6, "LOP", "D", 14, "N"},
};
} // namespace

// Groups go in first because the accounts refer to their ids. The two halves follow different
// rules: the groups are seeded all or not at all, while each account is checked by itself. A
// deleted reserved account comes back on the next run; a deleted group does not as long as one
// other group is left.
void SeedAccountGroups(QSqlDatabase db)
{
    if (tableIsEmpty(db, QStringLiteral("AccountGroup"))) {
        for (const AccountGroupRow& g : kAccountGroups)
            execQuery(db, QStringLiteral("insert into AccountGroup (AcctGroupid, AcctGroupName, GroupUnder, GroupLedger, "
                                         "GroupType, displayOrder) values (?, ?, ?, ?, ?, ?)"),
                      {g.id, QString::fromLatin1(g.name), QString::number(g.id), QString::fromLatin1(g.ledger),
                       QString::fromLatin1(g.type), g.id});
    }
    for (const ReservedAccount& a : kReservedAccounts) {
        const QString id = QString::fromLatin1(a.id);
        // An account that is already there keeps its name and group, even where they differ from
        // the table above.
        if (queryValue(db, QStringLiteral("select 1 from AccountMaster where Acctid = ?"), {id}).isValid())
            continue;
        execQuery(db, QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid, InTB) "
                                     "values (?, ?, ?, 'Y')"),
                  {id, QString::fromLatin1(a.name), a.group});
    }
}

void SeedPlacementLevels(QSqlDatabase db)
{
    if (!tableIsEmpty(db, QStringLiteral("StGroup")))
        return;
    int id = 1;
    for (const char* name : kPlacementLevels)
        execQuery(db, QStringLiteral("insert into StGroup (StGroupId, StGroupName) values (?, ?)"),
                  {id++, QString::fromLatin1(name)});
}

void SeedWeekDays(QSqlDatabase db)
{
    if (!tableIsEmpty(db, QStringLiteral("DayMaster")))
        return;
    int id = 1;
    for (const WeekDay& d : kWeekDays)
        execQuery(db, QStringLiteral("insert into DayMaster (Dayid, DayName, TotalPeriod) values (?, ?, ?)"),
                  {id++, QString::fromLatin1(d.name), d.periods});
}

// Ids come from the table and not from a counter, so here the order of the rows can change without
// changing a Salaryid. Active is 1 for every seeded head.
void SeedSalaryHeads(QSqlDatabase db)
{
    if (!tableIsEmpty(db, QStringLiteral("SalaryMaster")))
        return;
    for (const SalaryHead& s : kSalaryHeads)
        execQuery(db, QStringLiteral("insert into SalaryMaster (Salaryid, Salaryname, SalaryType, DisplayOrder, "
                                     "Active, ManualEntry) values (?, ?, ?, ?, 1, ?)"),
                  {s.id, QString::fromLatin1(s.name), QString::fromLatin1(s.type), s.displayOrder,
                   QString::fromLatin1(s.manualEntry)});
}

void FillDateMaster(QSqlDatabase db)
{
    QSqlQuery range = execQuery(db, QStringLiteral("select cast(max(FromDate) as date), cast(max(ToDate) as date) "
                                                   "from StudyYear"));
    // An aggregate query returns one row even when StudyYear is empty, with both values null; the
    // null checks are what skip the calendar then. The two maxima are taken separately. Both ends
    // are included: 1 June to 3 June gives three days, and an end before the start gives none.
    if (nextRow(range) && !range.value(0).isNull() && !range.value(1).isNull()) {
        const QDate from = range.value(0).toDate();
        const QDate to = range.value(1).toDate();
        // One row per missing day, in date order, so the ids follow the calendar.
        execQuery(db, QStringLiteral(
                          "insert into DateMaster (DayDate, DayActive) "
                          "select d, 1 from generate_series(cast(? as timestamp), cast(? as timestamp), interval '1 day') d "
                          "where not exists (select 1 from DateMaster m where m.DayDate = d) order by d"),
                  {from, to});
    }

    // Runs even when no study year was found, since the columns do not depend on the dates.
    for (const AttendancePeriod& p : attendancePeriods(db))
        addAbsentColumn(db, p.name);
}

void EnsureKeyConstraints(QSqlDatabase db)
{
    // The column changes stand inside this check, so they run only while the key is missing. A
    // null in either column or a repeated pair of Bookid and BookNo makes the server refuse, and
    // the error then undoes the whole of SeedReferenceData.
    if (!constraintExists(db, QStringLiteral("BookStock"), QStringLiteral("PK_BookStock_BookNoID"))) {
        execQuery(db, QStringLiteral("alter table BookStock alter column Bookid type int, alter column Bookid set not null"));
        // The type cvarchar_10 must already exist in the database.
        execQuery(db, QStringLiteral("alter table BookStock alter column BookNo type cvarchar_10, "
                                     "alter column BookNo set not null"));
        execQuery(db, QStringLiteral("alter table BookStock add constraint PK_BookStock_BookNoID primary key (Bookid, BookNo)"));
    }
    // Two students with the same number stop this step; several rows with a null number are
    // allowed by a unique constraint. CleanUpOldConstraints keeps the constraint of this name and
    // drops another one.
    if (!constraintExists(db, QStringLiteral("StudentDetail"), QStringLiteral("UQ_StudentNo_StudentDetail")))
        execQuery(db, QStringLiteral("alter table StudentDetail add constraint UQ_StudentNo_StudentDetail unique (StudentNo)"));
}

} // namespace vx::install
