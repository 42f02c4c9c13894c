#pragma once
// The lower step of every save that writes receipt lines: saveReceipt (ReceiptSave.h), old
// bills, bus concessions, application fees and the new lines of a fee conversion. Inside the
// caller's transaction it takes the locks in the one order every writer keeps: the students'
// rows (number order), the reference (Tranrefno), then the screen's counter and the books by
// ascending id (ReceiptNumbering.h) and refuses lines above the open balance. The lines' writer
// calls come from their kind (school::writerArgs). Each step goes to the statement log with the context's flag.
#include "receipts/CollectionContext.h"
#include "receipts/DuesRule.h"
#include "core/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

namespace vx::receipts {

inline constexpr const char* kAboveOpenBalance = "Please Enter Valid Fees Amount";

// What a save settles of one due of a student.
struct Settling {
    qint64 studentNo = 0;
    ReceiptKind kind = ReceiptKind::SchoolFee;
    qint64 refno = 0;     // as OpenDue::refno
    int studyYearId = 0;
    Money amount;
};

// The due's open balance (kind, number, year) summed over open: what the settling lines of it
// add up to may not be above it (kAboveOpenBalance).
void checkWithinOpen(const QList<Settling>& settling, const QList<OpenDue>& open);

struct ReceiptStart {
    QList<qint64> students;
    // lockPayingStudents (StudentLock.h: "Please Select Valid Student No"), else the lock alone
    bool payingStudents = true;
    QList<Settling> settling;
    // a student's open dues, read under his lock; unset: nothing is checked
    std::function<QList<OpenDue>(qint64 studentNo)> openDues;
    bool drawReference = true; // false: the caller draws it with its numbers (saveReceipt)
};

// The first steps of the transaction: the students locked, each one's settling checked against
// his open dues, then the reference drawn (empty when not asked for).
QString startReceipt(QSqlDatabase db, const CollectionContext& context, const ReceiptStart& start);

} // namespace vx::receipts
