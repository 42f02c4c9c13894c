#pragma once
// Saves of the staff reference lists and the payroll set-up: departments and designations,
// salary heads, salary months and the PF/ESI settings. Each save is one transaction; a refusal
// is a DbError with the message to show and nothing is written. New entries take their ids
// under a table lock at save; an edit updates its row in place.
#include "core/Money.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace vx::staff {

inline constexpr const char* kSalaryNameExists = "Salary Name Already Exists";
inline constexpr const char* kSalaryNameBracket = "Salary Name cannot contain ]";
// "Salary Name cannot be <the reserved name>".
inline constexpr const char* kSalaryNameReserved = "Salary Name cannot be %1";
// The formula box's caption, also the start of a formula refusal.
inline constexpr const char* kFormulaCaption = "Calucation Method";

// The two lookup lists of the staff register.
enum class StaffList { Department, Designation };

struct ListEntryInput {
    qint64 editId = 0; // the entry taken by Edit; 0 adds one
    QString name;
    bool active = true;
};

// Returns the entry's id. Refusals: "Please Enter Department Name", "Please Enter Designation Name".
qint64 saveListEntry(QSqlDatabase db, const school::SessionContext& context, StaffList list,
                     const ListEntryInput& entry);

// The day figures a formula may name besides the heads.
inline const QStringList kDayNames = {QStringLiteral("TotalWorkingDay"), QStringLiteral("WorkingDays"),
                                      QStringLiteral("AdditionDays"), QStringLiteral("AbsentDays")};

// Names no head may take, ignoring case: the day figures, which formulas name beside the heads,
// and the pay register's own columns.
inline const QStringList kReservedHeadNames = kDayNames + QStringList{
    QStringLiteral("Staffid"), QStringLiteral("StaffName"), QStringLiteral("TOTAL ADD"),
    QStringLiteral("TOTAL DEDUCT"), QStringLiteral("NET SALARY")};

// The reserved name a trimmed head name is, as listed; empty when it is none.
QString reservedHeadName(const QString& name);

struct SalaryHeadInput {
    qint64 editId = 0;    // the head loaded by Edit; 0 adds one
    QString name;         // trimmed, unique ignoring case, no ']', not reserved
    QString type;         // "D" for a deduction; anything else stores 'A'
    qint64 displayOrder = 0; // an int
    bool manual = false;
    QString formula;      // checked: it parses and names only day figures and heads
};

// Refusals: "Enter Salary Name", kSalaryNameBracket, kSalaryNameReserved, kSalaryNameExists,
// "Invalid Display Order", a formula fault as "<kFormulaCaption>: <reason>".
qint64 saveSalaryHead(QSqlDatabase db, const SalaryHeadInput& head);

struct SalaryMonthInput {
    QString name;
    QDate fromDate;
    QDate toDate;
    qint64 workingDays = 0;  // an int
    qint64 leaveAllowed = 0; // an int
};

// A new month under the next id. Refusals: "Enter Month Detail Name", "Invalid No of Working Days",
// "Invalid Leave Allowed".
qint64 saveSalaryMonth(QSqlDatabase db, const SalaryMonthInput& month);

struct PfSettings {
    Money empPF, comPF, epf, pfCutOff, empESI, comESI, esiCutOff, accNo02, accNo21, accNo22;
    QString pfFormula;
    QString esiFormula;
};

// The ten numbers of the settings in the order of PfSettings, with their captions.
struct PfField {
    Money PfSettings::*field;
    const char* caption;
};
inline constexpr PfField kPfFields[] = {
    {&PfSettings::empPF, "Employee PF"},   {&PfSettings::comPF, "Company PF"},   {&PfSettings::epf, "EPF"},
    {&PfSettings::pfCutOff, "PF Cut Off"}, {&PfSettings::empESI, "Employee ESI"}, {&PfSettings::comESI, "Company ESI"},
    {&PfSettings::esiCutOff, "ESI Cut Off"}, {&PfSettings::accNo02, "Acc.No.02"}, {&PfSettings::accNo21, "Acc.No. 21"},
    {&PfSettings::accNo22, "Acc.No.22"}};

// The stored settings row, if any.
std::optional<PfSettings> loadPfSettings(QSqlDatabase db);
// Replaces the settings row and the formulas of heads 2 (PF) and 3 (ESI). Refusals: a number
// beyond numeric(10,2) as "Invalid <caption>", a formula fault as "PF Formula: <reason>" or
// "ESI Formula: <reason>".
void savePfSettings(QSqlDatabase db, const PfSettings& settings);

// Checks a formula for the head or settings field caption: it parses, fits length and names
// only day figures and existing heads (or the head being saved, by its new name).
void checkFormula(QSqlDatabase db, const QString& caption, const QString& formula, int length,
                  const QString& ownName = QString());

} // namespace vx::staff
