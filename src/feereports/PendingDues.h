#pragma once
// Open dues of every fee kind for the all-fees pending report, as long rows: one per student
// (and study year in the all-years form), kind, fee and term. Each kind keeps its own due rule,
// date bounds and filters; they differ on purpose from the receipt screens and from each other.
// Dues count when dated before the as-of date, payments on or before it.
#include "core/Money.h"
#include "db/LevelFilter.h"
#include "school/ReceiptSources.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace vx::feereports {

struct PendingRequest {
    int studyYearId = 0;
    QDate asOf;
    QList<school::ReceiptKind> kinds = {school::ReceiptKind::SchoolFee}; // the kinds asked for
    QList<qint64> feeIds;  // school fees and arrears only; empty: every head
    QList<qint64> termIds; // the same for terms
    bool relieveList = false; // relieved students (long leave) instead of current ones
    bool allYears = false;    // school fees and arrears of every year of the chosen year's students
    bool shortNames = false;  // school-fee heads by their short name
    LevelChoices levels;
    school::BookFeeFilter filter; // the bill-book fee filter
    // The chosen students, bound to every kind's statement as one array: the placed students
    // (placedCondition over their placement at the chosen levels), and the payers whose arrear
    // payments count. A caller that has read them gives them; else gatherPending reads them once.
    std::optional<QList<qint64>> placed, arrearPayers;
};

// Which of the chosen year's placements e (student sd) at the chosen levels have their dues
// counted: current students, or those relieved on long leave in the relieve list.
QString placedCondition(const PendingRequest& r);

// The kind code of the kind's pending rows (its row's pending code: "SF", "FA", "BF", and "AF"
// for hostel, "OF" for activity dues).
QString pendingCode(school::ReceiptKind kind);

struct PendingRow {
    qint64 studentNo = 0;
    int year = 0; // the due's study year in the all-years form, else 0
    QString kind;
    qint64 feeId = 0;  // fee head, or the bus, hostel or activity period
    qint64 termId = 0; // 0 for periods
    QString feeName;   // fee head (or short name) or period name
    QString termName;  // term, period name again, or the activity
    Money balance;
};

} // namespace vx::feereports

Q_DECLARE_TYPEINFO(vx::feereports::PendingRow, Q_RELOCATABLE_TYPE);

namespace vx::feereports {

// School fees: the year's fee rows (not cancelled) dated before the as-of date (relieve list:
// entered before the relieving date), net of concession and exclusion, under the bill-book
// filter and the fee and term lists, less valid payments up to the as-of date on fee rows dated
// before it. Kept per student, fee and term when above 0.
QList<PendingRow> pendingSchoolFees(const PendingRequest& r);
// Arrears: the year's arrear rows without date bound or bill-book filter, less valid payments up
// to the as-of date; fee and term lists on the arrear row. Kept when above 0.
QList<PendingRow> pendingArrears(const PendingRequest& r);
// Bus: periods of the student's enrolment joined on or before and not left by the period's date,
// half for a single trip, less payments up to the as-of date and concessions of any date.
QList<PendingRow> pendingBus(const PendingRequest& r);
// Hostel: periods of the room of the student's stay, less payments up to the as-of date.
QList<PendingRow> pendingHostel(const PendingRequest& r);
// Activity: periods of the activities joined, less payments; every group kept, zero and below too.
QList<PendingRow> pendingActivity(const PendingRequest& r);

// The kinds the request asks for that have pending rows, as the bill-book filter allows them,
// in the rows' order.
QList<PendingRow> gatherPending(const PendingRequest& r);

} // namespace vx::feereports
