#pragma once
// .xls worksheets read with libfreexl through the output module (output/OutputModule.h), loaded on
// first use; nothing here shows anything.
#include <QList>
#include <QString>
#include <optional>

namespace vx {

// A cell read from an .xls sheet: its text (numbers as written by the reader), and its date for
// a date cell; empty is a cell without a value.
struct ReadCell {
    enum class Kind { Empty, Integer, Number, Text, Date };
    Kind kind = Kind::Empty;
    qint64 integer = 0;
    double number = 0;
    QString text; // a text's, time's, or the date's as stored (yyyy-MM-dd ...)
};

// The cells of an .xls worksheet, row by row, every row as wide as the sheet.
struct ReadSheet {
    int columns = 0;
    QList<QList<ReadCell>> rows;
};

// Every cell of the worksheet named sheetName (any case) of the .xls file at path; nullopt when the
// file or that sheet cannot be read. Throws ModuleError when the output module cannot be loaded.
std::optional<ReadSheet> readXlsCells(const QString& path, const QString& sheetName);

} // namespace vx
