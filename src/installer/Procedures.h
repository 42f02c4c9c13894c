#pragma once
// Installation of the stored procedures.
#include <QSqlDatabase>

namespace vx::install {

// Drops and re-creates every stored procedure, in order, on the school database.
void InstallProcedures(QSqlDatabase db);

} // namespace vx::install
