#pragma once
// School fees paid earlier on paper bills: the dues look-up of one student for a fee head and
// term, the save of the entry grid (every line under one reference, each with its own bill
// number, paid in cash), and the day's other-fee receipts listed by the window.
#include "receipts/CollectionContext.h"
#include "core/Money.h"
#include "db/LookupQueries.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::feeadjust {

struct OldBillStudent {
    qint64 studentNo = 0;
    QString name;
    QString className, sectionName; // empty when the level is not in use
    qint64 feesRefno = 0;           // the fee row of the head, term and working year
    Money balance;                  // what is still open on it, above 0
};

// The student, placed and active in the working year, with the open balance of his fee row of
// the head and term (ids) in that year; none when he is not placed or owes nothing on it.
std::optional<OldBillStudent> findOldBillStudent(QSqlDatabase db, const receipts::CollectionContext& context,
                                                 qint64 studentNo, qint64 feesId, qint64 termId);

struct OldBillRow {
    qint64 studentNo = 0; // the student the row's number was looked up for; 0: none
    qint64 feesRefno = 0; // his fee row
    QString billNoText;   // a whole number above 0
    QString paidText;     // a plain number above 0
};

struct OldBillSave {
    QString feesName, termName;
    QDate date; // any date: neither the working year nor the date lock applies
    QList<OldBillRow> rows;
};

struct SavedOldBills {
    QString tranRefno;
    QList<qint64> billNos; // per row
};

// Checks first, writing nothing: no row "Nothing to save"; per row in order a row without a
// looked-up student "Please Select Valid Student No", a bill number that is not a whole number
// above 0 "Please Enter Valid Bill No", a paid amount that is not a plain number above 0
// "Please Enter FeesAmount". Then one transaction: Tranrefno drawn, the students locked, their
// balances read again (paid amounts of one fee row summed over the rows above its balance:
// "Please Enter Valid Fees Amount"), one sp_InsertStudentFeesCollection per row.
SavedOldBills saveOldBills(QSqlDatabase db, const receipts::CollectionContext& context, const OldBillSave& save);


// The other-fee receipts of students on a day, cancelled ones included, narrowed to the
// other-fee heads listed (empty: all): keys "#key" (reference), "#StudentNo", "#TranDate";
// columns "TranNo", "StudentNo", "StudentName", "Amount"; newest reference first (as text).
// Receipts of withdrawn students are left out.
BoundSql oldBillReceiptList(const QDate& date, const QList<qint64>& otherFeeIds);

} // namespace vx::feeadjust
