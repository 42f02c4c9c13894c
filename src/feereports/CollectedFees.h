#pragma once
// What was collected from students, per fee kind, for the all-fees collection report: long rows
// per student, study year, kind, fee and term. Each kind keeps its own amount, date column and
// filters (school fees and arrears net of discount and kept when above 0; bus, hostel, activity
// and other fees kept whatever the amount; transfer-certificate fees from the relieving records).
#include "collection/DuesRule.h"
#include "core/Money.h"
#include "db/LevelFilter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QSqlDatabase>

namespace vx::feereports {

struct CollectionRequest {
    bool schoolFees = true, arrears = false, bus = false, hostel = false, activity = false, otherFees = false,
         tcFees = false;
    int workingYear = 0;
    bool currentYearOnly = false; // receipts of the working year only
    bool dateCheck = true;        // receipts dated from..to (both days)
    QDate from, to;
    bool shortNames = false;
    QString tcCaption = QStringLiteral("TC FEES");
    LevelChoices levels;
    collection::FeeFilter filter;  // school-fee heads, bus, hostel, activity
    QList<qint64> otherFeeIds;     // other-fee heads of the bill-book filter; empty: all
    bool allowTc = true;
};

struct CollectionRow {
    qint64 studentNo = 0;
    QString studentName;
    QString className, sectionName;
    qint64 classId = 0, sectionId = 0;
    int year = 0;
    QString kind; // SF FA BF HF AF OF AT
    qint64 feeId = 0, termId = 0;
    QString feeName, termName;
    Money amount;
};

QList<CollectionRow> collectedSchoolFees(QSqlDatabase db, const CollectionRequest& r);
QList<CollectionRow> collectedArrears(QSqlDatabase db, const CollectionRequest& r);
QList<CollectionRow> collectedBus(QSqlDatabase db, const CollectionRequest& r);
QList<CollectionRow> collectedHostel(QSqlDatabase db, const CollectionRequest& r);
QList<CollectionRow> collectedActivity(QSqlDatabase db, const CollectionRequest& r);
QList<CollectionRow> collectedOtherFees(QSqlDatabase db, const CollectionRequest& r);
// Certificates whose relieving was not cancelled (Relieved not 'N').
QList<CollectionRow> collectedTcFees(QSqlDatabase db, const CollectionRequest& r);
// The kinds the request asks for, in this order.
QList<CollectionRow> gatherCollections(QSqlDatabase db, const CollectionRequest& r);

// Every active student of the working year with each school-fee due (not cancelled) and what
// valid receipts of any date paid on it, gross of discount.
QList<CollectionRow> allStudentFees(QSqlDatabase db, const CollectionRequest& r);

} // namespace vx::feereports
