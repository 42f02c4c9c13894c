#pragma once
// The year end of the accounts: the balance-sheet accounts' closing balances of one study year,
// with the year's result on the temporary profit and loss account, become the next year's
// opening balances. No widgets.
#include "core/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::studentmaint {

inline constexpr const char* kTempProfitAndLoss = "0000094";

struct CarriedBalance {
    QString acctId;
    std::optional<int> groupId; // 10 on the balancing row
    Money credit;
    Money debit;
    bool operator==(const CarriedBalance&) const = default;
};

// The rows the next year would get: per account of a balance-sheet group (or of no group) its
// non-zero closing balance of the closing year up to the year's last day, from the live
// journal and openings without the accounts kept out of the trial balance (InTB 'N'), then the
// balancing row on '0000094' (group 10) that makes debits equal credits.
QList<CarriedBalance> closingBalances(QSqlDatabase db, int closingYearId);

// The next year's opening rows now (what a carry-forward replaces).
int openingRowCount(QSqlDatabase db, int studyYearId);

// "Please Select Valid Year" unless both years exist and differ; then one transaction: the
// next year's openings are deleted and closingBalances written in their place (user 999, no
// unit). Returns the rows written.
int carryForward(QSqlDatabase db, std::optional<int> closingYearId, std::optional<int> nextYearId, bool log);

} // namespace vx::studentmaint
