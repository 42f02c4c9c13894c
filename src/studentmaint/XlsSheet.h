#pragma once
// One worksheet of an .xls workbook (the Excel 97-2003 format) read into memory.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace vx::studentmaint {

struct SheetCell {
    QString text; // numbers as written: whole ones without decimals; a date as dd/MM/yyyy
    QDate date;   // set for a cell the workbook holds as a date
    bool formulaWithoutValue = false; // a formula whose value the file does not give: no text
    bool readsEmpty() const { return text.isEmpty() && !formulaWithoutValue; }
};

// True when no cell of the row reads anything.
bool readsEmpty(const QList<SheetCell>& row);

struct Sheet {
    QStringList titles;           // the first row
    QList<QList<SheetCell>> rows; // the rows after it up to the last that reads anything, each with one cell per column
    QList<int> rowNumbers;        // each row's number in the sheet (the titles are row 1)
    int columns = 0;
};

class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The worksheet named sheetName (any case). A file that cannot be read as a workbook, or has no
// such sheet, throws SheetError("Cannot read <sheetName> of this file"). Rows that read empty
// are kept up to the last row that reads anything.
Sheet readXlsSheet(const QString& path, const QString& sheetName);

} // namespace vx::studentmaint
