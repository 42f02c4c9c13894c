#pragma once
// The heads a purchase adds to ('A') or takes off ('D') its item total (OtherMaster). A new head
// takes its number and an account of its name (group 5) in one transaction.
#include "school/SessionContext.h"

#include <QString>

namespace vx::stock {

enum class HeadType { None, Addition, Deduction };

// Refused: an empty name ("Ente Other Name"), no type ("Select Other Type"), a name beyond 30
// characters. Names of other heads may repeat. Returns the head's number.
qint64 saveOtherHead(QSqlDatabase db, const school::SessionContext& session, const QString& name, HeadType type);

} // namespace vx::stock
