#pragma once
// Cancelling a saved entry: the lists of saved entries of one kind, and the cancel of one
// entry as a whole (every row carrying its transaction reference) in one transaction. A
// certificate also makes its placement of its year active again (once); a stock issue gives its
// quantities back to the pending rows once, however often it is cancelled. No widgets: refusals
// are DbErrors.
#include "db/LookupQueries.h"

#include <QDate>
#include <QString>

namespace vx::shell {

// The kinds of entry, by their index in the cancellation window's list.
enum class CancelKind {
    None = -1,
    StudentFees = 0,
    BusFees = 1,
    HostelFees = 2,
    OtherFees = 3,
    DayBook = 4,
    Application = 5,
    Tc = 6,
    ActivityFees = 7,
    StockIssue = 8,
    AdvanceFees = 9,
};

// What a list is built from: the kind, the dates and the "Cancel Only" tick. Lists are of the
// working year (gStudyYearId) where the kind has one.
struct CancelListRequest {
    CancelKind kind = CancelKind::None;
    QDate from;
    QDate to;
    bool cancelOnly = false;
};

// The list statement of a request; its "#key" column is the transaction reference (empty sql
// for no kind).
BoundSql cancelListStatement(const CancelListRequest& request);

// The cancellation right: "Access Denied" unless the signed-in user has the delete right. Every
// step that cancels money rows checks it.
void requireCancelRight();

// Cancels the entry tranRefNo listed under kind, in one transaction of the main connection,
// with the signed-in user as the canceller. Throws DbError (and writes nothing) on a refusal
// or a failing step.
void cancelEntry(CancelKind kind, const QString& tranRefNo);

} // namespace vx::shell
