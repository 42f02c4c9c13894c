#pragma once
// Saves of the fee master window's six tabs: terms, fee heads with their income account, fine
// slabs, term dates, fee plans and concession categories. Each save is one transaction on the
// main connection; a refusal is a DbError with the message to show and nothing is written.
// Names are trimmed; a name that another row of the same master already has (case and trailing
// blanks ignored) is refused with kNameExists under the table lock the creating procedure takes.
// A text longer than its field is refused naming it ("Fees Name can hold at most 50 characters":
// fee and term names as the collection procedures take them).
#include "core/Money.h"

#include <QDate>
#include <QString>
#include "school/SessionContext.h"
#include <QSqlDatabase>

namespace vx::feesetup {

inline constexpr const char* kNameExists = "This Name is Already Exists";

struct FeeTermInput {
    qint64 editId = 0; // the term loaded by Edit; 0 creates one
    QString name;
    QString planName;  // new terms only: a name naming no plan leaves the plan empty
    bool active = true;
    int userId = 0;
};
void saveFeeTerm(QSqlDatabase db, const school::SessionContext& session, const FeeTermInput& term);

struct FeeHeadInput {
    qint64 editId = 0; // the head loaded by Edit; 0 creates one
    QString name;
    QString shortName;
    Money defAmount;   // new heads only
    bool inTrialBalance = true;
    qint64 dispOrder = 0;
    QString accountName; // an existing account of any group, else created in group 5
    bool active = true;
    int userId = 0;
};
// Returns the id of the account the head credits.
QString saveFeeHead(QSqlDatabase db, const school::SessionContext& session, const FeeHeadInput& head);

// The account-id proposal shown when the account box is left: the id of the account of that
// name, else the next number of the Accountid counter (not drawn).
QString proposedAccountId(QSqlDatabase db, const QString& accountName);

// "<fee name> A/C", at most 50 characters.
QString defaultAccountName(const QString& feesName);

struct FineSlabInput {
    QString feesName;
    qint64 fromDay = 0;
    qint64 toDay = 0;
    Money finePercent;
    Money fineAmount;
    int userId = 0;
};
void saveFineSlab(QSqlDatabase db, const FineSlabInput& slab);

struct TermDatesInput {
    QString termName;
    QDate entryDate;
    QDate lastDate;
    int studyYearId = 0;
    int userId = 0;
};
void saveTermDates(QSqlDatabase db, const TermDatesInput& dates);

void saveFeePlan(QSqlDatabase db, const QString& name);
void saveConcessionCategory(QSqlDatabase db, const QString& name, int userId);

} // namespace vx::feesetup
