#pragma once
// A student list sheet taken into the register: columns A to AH by position, checked row by
// row, then every row written as a student placed in the working year: in one set-based
// statement, or row by row through the procedures when a row is refused. No widgets.
#include "studentmaint/NewStudents.h"
#include "studentmaint/XlsSheet.h"

#include "db/Sql.h"
#include <QSqlDatabase>

namespace vx::studentmaint {

inline constexpr int kImportColumns = 34; // A to AH
inline const QString kImportSheetName = QStringLiteral("Sheet1");

// The first bad cell of a sheet: its row (index into Sheet::rows) and column. The message names
// them after what is wrong: "Invalid Data (Sheet1 row 3, column C)".
class ImportCheckError : public DbError {
public:
    ImportCheckError(const Sheet& sheet, int row, int column, const QString& what);
    int row() const { return m_row; }
    int column() const { return m_column; }

private:
    int m_row, m_column;
};

// Reads Sheet1 of the workbook and checks it: SheetError for an unreadable file or a missing
// sheet ("Cannot read Sheet1 of this file") or one with fewer than 34 columns ("Sheet1 needs 34
// columns (A to AH)"); "No Students to Import" without a row below the titles; ImportCheckError
// at the first bad cell, in sheet order: a row that reads empty ("Empty Row", at column A), a
// formula without a stored value ("Formula without Stored Value"), an admission number that the
// register or an earlier row holds (the quick entry's check and text), else "Invalid Data": a
// whole student number above 0, a name, a whole RegNo or none, each text within its parameter,
// no number twice in the sheet, a birth date (date cell, dd/MM/yyyy or yyyy-MM-dd) or none.
Sheet loadImportSheet(const QString& path);
void checkImportSheet(QSqlDatabase db, const Sheet& sheet);

// Writes every row in one transaction: the register row (joined on the year's NewJoin, a year
// earlier for old students; sex the first character of its cell, 'M' when empty) and the
// placement by class, section and concession category. The first refusal rolls everything back
// and is thrown with its sheet row: "<message> (Sheet1 row <n>)". A sheet that passes is written
// by one statement; one with a refusal is checked with the register and written again row by
// row, which names the refusal. Returns the students written.
int importStudents(QSqlDatabase db, const Sheet& sheet, int studyYearId, bool oldStudents, int userId, bool log);

// The students of a checked sheet as the register and placement procedures take them, each
// joined on `joined`: what importStudents writes, at once or row by row.
QList<NewStudent> importedStudents(const Sheet& sheet, const QDate& joined);

} // namespace vx::studentmaint
