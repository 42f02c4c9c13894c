#pragma once
// The lists of the cancellation window: the saved entries of a kind by date, live or cancelled
// ("Cancel Only"). A kind's list is its row's (ReceiptSources.h); the day book has one of its
// own. Lists are of the working year (gStudyYearId) where the kind has one; the "#key" column
// is the transaction reference.
#include "db/LookupQueries.h"
#include "school/ReceiptSources.h"

#include <QDate>

namespace vx::school {

struct CancelListRequest {
    int entry = -1; // the window's entry; -1: none
    QDate from;
    QDate to;
    bool cancelOnly = false;
};

// The kind's list: its row's own statement, else the collections' shape: reference, receipt
// number, date, student, name, roll number, summed amount, the user and the date of the last
// write, by its row's dates and bill-book heads.
BoundSql cancelList(const ReceiptSource& source, const CancelListRequest& request);

// Applications of the From date and the working year.
BoundSql applicationCancelList(const ReceiptSource& source, const CancelListRequest& request);
// Certificates of the From date and the working year: live ones are those still relieved.
BoundSql certificateCancelList(const ReceiptSource& source, const CancelListRequest& request);
// Issues of the From date with a live line that were not part of a school-fee receipt (those go
// with their receipt); the tick is not read.
BoundSql stockIssueCancelList(const ReceiptSource& source, const CancelListRequest& request);
// Day-book vouchers, one row per voucher and account outside the cash group; always the range.
BoundSql dayBookCancelList(const CancelListRequest& request);

} // namespace vx::school
