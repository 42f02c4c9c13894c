#pragma once
// The TC print view: the relieve records relieved in a period, keyed by reference, each ticked
// for the batch print.
#include "db/LookupQueries.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace vx::studentreports {

struct TcViewChoice {
    QDate from; // date of relieving, by day
    QDate to;
    QString studyYearName; // empty: every year
    QString reason;        // empty: every reason
};

// Relieve records with a placement of their own year, by receipt number: Tranrefno (also the
// row key), RecpNo, TCNo, DateofRelieve, StudentNo, AdmissionNo, StudentName, the class and
// section names ("Class", "Section", when shown), TCFee, OtherFee, Reason, LongLeave ("YES")
// and PrintTC ("Y", always last). levelSql filters the placement e; its values come last.
BoundSql tcPrintViewRows(const TcViewChoice& choice, bool showClass, bool showSection, const QString& levelSql,
                         const QVariantList& levelValues);

// The study year names and the reasons given on relieve records, by name, for the view's filters.
QSqlQuery studyYearNames(QSqlDatabase db);
QSqlQuery relieveReasons(QSqlDatabase db);

} // namespace vx::studentreports
