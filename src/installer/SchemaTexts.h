#pragma once
// The SQL texts the installer runs: tables in creation order, and procedures.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace vx::install {

struct TableText {
    QString name;
    QString sql;
    int progressStep = 0; // how far the progress bar moves after this table
};

// Every table, in creation order; the first kCoreTableCount form the core batch.
const QList<TableText>& tableTexts();
constexpr int kCoreTableCount = 27;

struct ProcedureText {
    QString name;
    QString sql;
};
// Every stored procedure, in installation order.
const QList<ProcedureText>& procedureTexts();

// The statements that create the lookup indexes (and rename older ones), in order.
const QStringList& indexStatements();

// Creates the case-insensitive text extension and every cvarchar_N domain that the texts name
// and the database lacks.
void ensureTextTypes(QSqlDatabase db, const QStringList& texts);

} // namespace vx::install
