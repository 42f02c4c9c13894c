#pragma once
// Installation of the stored procedures.
#include <QSqlDatabase>
#include <QString>

namespace vx::install {

// Drops every function or procedure of that name (any letter case, any argument list) in the
// school database's schema; a missing one is no error.
void DropProcedureIfExists(QSqlDatabase db, const QString& name);

// The lookup indexes of the transaction tables, created when missing (every installation run,
// new or upgraded database).
void createStandingIndexes(QSqlDatabase db);

// Drops and re-creates every stored procedure, in order, on the school database, then marks
// areas without an Active flag as active and creates the standing indexes, in one transaction: after an error, which passes on,
// the procedures are those that were there before.
void InstallProcedures(QSqlDatabase db);

} // namespace vx::install
