#pragma once
// The rows every accounts reader counts: journal and opening rows of one study year whose
// Cancel is not 'Y' (NULL counts as live). Each fragment is a parenthesised select with one
// bound value, the study year; callers give it an alias.
#include "core/Money.h"
#include "db/Sql.h"
#include "db/SqlValues.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace vx::accounts {

// AccTran rows: TranRefno, Tranno, Trandate, TranDay (the date without time), StudentNo, AcctID,
// Contra, Amount, TranMode, Paymode, Trantype, ChequeNo, ChqDate, Narration, AcctranNo. Date
// ranges compare Trandate (j.Trandate >= first day and j.Trandate < the day after the last), so
// an index on the date serves them.
QString liveJournal();
// AccountOpening rows: Acctid, Debit and Credit (NULL as 0), Narration, Entryorder, Companyid.
QString liveOpenings();

using school::workingYear;

// An account's balance (debit positive) on a day: its openings of the year (all units) plus
// its live postings of the year dated on or before the day.
Money accountBalance(QSqlDatabase db, const QString& acctId, const QDate& day, int studyYearId);

// The id of an account by name (see sameName), empty when none; the lowest id on a tie.
QString accountIdByName(QSqlDatabase db, const QString& name);
// The account's name by id (letter case and trailing blanks ignored), nullopt when none.
std::optional<QString> accountNameById(QSqlDatabase db, const QString& id, QString* storedId = nullptr);

// A typed amount to be stored: empty is 0, a plain number is its value, anything else is
// refused with "Invalid Amount".
Money typedStoredAmount(const QString& text);

// Bound array texts for insert ... from unnest(?::type[], ...): db/Sql.h.
using vx::arrayText;
using vx::columnArrays;

} // namespace vx::accounts
