#pragma once
// What libfreexl leaves out of an .xls workbook, read from its records: where a sheet's formula
// cells are (libfreexl reads them as empty).
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

namespace vx::studentmaint {

// Row and column (from 0) of every formula cell of the worksheet named sheetName (any case);
// nullopt when the compound file, its workbook stream or that sheet's records cannot be read.
std::optional<QSet<std::pair<int, int>>> xlsFormulaCells(const QString& path, const QString& sheetName);

} // namespace vx::studentmaint
