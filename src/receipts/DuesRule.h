#pragma once
// What a student still owes, what he paid and the late fine of a school-fee due. Reads only;
// runs on the connection it is given (in or out of a transaction) and shows nothing.
#include "receipts/CollectionContext.h"
#include "core/Money.h"
#include "school/ReceiptSources.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::receipts {

// Dues are of the receipt kinds that settle them: arrears, school fees, bus, hostel and
// activity periods, each read by its own rule here; a due's kind is the receipt kind that settles
// it, placed among the others by the kind's line rank.
using school::BookFeeFilter;
using school::ReceiptKind;

enum class YearScope { WorkingYear, AllYears };

// Entry and last date of an arrear: its row's (an empty one the year's first day), or both the
// year's first day.
enum class ArrearDates { FromRow, YearStart };

struct DuesOptions {
    bool arrears = true, schoolFees = true, bus = true, hostel = true, activity = true;
    YearScope scope = YearScope::WorkingYear;
    BookFeeFilter filter;
    ArrearDates arrearDates = ArrearDates::FromRow;
    // Only the dues of these numbers (FeesRefno or period id, any kind); empty: every due.
    QList<qint64> refnos;

    // The receipt screens: every kind, the window's year scope.
    static DuesOptions receipt(YearScope scope, const BookFeeFilter& filter);
    // The bonafide certificate: every kind, the working year, arrears dated the year's first day.
    static DuesOptions bonafide(const BookFeeFilter& filter);
    // School fees alone.
    static DuesOptions schoolFeesOnly(YearScope scope, const BookFeeFilter& filter);
    // The dues of these kinds alone.
    static DuesOptions only(const QList<ReceiptKind>& kinds, YearScope scope, const BookFeeFilter& filter);

    // Whether the dues of the kind are asked for; a kind that settles no due never is.
    bool wants(ReceiptKind kind) const;
    void want(ReceiptKind kind, bool on = true);
};

// Whether dues of the kind exist (arrears, school fees, bus, hostel and activity periods).
bool hasDues(ReceiptKind kind);

struct OpenDue {
    ReceiptKind kind = ReceiptKind::SchoolFee;
    int studyYearId = 0;
    qint64 refno = 0;      // FA, SF: the fee row's FeesRefno; BF, HF, AF: the period id
    qint64 feesId = 0;     // FA, SF: the fee head; BF, HF, AF: the period id
    qint64 feesTermId = 0; // FA, SF: the term; BF, HF, AF: the period id
    QString fees;          // upper-cased fee head, "BUS FEES", "HOSTEL FEES" or the activity
    QString term;          // upper-cased term or period name
    QDate entryDate;
    QDate lastDate;
    Money balance;         // always above zero
    bool operator==(const OpenDue&) const = default;
};

// A school-fee payment of the working year.
struct PaidFee {
    QString tranno;
    QDate tranDate;
    QString fees;
    QString term;
    Money amount;
    bool operator==(const PaidFee&) const = default;
};

class DuesRule {
public:
    DuesRule(QSqlDatabase db, const CollectionContext& context);

    // Every due of the student (fee and arrear rows not cancelled) whose amount less its valid
    // payments (and bus concessions) is
    // above zero, by entry date, kind, term, fee head display order, fee head and year.
    QList<OpenDue> openDues(qint64 studentNo, const DuesOptions& options) const;

    // The student's valid school-fee payments of the working year whose fee row exists, while
    // his placement of that year is not inactive; by date and number.
    QList<PaidFee> paidFees(qint64 studentNo, const BookFeeFilter& filter) const;

    // The late fine of a due paid on receiptDate: the amount of the fee head's slab holding the
    // days after the due's last date (both bounds count; of overlapping slabs the lowest FromDay).
    // Only school fees have one.
    std::optional<Money> lateFine(ReceiptKind kind, qint64 feesRefno, QDate receiptDate,
                                  const BookFeeFilter& filter) const;

private:
    QSqlDatabase m_db;
    CollectionContext m_context;
};

} // namespace vx::receipts
