#pragma once
// One student's fees ledger of the working year: the connection's TempFeesDetail filled with a
// line per school-fee row, old arrear, bus period and activity period, each with what was paid
// on it, its latest receipt and its balance; then read back for the grid.
#include "receipts/DuesRule.h"
#include "db/LevelFilter.h"
#include "db/LookupQueries.h"
#include "school/SessionContext.h"

#include <QSqlDatabase>
#include <optional>

namespace vx::studentreports {

struct LedgerChoice {
    std::optional<qint64> studentNo; // none: every student placed in the year
    LevelChoices levels;             // class and section names, resolved within their level
    QString companyName;
};

// Rebuilds TempFeesDetail on db. School-fee lines follow the bill-book fee filter; arrears, bus
// and activity lines do not. Returns the number of lines.
int buildFeesLedger(QSqlDatabase db, const school::SessionContext& ctx, const LedgerChoice& choice,
                    const school::BookFeeFilter& filter);

// The rows to show: Detail, a " NAME :..." label with the two captions, FeesName, TermName,
// FeesAmount, BillNo, Billdate, FeesPaid, Balance, by student, kind and due; each row keyed by its due.
BoundSql feesLedgerRows(const QString& classCaption, const QString& sectionCaption);

struct PlacedStudent {
    qint64 studentNo = 0;
    QString name;
};
// The students placed (actively) in the working year in the chosen levels, by name.
QList<PlacedStudent> placedStudents(const school::SessionContext& ctx, const LevelChoices& levels);

} // namespace vx::studentreports
