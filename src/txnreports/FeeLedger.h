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

// Rebuilds TempFeesDetailnew for "StudentFullDetail.rpt": a line per due (Main 1) and a line per
// receipt line (Main 2) of school fees and arrears (SNo 1), bus, hostel and activity periods
// (SNo 3) of the working year's active students. Periods count only in their enrolment's own
// year and once per student. The up-to date acts on school-fee entries and receipt dates and on
// the periods' entry dates, never on arrears or hostel dues; "relieved" plays no part.
void buildFeeLedgerByCollection(QSqlDatabase db, const FeeLedgerRequest& request);

} // namespace vx::txnreports
