// Accounts and account groups: the saves' checks, ids under a lock and what an edit keeps.
#include "AccountsFixture.h"

#include "accounts/AccountMasterService.h"
#include "shell/ShellTestSupport.h"

using namespace vx;
using namespace vx::accounts;
using namespace vx::accountstest;

namespace {

// Gives the message of the DbError that save throws, or an empty string when it goes through, so
// comparing with a text also fails if nothing was refused. Other exceptions escape and fail the
// test.
QString refusalOf(const std::function<void()>& save)
{
    try {
        save();
    } catch (const DbError& e) {
        return e.message();
    }
    return QString();
}

// An empty editId asks for a new account; any other value edits the account with that id.
AccountInput account(const QString& name, const QString& group, const QString& editId = QString(), bool inTb = true)
{
    AccountInput a;
    a.name = name;
    a.groupName = group;
    a.editId = editId;
    a.inTrialBalance = inTb;
    return a;
}

// Packs the row as name|group id|trial balance flag|user id. A missing account gives an empty
// string, and a doubled id would show as two parts joined by a semicolon.
QString accountRow(const QString& id)
{
    QSqlQuery q = runQuery(QStringLiteral("select AcctName, AcctGroupid, InTB, Userid from AccountMaster where Acctid = ?"), {id});
    QStringList rows;
    while (nextRow(q))
        rows << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                   q.value(3).toString());
    return rows.join(QLatin1Char(';'));
}

QString groupRow(int id)
{
    // The coalesce makes a null type show as "-", which would otherwise look the same as an empty
    // one.
    QSqlQuery q = runQuery(QStringLiteral("select AcctGroupName, GroupUnder, GroupLedger, coalesce(GroupType, '-'), "
                                          "displayOrder from AccountGroup where AcctGroupid = ?"),
                           {id});
    return nextRow(q) ? QStringLiteral("%1|%2|%3|%4|%5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                            q.value(3).toString(), q.value(4).toString())
                      : QString();
}

class AccountMasterTest : public AccountsFixture {};

} // namespace

TEST_F(AccountMasterTest, NewAccountsTakeTheCounterAndRefuseDuplicates)
{
    // The stored counter is the last id used: it stands at 106, so the preview is 107.
    EXPECT_EQ(nextAccountIdPreview(), QStringLiteral("107"));
    const struct {
        AccountInput in;
        const char* refusal;
    } refused[] = {
        {account(QString(), QStringLiteral("FEES INCOME")), "Please Enter Account Name"},
        {account(QStringLiteral("RENT"), QStringLiteral("FEES INCOME")), "This Account Name is Already Enter"},
        {account(QStringLiteral("rent  "), QStringLiteral("FEES INCOME")), "This Account Name is Already Enter"},
        {account(QStringLiteral("Hall Hire"), QStringLiteral("No Such Group")), "Invalid Account Group"},
        {account(QStringLiteral("Hall Hire"), QString()), "Invalid Account Group"},
    };
    // The name is streamed so that a failure tells which case of the table it was. The "rent" case
    // shows that letter case and trailing blanks do not make a name different.
    for (const auto& c : refused)
        EXPECT_EQ(refusalOf([&] { saveAccount(c.in); }), QString::fromLatin1(c.refusal)) << qPrintable(c.in.name);
    // None of the refused saves may use up an id.
    EXPECT_EQ(setting(QStringLiteral("Accountid")), QStringLiteral("106"));

    // The group is found in spite of its case and trailing blank, while the account's own name is
    // stored with its blank, as the row below shows.
    EXPECT_EQ(saveAccount(account(QStringLiteral("Hall Hire "), QStringLiteral("fees income "), QString(), false)),
              QStringLiteral("107"));
    EXPECT_EQ(accountRow(QStringLiteral("107")), QStringLiteral("Hall Hire |5|N|7"));

    // an account already holding the next id
    exec(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values ('108', 'Stray', 5)"));
    // The counter stands at 107, so the next id is 108, which the stray row already holds. The
    // save is refused, and the counter must still be 107 afterwards.
    EXPECT_EQ(refusalOf([&] { saveAccount(account(QStringLiteral("Gym"), QStringLiteral("FEES INCOME"))); }),
              QStringLiteral("This Account id is Already Enter"));
    EXPECT_EQ(setting(QStringLiteral("Accountid")), QStringLiteral("107"));
}

TEST_F(AccountMasterTest, EditKeepsIdAndChecksTheNameAgainstOthersOnly)
{
    // Account 103 may not take a name that another account holds, again regardless of case.
    EXPECT_EQ(refusalOf([&] { saveAccount(account(QStringLiteral("tuition fees"), QStringLiteral("MISC EXPENSES"),
                                                  QStringLiteral("103"))); }),
              QStringLiteral("This Account Name is Already Enter"));
    // its own name in another case is no duplicate; the flag saved is the one given
    EXPECT_EQ(saveAccount(account(QStringLiteral("RENT"), QStringLiteral("MISC EXPENSES"), QStringLiteral("103"), false)),
              QStringLiteral("103"));
    EXPECT_EQ(accountRow(QStringLiteral("103")), QStringLiteral("RENT|20|N|7"));
    // Ids are text and need not be numbers: this edit goes by the id CASH.
    EXPECT_EQ(saveAccount(account(QStringLiteral("CASH ON HAND A/C"), QStringLiteral("CASH IN HAND"), QStringLiteral("CASH"))),
              QStringLiteral("CASH"));
    EXPECT_EQ(accountRow(QStringLiteral("CASH")), QStringLiteral("CASH ON HAND A/C|1|Y|7"));
    // Edits keep their id and so leave the counter where it was.
    EXPECT_EQ(setting(QStringLiteral("Accountid")), QStringLiteral("106"));
    // An edit of an id that does not exist is refused and does not turn into an insert.
    EXPECT_EQ(refusalOf([&] { saveAccount(account(QStringLiteral("Gone"), QStringLiteral("CASH IN HAND"), QStringLiteral("777"))); }),
              QStringLiteral("Please Select Valid Account"));
}

TEST_F(AccountMasterTest, AnIdDrawnMeanwhileByTheProcedureMovesTheNewAccountOn)
{
    QString id;
    const QString other = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            // Draws its id from the same counter on the other connection, here 107. User 1 marks
            // its row, while the service writes user 7.
            execQuery(db, QStringLiteral("select sp_InsertAccountMaster(p_accountname => 'Bus 4', p_fromtype => 'FM', "
                                         "p_userid => 1, p_intb => 'Y')"));
        },
        [&] { id = saveAccount(account(QStringLiteral("Canteen"), QStringLiteral("FEES INCOME"))); });
    EXPECT_EQ(other, QString());
    // The other side has taken 107, so the save must move on to 108 and neither fail nor overwrite
    // that row.
    EXPECT_EQ(id, QStringLiteral("108"));
    EXPECT_EQ(accountRow(QStringLiteral("107")), QStringLiteral("Bus 4|5|Y|1"));
    EXPECT_EQ(accountRow(QStringLiteral("108")), QStringLiteral("Canteen|5|Y|7"));
}

TEST_F(AccountMasterTest, GroupsTakeTheNextIdAndKeepTheirTypeOnEdit)
{
    // An editId of 0 stands for a new group; the edits below pass 25 or 26.
    const auto group = [](const QString& name, const QString& under, const QString& ledger, const QString& type,
                          const QString& order, int editId = 0) {
        GroupInput g;
        g.name = name;
        g.underName = under;
        g.ledger = ledger;
        g.type = type;
        g.displayOrder = order;
        g.editId = editId;
        return g;
    };
    EXPECT_EQ(refusalOf([&] { saveGroup(group(QString(), QString(), QStringLiteral("B"), QString(), QString())); }),
              QStringLiteral("Enter Account Group Name"));
    EXPECT_EQ(refusalOf([&] { saveGroup(group(QStringLiteral("Grants"), QString(), QString(), QString(), QString())); }),
              QStringLiteral("Please Select Group Ledger"));
    EXPECT_EQ(refusalOf([&] {
                  // 2147483648 is one more than the largest 32-bit signed integer, so the order is
                  // refused and not wrapped.
                  saveGroup(group(QStringLiteral("Grants"), QString(), QStringLiteral("T"), QString(), QStringLiteral("2147483648")));
              }),
              QStringLiteral("Invalid Display Order"));

    EXPECT_EQ(saveGroup(group(QStringLiteral("Grants"), QString(), QStringLiteral("T"), QStringLiteral("I"), QString())), 25);
    // Without a parent the group is stored under its own id, 25 under 25, which is how a top-level
    // group looks. The empty display order becomes 0.
    EXPECT_EQ(groupRow(25), QStringLiteral("Grants|25|T|I|0"));
    // The parent "grants " is matched without regard to case or trailing blank and gives 25. From
    // the order "30x" the leading digits are kept, so 30 is stored.
    EXPECT_EQ(saveGroup(group(QStringLiteral("State Grants"), QStringLiteral("grants "), QStringLiteral("T"),
                              QStringLiteral("I"), QStringLiteral("30x"))),
              26);
    EXPECT_EQ(groupRow(26), QStringLiteral("State Grants|25|T|I|30"));

    // an edit without a picked type keeps it; naming itself as parent keeps it top-level
    EXPECT_EQ(saveGroup(group(QStringLiteral("Grants Received"), QStringLiteral("GRANTS"), QStringLiteral("P"), QString(),
                              QStringLiteral("40"), 25)),
              25);
    EXPECT_EQ(groupRow(25), QStringLiteral("Grants Received|25|P|I|40"));
    // Here a type is picked, so E replaces the stored I; the parent is found under its new name
    // and is still 25.
    EXPECT_EQ(saveGroup(group(QStringLiteral("State Grants"), QStringLiteral("Grants Received"), QStringLiteral("P"),
                              QStringLiteral("E"), QStringLiteral("30"), 26)),
              26);
    EXPECT_EQ(groupRow(26), QStringLiteral("State Grants|25|P|E|30"));

    // The first two turn the words into one-letter codes; ledgerWords goes the other way and takes
    // a small letter as well.
    EXPECT_EQ(ledgerCode(QStringLiteral("PROFIT & LOSS")), QStringLiteral("P"));
    EXPECT_EQ(typeCode(QStringLiteral("LIABLITIES")), QStringLiteral("L"));
    EXPECT_EQ(ledgerWords(QStringLiteral("b")), QStringLiteral("BALANCE SHEET"));
}
