#include "studentmaint/StudentImport.h"

#include "studentmaint/NewStudents.h"
#include "studentmaint/QuickEntryService.h"
#include "students/PlacementService.h"

#include "db/Connection.h"
#include "output/ExcelExport.h"

#include <QSet>
#include <optional>

namespace vx::studentmaint {

namespace {

enum ImportColumn {
    ImpStudentNo = 0,
    ImpAdmissionNo = 1,
    ImpName = 2,
    ImpDob = 14,
    ImpSex = 15,
    ImpRegNo = 26,
    ImpClass = 31,
    ImpSection = 32,
    ImpConcess = 33,
};

// The text columns and the SP_InsertStudentDetail parameter each one fills, with its length.
struct TextColumn {
    int column;
    const char* param;
    int maxLength;
};

const QList<TextColumn>& textColumns()
{
    static const QList<TextColumn> columns{
        {1, "ApplicationNo", 20}, {2, "Studentname", 60}, {3, "Address1", 60},   {4, "Address2", 60},
        {5, "Address3", 60},      {6, "City", 40},        {7, "State", 40},      {8, "Pincode", 10},
        {9, "FatherName", 50},    {10, "MotherName", 50}, {11, "ContactNo1", 20}, {12, "ContactNo2", 20},
        {13, "BloodGroup", 10},   {16, "Caste", 50},      {17, "Community", 50}, {18, "Religion", 50},
        {19, "Nationality", 50},  {20, "AadharNo", 20},   {21, "EMISNo", 30},    {22, "RCard", 50},
        {23, "BankAcName", 50},   {24, "ifscCode", 50},   {25, "BankAcNo", 50},  {27, "Markind1", 60},
        {28, "MarkInd2", 60},     {29, "Ht", 10},         {30, "Wt", 10},        {ImpClass, nullptr, 60},
        {ImpSection, nullptr, 60}, {ImpConcess, nullptr, 50}};
    return columns;
}

QString cellText(const QList<SheetCell>& row, int column)
{
    return row.value(column).text.trimmed();
}

// A birth date: the cell's date, else dd/MM/yyyy or yyyy-MM-dd text; nullopt for anything else.
std::optional<QDate> birthDate(const SheetCell& cell)
{
    if (cell.date.isValid())
        return cell.date;
    const QString t = cell.text.trimmed();
    if (t.isEmpty())
        return QDate();
    for (const char* format : {"dd/MM/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// Whether one cell of a row passes.
bool cellPasses(const QList<SheetCell>& row, int column, const QSet<qint64>& earlier)
{
    const QString t = cellText(row, column);
    switch (column) {
    case ImpStudentNo: {
        const std::optional<qint64> no = students::studentNumber(t);
        return no && *no > 0 && !earlier.contains(*no);
    }
    case ImpDob:
        return birthDate(row.value(ImpDob)).has_value();
    case ImpRegNo:
        return t.isEmpty() || students::studentNumber(t).has_value();
    default:
        break;
    }
    for (const TextColumn& c : textColumns())
        if (c.column == column)
            return t.size() <= c.maxLength && !(column == ImpName && t.isEmpty());
    return true;
}

NewStudent studentOf(const QList<SheetCell>& row, const QDate& joined)
{
    NewStudent s;
    s.studentNo = *students::studentNumber(cellText(row, ImpStudentNo));
    for (const TextColumn& c : textColumns())
        if (c.param)
            s.detail.insert(QLatin1String(c.param), cellText(row, c.column));
    const QDate dob = *birthDate(row.value(ImpDob));
    s.detail.insert(QStringLiteral("DOB"), dob.isValid() ? QVariant(dob) : QVariant());
    s.detail.insert(QStringLiteral("DOJ"), joined.isValid() ? QVariant(joined) : QVariant());
    const QString sex = row.value(ImpSex).text;
    s.detail.insert(QStringLiteral("Sex"), sex.isEmpty() ? QStringLiteral("M") : sex.left(1));
    const QString regNo = cellText(row, ImpRegNo);
    s.detail.insert(QStringLiteral("RegNo"), regNo.isEmpty() ? qint64(0) : *students::studentNumber(regNo));
    s.levels[3] = cellText(row, ImpClass);
    s.levels[4] = cellText(row, ImpSection);
    s.concessName = cellText(row, ImpConcess);
    return s;
}

// Where a refusal lies: "Sheet1 row 5" (the sheet's own numbering), with a column ", column C".
QString placeText(int sheetRow, std::optional<int> column = std::nullopt)
{
    QString place = QStringLiteral("%1 row %2").arg(kImportSheetName).arg(sheetRow);
    if (column)
        place += QStringLiteral(", column ") + excelColumnName(*column);
    return place;
}

} // namespace

ImportCheckError::ImportCheckError(const Sheet& sheet, int row, int column, const QString& what)
    : DbError(QStringLiteral("%1 (%2)").arg(what, placeText(sheet.rowNumbers.value(row), column))), m_row(row),
      m_column(column)
{
}

Sheet loadImportSheet(const QString& path)
{
    Sheet sheet = readXlsSheet(path, kImportSheetName);
    if (sheet.columns < kImportColumns)
        throw SheetError(QStringLiteral("%1 needs %2 columns (A to AH)").arg(kImportSheetName).arg(kImportColumns));
    return sheet;
}

void checkImportSheet(const Sheet& sheet)
{
    if (sheet.rows.isEmpty())
        throw DbError(QStringLiteral("No Students to Import"));
    QStringList admissionNos;
    for (const QList<SheetCell>& row : sheet.rows)
        admissionNos << row.value(ImpAdmissionNo).text;
    const std::optional<qsizetype> takenAdmission = firstTakenAdmissionNo(admissionNos);
    QSet<qint64> numbers;
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const QList<SheetCell>& row = sheet.rows[r];
        if (readsEmpty(row))
            throw ImportCheckError(sheet, r, ImpStudentNo, QStringLiteral("Empty Row"));
        for (int column = 0; column < kImportColumns; ++column) {
            if (row.value(column).formulaWithoutValue)
                throw ImportCheckError(sheet, r, column, QStringLiteral("Formula without Stored Value"));
            if (column == ImpAdmissionNo && takenAdmission == r)
                throw ImportCheckError(sheet, r, column, kAdmissionNoTaken);
            if (!cellPasses(row, column, numbers))
                throw ImportCheckError(sheet, r, column, QStringLiteral("Invalid Data"));
        }
        numbers.insert(*students::studentNumber(cellText(row, ImpStudentNo)));
    }
}

int importStudents(const Sheet& sheet, int studyYearId, bool oldStudents, int userId, bool log)
{
    checkImportSheet(sheet);
    const QDate joined = batchJoinDate(studyYearId, oldStudents);
    QList<NewStudent> students;
    for (const QList<SheetCell>& row : sheet.rows)
        students << studentOf(row, joined);
    runInTransaction(gConn(), [&] {
        try {
            insertNewStudents(students, studyYearId, userId, log);
        } catch (const RowError& e) {
            throw DbError(QStringLiteral("%1 (%2)").arg(e.message(), placeText(sheet.rowNumbers.value(e.row()))));
        }
    });
    return int(students.size());
}

} // namespace vx::studentmaint
