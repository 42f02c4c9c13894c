#pragma once
// Cancelling a saved entry: the lists of saved entries of one kind, and the cancel of one
// entry as a whole (every row carrying its transaction reference) in one transaction. A
// certificate also makes its placement of its year active again (once); a stock issue gives its
// quantities back to the pending rows once, however often it is cancelled. No widgets: refusals
// are DbErrors.
#include "db/LookupQueries.h"
#include "school/CancelLists.h"

#include <QList>

#include <QDate>
#include <QString>

namespace vx::shell {

// An entry of the cancellation window: the receipt kinds listed under one caption (their lists
// united in table order), or the day book (no kinds).
struct CancelEntry {
    QString caption;
    QList<school::ReceiptKind> kinds;
};

// The window's entries by their place: the kinds' entries (ReceiptSources.h) and the day book's.
QList<CancelEntry> cancelEntries();
// The entry that lists the kind; -1 when none does.
int cancelEntryOf(school::ReceiptKind kind);

using school::CancelListRequest;

// The list statement of a request; its "#key" column is the transaction reference (empty sql
// for no entry).
BoundSql cancelListStatement(const CancelListRequest& request);

// The cancellation right: "Access Denied" unless the signed-in user has the delete right. Every
// step that cancels money rows checks it.
void requireCancelRight();

// Cancels the entry tranRefNo listed under the window's entry, in one transaction of the main
// connection, with the signed-in user as the canceller. Throws DbError (and writes nothing) on a
// refusal or a failing step.
void cancelEntry(int entry, const QString& tranRefNo);

} // namespace vx::shell
