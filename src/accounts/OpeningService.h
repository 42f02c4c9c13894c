#pragma once
// Opening balances of one management unit in the working study year. The grid holds exactly the
// rows a save replaces: the named unit's, or for an empty or unknown name those without unit
// (Companyid 0 or NULL, the year-end carry-forward's rows included).
#include "core/Money.h"

#include <QList>
#include <QString>
#include "school/SessionContext.h"
#include <QSqlDatabase>

namespace vx::accounts {

// The unit a name selects: its Companyid, or 0 (rows without unit) for an empty or unknown name.
int openingUnit(QSqlDatabase db, const QString& unitName);

struct OpeningLine {
    QString accountId;
    QString accountName; // blank when the account is gone
    Money credit;
    Money debit;
    QString narration;
};

// The unit's rows of the year, ordered by account name.
QList<OpeningLine> loadOpenings(QSqlDatabase db, int unitId, int studyYearId);

struct OpeningEntry {
    QString accountId; // as typed; stored as the master's id
    QString credit;    // typed amounts: plain numbers, empty is 0
    QString debit;
    QString narration;
    bool isBlank() const;
};

// Replaces the loaded unit's rows of the working year with the counted entries (blank ones
// skipped), numbered 1, 2, 3 ... in grid order. Refusals: "Please View the Account Group before
// Saving" (unitName selects another unit than loadedUnit), "Please Enter Account Detail"
// (nothing to save), "Please Enter Valid Account Name", "Invalid Amount", "Narration can hold at
// most 100 characters" (before anything is written).
void saveOpenings(QSqlDatabase db, const school::SessionContext& session, const QString& unitName, int loadedUnit, const QList<OpeningEntry>& entries);

} // namespace vx::accounts
