#pragma once
// Other-fee heads (OtherFeesMaster) and their income accounts. No widgets: refusals are
// DbErrors with the message to show.
#include "core/Money.h"

#include <QString>
#include <QSqlDatabase>

namespace vx::feesetup {

struct OtherFeeHeadInput {
    qint64 editId = 0;         // the head loaded by Edit (renamed); 0 creates a head
    QString name;              // trimmed; at most 50 characters (also its account's name)
    QString shortName;         // at most 10 characters
    Money defaultAmount;       // new heads only
    bool inTrialBalance = true; // new heads only
    int userId = 0;
};

// The default amount as typed: a plain number as it stands, anything else its leading number.
Money otherFeeDefaultAmount(const QString& typed);

// Creates the head with its account (sp_InsertOtherFeesMaster), or renames the head and its
// account, in one transaction of the main connection. Returns false when the head to rename no
// longer exists (nothing written). Refusals: "Enter fees Name", "<caption> can hold at most N
// characters" (before anything is written), "This Name is Already Exists" (another head of the
// name, ignoring case and trailing blanks), the procedure's messages.
bool saveOtherFeeHead(QSqlDatabase db, const OtherFeeHeadInput& head);

} // namespace vx::feesetup
