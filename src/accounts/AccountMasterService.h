#pragma once
// Accounts and account groups: saves under a table lock, refusals as DbErrors with the message
// to show (a name longer than its column: "Account Name can hold at most 50 characters"). No
// widgets.
#include <QString>
#include <optional>

namespace vx::accounts {

struct AccountInput {
    QString editId; // the account loaded by Edit; empty for a new account
    QString name;   // stored as typed
    QString groupName;
    bool inTrialBalance = true;
};

// The id a new account would get now (a proposal; the save draws it again).
QString nextAccountIdPreview();

// Saves the account and gives its id. Refusals: "Please Enter Account Name",
// "This Account Name is Already Enter" (another account of that name: letter case and trailing
// blanks ignored), "Invalid Account Group", "This Account id is Already Enter" (the drawn id is
// taken), "Please Select Valid Account" (the edited account is gone).
QString saveAccount(const AccountInput& account);

struct GroupInput {
    int editId = 0;       // the group loaded by Edit; 0 for a new group
    QString name;
    QString underName;    // parent group's name; none (or the group itself) makes it top-level
    QString ledger;       // 'B', 'T' or 'P'
    QString type;         // 'A', 'L', 'I' or 'E'; empty keeps an edited group's stored type
    QString displayOrder; // as typed: its leading number
};

// The ledger and type codes behind the words the window offers; empty for other text.
QString ledgerCode(const QString& words);
QString typeCode(const QString& words);
QString ledgerWords(const QString& code);

// Saves the group and gives its id. Refusals: "Enter Account Group Name",
// "Please Select Group Ledger", "Invalid Display Order" (beyond its int column), "Please Select
// Valid Account Group" (the edited group is gone).
int saveGroup(const GroupInput& group);

} // namespace vx::accounts
