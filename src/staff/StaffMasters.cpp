/*
 * Maintains the master data behind staff and salaries: departments, designations, salary heads,
 * salary months and the PF and ESI settings. The save functions check plain input first and then
 * write in one transaction, where new ids come from nextId under a table lock. Formulas of heads
 * and of the settings pass through checkFormula, which compares their names with the heads stored
 * in SalaryMaster. The settings also write to SalaryMaster, so heads and settings share data and
 * not just a checker.
 */
#include "staff/StaffMasters.h"

#include "staff/ColumnBounds.h"
#include "staff/SalaryFormula.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/SqlValues.h"
#include "db/TextLengths.h"

#include <QSet>

namespace vx::staff {

namespace {

// This mode shuts out other writers and other holders of the same lock, while plain reads
// continue. PostgreSQL keeps it until the transaction ends, so the call belongs inside one. The
// table name goes into the SQL text and must come from code.
void lockTable(QSqlDatabase db, const QString& table)
{
    execQuery(db, QStringLiteral("lock table %1 in share row exclusive mode").arg(table));
}

// The lock comes before max is read, otherwise two sessions could compute the same id. An empty
// table gives 1, a highest id of 7 gives 8. The lock must last until the insert, so call this in
// the inserting transaction.
qint64 nextId(QSqlDatabase db, const QString& table, const QString& key)
{
    lockTable(db, table);
    return queryValue(db, QStringLiteral("select coalesce(max(%1), 0) + 1 from %2").arg(key, table)).toLongLong();
}

// A text column's value: empty text, never NULL.
QString textValue(const QString& text)
{
    // Qt binds a null QString as SQL NULL, hence the explicit empty literal.
    return text.isNull() ? QStringLiteral("") : text;
}

// Longest texts accepted for the columns written below. The PF and ESI formulas are also copied
// into SalaryMaster, so their limit must not exceed kHeadFormulaLength.
constexpr int kListNameLength = 50;
constexpr int kHeadNameLength = 30;
constexpr int kHeadFormulaLength = 300;
constexpr int kPfFormulaLength = 100;
constexpr int kMonthNameLength = 20;

// The precision savePfSettings passes when it tests whether an amount fits its column.
constexpr int kPfPrecision = 10;

} // namespace

// Compares without outer spaces and case, and returns the reserved spelling so that the caller can
// quote it. An empty result means the name is free.
QString reservedHeadName(const QString& name)
{
    for (const QString& reserved : kReservedHeadNames)
        if (name.trimmed().compare(reserved, Qt::CaseInsensitive) == 0)
            return reserved;
    return QString();
}

// Saves a department or a designation with the same code; list selects the table, its columns and
// the message texts. An editId of 0 asks for a new entry.
qint64 saveListEntry(QSqlDatabase db, const school::SessionContext& context, StaffList list,
                     const ListEntryInput& entry)
{
    const bool dept = list == StaffList::Department;
    const QString table = dept ? QStringLiteral("StaffDepartment") : QStringLiteral("StaffDesignation");
    const QString key = dept ? QStringLiteral("Deptid") : QStringLiteral("Designid");
    const QString nameColumn = dept ? QStringLiteral("DeptName") : QStringLiteral("DesignName");
    if (entry.name.trimmed().isEmpty())
        throw DbError(dept ? QStringLiteral("Please Enter Department Name") : QStringLiteral("Please Enter Designation Name"));
    checkTextLengths({{dept ? QStringLiteral("Department Name") : QStringLiteral("Designation"), entry.name, kListNameLength}});
    qint64 id = entry.editId;
    runInTransaction(db, [&] {
        // Both statements use these values in this order: the update appends the id for its where
        // clause, the insert puts it in front. A new column has to be added to both.
        const QVariantList values{entry.name, yesNo(entry.active), context.userId, QDate::currentDate()};
        if (id != 0) {
            QSqlQuery q = execQuery(db, QStringLiteral("update %1 set %2 = ?, Active = ?, Userid = ?, LastUpdated = ? "
                                                       "where %3 = ?").arg(table, nameColumn, key),
                                    values + QVariantList{id});
            // This leaves only the lambda. If the update matched no row, control falls through to
            // the insert, which recreates the entry under the id it was given.
            if (q.numRowsAffected() > 0)
                return;
        } else {
            id = nextId(db, table, key);
        }
        execQuery(db, QStringLiteral("insert into %1 (%2, %3, Active, Userid, LastUpdated) values (?, ?, ?, ?, ?)")
                          .arg(table, key, nameColumn),
                  QVariantList{id} + values);
    });
    return id;
}

// Refuses a formula that is too long, does not parse or uses an unknown name. Known names are the
// day names, the stored heads and ownName, which lets a head not yet stored, or being renamed,
// refer to itself.
void checkFormula(QSqlDatabase db, const QString& caption, const QString& formula, int length, const QString& ownName)
{
    checkTextLengths({{caption, formula, length}});
    SalaryFormula parsed;
    try {
        parsed = SalaryFormula::parse(formula);
    } catch (const FormulaError& e) {
        throw DbError(caption + QStringLiteral(": ") + e.message());
    }
    // A formula of plain numbers, or one without names, needs no look at SalaryMaster.
    if (parsed.names().isEmpty())
        return;
    // Names are compared by their nameKey form on both sides, so every source has to go through
    // nameKey before it enters the set.
    QSet<QString> known;
    for (const QString& d : kDayNames)
        known.insert(SalaryFormula::nameKey(d));
    if (!ownName.isEmpty())
        known.insert(SalaryFormula::nameKey(ownName));
    QSqlQuery q = execQuery(db, QStringLiteral("select Salaryname from SalaryMaster"));
    while (nextRow(q))
        known.insert(SalaryFormula::nameKey(q.value(0).toString()));
    // names() holds the keys and spelledNames() the typed forms at the same index, so the message
    // can quote what the user wrote.
    for (qsizetype i = 0; i < parsed.names().size(); ++i)
        if (!known.contains(parsed.names()[i]))
            throw DbError(QStringLiteral("%1: unknown name [%2]").arg(caption, parsed.spelledNames()[i]));
}

qint64 saveSalaryHead(QSqlDatabase db, const SalaryHeadInput& head)
{
    // The trimmed name is used from here on, for the checks as well as for storing.
    const QString name = head.name.trimmed();
    if (name.isEmpty())
        throw DbError(QStringLiteral("Enter Salary Name"));
    if (name.contains(QLatin1Char(']')))
        throw DbError(QString::fromLatin1(kSalaryNameBracket));
    if (const QString reserved = reservedHeadName(name); !reserved.isEmpty())
        throw DbError(QString::fromLatin1(kSalaryNameReserved).arg(reserved));
    checkTextLengths({{QStringLiteral("Salary Name"), name, kHeadNameLength}});
    if (!fitsIntColumn(head.displayOrder))
        throw DbError(QStringLiteral("Invalid Display Order"));
    const QString caption = QString::fromLatin1(kFormulaCaption);
    qint64 id = head.editId;
    runInTransaction(db, [&] {
        // Taken before the duplicate test, so no other session can add the same name between test
        // and write. nextId asks for the same lock again, which is harmless within one
        // transaction.
        lockTable(db, QStringLiteral("SalaryMaster"));
        // The head being edited is left out of the comparison and may keep its own name. For a new
        // head the id is 0, which nextId never assigns.
        if (queryValue(db, QStringLiteral("select 1 from SalaryMaster where %1 and Salaryid is distinct from ? limit 1")
                               .arg(sameName(QStringLiteral("Salaryname"))),
                       {name, id})
                .isValid())
            throw DbError(QString::fromLatin1(kSalaryNameExists));
        checkFormula(db, caption, head.formula, kHeadFormulaLength, name);
        // A type starting with D in either case is stored as "D"; anything else, blank included,
        // becomes "A".
        const QVariantList values{name, head.type.trimmed().startsWith(QLatin1Char('D'), Qt::CaseInsensitive)
                                            ? QStringLiteral("D") : QStringLiteral("A"),
                                  head.displayOrder, yesNo(head.manual), textValue(head.formula)};
        if (id != 0) {
            QSqlQuery q = execQuery(db, QStringLiteral("update SalaryMaster set Salaryname = ?, SalaryType = ?, "
                                                       "DisplayOrder = ?, ManualEntry = ?, CalcFormula = ? "
                                                       "where Salaryid = ?"),
                                    values + QVariantList{id});
            if (q.numRowsAffected() > 0)
                return;
        } else {
            id = nextId(db, QStringLiteral("SalaryMaster"), QStringLiteral("Salaryid"));
        }
        // Reached for a new head and for an editId that matched no row. Active is set to 1 here
        // only; the update leaves it unchanged.
        execQuery(db, QStringLiteral("insert into SalaryMaster (Salaryid, Salaryname, SalaryType, DisplayOrder, "
                                     "ManualEntry, CalcFormula, Active) values (?, ?, ?, ?, ?, ?, 1)"),
                  QVariantList{id} + values);
    });
    return id;
}

// Adds a month and never edits one: each call takes a new MonthDetailid, even for a name already
// in use.
qint64 saveSalaryMonth(QSqlDatabase db, const SalaryMonthInput& month)
{
    if (month.name.trimmed().isEmpty())
        throw DbError(QStringLiteral("Enter Month Detail Name"));
    checkTextLengths({{QStringLiteral("Month Detail Name"), month.name, kMonthNameLength}});
    if (!fitsIntColumn(month.workingDays))
        throw DbError(QStringLiteral("Invalid No of Working Days"));
    if (!fitsIntColumn(month.leaveAllowed))
        throw DbError(QStringLiteral("Invalid Leave Allowed"));
    qint64 id = 0;
    runInTransaction(db, [&] {
        id = nextId(db, QStringLiteral("MonthDetail"), QStringLiteral("MonthDetailid"));
        execQuery(db, QStringLiteral("insert into MonthDetail (MonthDetailid, MonthDetailName, FromDate, ToDate, "
                                     "NoofWorkingDays, LeaveAllowed) values (?, ?, ?, ?, ?, ?)"),
                  {id, month.name, dateOrNull(month.fromDate), dateOrNull(month.toDate), month.workingDays,
                   month.leaveAllowed});
    });
    return id;
}

// An empty PFDetail gives nullopt, which lets the caller tell missing settings from settings that
// are all zero.
std::optional<PfSettings> loadPfSettings(QSqlDatabase db)
{
    QSqlQuery q = execQuery(db, QStringLiteral("select EmpPF, ComPF, EPF, PFCutOff, EmpESI, ComESI, ESICutOff, AccNo02, "
                                               "AccNo21, AccNo22, PFCalc, ESICalc from PFDetail limit 1"));
    if (!nextRow(q))
        return std::nullopt;
    PfSettings s;
    // Column i is stored in the field that kPfFields[i] points to, so the first ten selected
    // columns must keep the order of that array. The two formulas follow at positions 10 and 11.
    for (int i = 0; i < 10; ++i)
        s.*kPfFields[i].field = Money::fromVariant(q.value(i));
    s.pfFormula = q.value(10).toString();
    s.esiFormula = q.value(11).toString();
    return s;
}

void savePfSettings(QSqlDatabase db, const PfSettings& s)
{
    // The amounts need no database, so they are tested before the transaction; the caption in the
    // message comes from the same array entry as the field.
    for (const PfField& f : kPfFields)
        if (!fitsAmountColumn(s.*f.field, kPfPrecision))
            throw DbError(QStringLiteral("Invalid ") + QString::fromLatin1(f.caption));
    runInTransaction(db, [&] {
        // No own name is passed, so these formulas can use only day names and heads already
        // stored.
        checkFormula(db, QStringLiteral("PF Formula"), s.pfFormula, kPfFormulaLength);
        checkFormula(db, QStringLiteral("ESI Formula"), s.esiFormula, kPfFormulaLength);
        lockTable(db, QStringLiteral("PFDetail"));
        // Delete and insert together keep PFDetail at one row, which loadPfSettings relies on with
        // its limit 1. Since both run in one transaction, a failed insert does not lose the old
        // settings.
        execQuery(db, QStringLiteral("delete from PFDetail"));
        execQuery(db, QStringLiteral("insert into PFDetail (EmpPF, ComPF, EPF, PFCutOff, EmpESI, ComESI, ESICutOff, "
                                     "AccNo02, AccNo21, AccNo22, PFCalc, ESICalc) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {s.empPF.toVariant(), s.comPF.toVariant(), s.epf.toVariant(), s.pfCutOff.toVariant(),
                   s.empESI.toVariant(), s.comESI.toVariant(), s.esiCutOff.toVariant(), s.accNo02.toVariant(),
                   s.accNo21.toVariant(), s.accNo22.toVariant(), textValue(s.pfFormula), textValue(s.esiFormula)});
        // Heads 2 and 3 carry copies of the PF and ESI formulas. Each save of the settings
        // overwrites a formula given to those heads through saveSalaryHead.
        execQuery(db, QStringLiteral("update SalaryMaster set CalcFormula = ? where Salaryid = 2"), {textValue(s.pfFormula)});
        execQuery(db, QStringLiteral("update SalaryMaster set CalcFormula = ? where Salaryid = 3"), {textValue(s.esiFormula)});
    });
}

} // namespace vx::staff
