#pragma once
// Shared look-ups that only read the database.
#include "core/NumberWords.h" // InitOrdinalWords
#include "db/Procedure.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace vx {

// Sets the level flags gShowYear .. gShowSection and gSubYear .. gSubSection from StGroup.
// Flags are only ever set, never cleared.
void LoadGroupLevelFlags();

// True for the cash pay mode: empty or "CASH", blanks around it and letter case ignored.
bool isCashPayMode(const QString& payMode);
// The account a payment goes to: "CASH" for the cash pay mode; else the id of the account named
// accountName (letter case and blanks at the end ignored; of two, the lowest id), or "BANK".
QString GetPayModeAccountId(QSqlDatabase db, const QString& payMode, const QString& accountName);
// The id of the account with that name, or empty text.
QString GetAccountId(const QString& accountName);

// A statement with its values.
struct BoundSql {
    QString sql;
    QVariantList values;
};

// Escapes the LIKE wildcards (% and _) and the escape character of typed text.
QString escapeLike(const QString& text);


// The user-id argument of the stored procedures that have a user parameter.
ProcArg GetUserIdParam();

// gBackColor and gForeColor from the user's row (a NULL gives empty text); without a row
// both stay as they were.
void LoadUserColors();

} // namespace vx
