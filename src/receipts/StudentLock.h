#pragma once
// The lock every writer of a student's collections takes first: his StudentDetail row, held to
// the end of the transaction and taken before any counter (reference, screen counter, books), so
// no two writers wait on each other. A save that pays takes it with lockPayingStudents.
#include "receipts/CollectionContext.h"

#include <QList>
#include <QSqlDatabase>

namespace vx::receipts {

// Locks the students' StudentDetail rows, in number order.
void lockStudents(QSqlDatabase db, QList<qint64> studentNos);

// lockStudents, then under the lock refuses ("Please Select Valid Student No") a student who
// may not pay in the context's working year: his placement of that year inactive or missing,
// unless a live relieve row (Relieved 'Y') has him on long leave.
void lockPayingStudents(QSqlDatabase db, const CollectionContext& context, QList<qint64> studentNos);

} // namespace vx::receipts
