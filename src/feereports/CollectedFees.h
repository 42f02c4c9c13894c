#pragma once
// What was collected from students, per fee kind, for the all-fees collection report: long rows
// per student, study year, kind, fee and term. Each kind's code, amount, names and filters are
// its row's (school/ReceiptSources.h: school fees and arrears net of discount and kept when above
// 0; bus, hostel, activity and other fees kept whatever the amount; transfer-certificate fees from
// the relieving records).
#include "core/Money.h"
#include "db/LevelFilter.h"
#include "school/ReceiptSources.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vx::feereports {

struct CollectionRequest {
    QList<school::ReceiptKind> kinds = {school::ReceiptKind::SchoolFee}; // the kinds asked for
    int workingYear = 0;
    bool currentYearOnly = false; // receipts of the working year only
    bool dateCheck = true;        // receipts dated from..to (both days)
    QDate from, to;
    bool shortNames = false;
    QString tcCaption = QStringLiteral("TC FEES"); // the names of a kind named by the request
    LevelChoices levels;
    school::BookFeeFilter filter; // the bill-book fee filter: heads and allowed kinds
};

struct CollectionRow {
    qint64 studentNo = 0;
    QString studentName;
    QString className, sectionName;
    qint64 classId = 0, sectionId = 0;
    int year = 0;
    QString kind; // the kind's collected code: SF FA BF HF AF OF AT
    qint64 feeId = 0, termId = 0;
    QString feeName, termName;
    Money amount;
};

// What the kind's live receipts collected (certificates: those whose relieving was not
// cancelled).
QList<CollectionRow> collectedRows(const CollectionRequest& r, const school::ReceiptSource& source);
// The kinds the request asks for and the bill-book filter allows, in the rows' order.
QList<CollectionRow> gatherCollections(const CollectionRequest& r);

// Every active student of the working year with each school-fee due (not cancelled) and what
// valid receipts of any date paid on it, gross of discount.
QList<CollectionRow> allStudentFees(const CollectionRequest& r);

} // namespace vx::feereports
