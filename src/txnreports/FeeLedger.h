#pragma once
// The student fee ledger: every fee line the chosen students owe in the working year (school
// fees, old arrears, bus and activity periods) with what was paid on it, written into the
// connection's TempFeesDetail (school/FeesDetailTable.h) in one transaction.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::txnreports {

struct FeeLedgerRequest {
    int studyYearId = 0;
    QString companyName;
    std::optional<QList<qint64>> tickedFees; // ticked fee heads (gone ones match nothing); none: every head
    QList<qint64> bookFeeIds;                // the bill-book filter's school-fee heads; empty: every head
    std::optional<qint64> studentNo;
    QString className, sectionName;          // entry names within their level; empty: every entry
    QDate upTo;                              // dues entered on or before; invalid: every due
    bool relieved = false;                   // school-fee lines of withdrawn students instead
};

// Rebuilds TempFeesDetail. A period is owed once per student (the bus dues rule), with the bus
// concessions of the year taken off; BillNo and BillDate name the latest live payment of a line.
void buildFeeLedger(QSqlDatabase db, const FeeLedgerRequest& request);

} // namespace vx::txnreports
