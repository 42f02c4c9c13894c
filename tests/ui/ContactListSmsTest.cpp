// Free-text SMS to the listed rows: which rows qualify (keyed, flagged "Y", exactly 10
// characters in the recipient column), the refusals, the question, and a failing insert that
// stops the sending with the earlier rows kept.
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "support/TestDb.h"
#include "ui/ContactListSms.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QListWidget>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// One grid row as the tests describe it. An invalid key stands for a heading row, which must not
// be sent to.
struct ListedRow {
    QVariant key;
    QString contact1;
    QString contact2;
    QString flag;
};

// SNo, Contact No1, Contact No2, SendSMS
void fillContacts(Grid* g, const QList<ListedRow>& rows)
{
    g->setCols(4);
    // One row more than the data, since row 0 holds the captions. Entry i therefore lands in grid
    // row i + 1.
    g->setRows(int(rows.size()) + 1);
    const QStringList captions{"SNo", "Contact No1", "Contact No2", "SendSMS"};
    for (int c = 0; c < 4; ++c)
        g->setTextMatrix(0, c, captions[c]);
    for (int i = 0; i < rows.size(); ++i) {
        const int r = i + 1;
        g->setRowKey(r, rows[i].key);
        g->setTextMatrix(r, 0, QString::number(r));
        g->setTextMatrix(r, 1, rows[i].contact1);
        g->setTextMatrix(r, 2, rows[i].contact2);
        g->setTextMatrix(r, 3, rows[i].flag);
    }
}

// Gives each queued message as "number:text" in the order of insertion.
QStringList queuedNumbers()
{
    QStringList out;
    QSqlQuery q = execQuery(gSmsConn(), "select MobileNo || ':' || MsgDet from SendDetail order by id");
    while (q.next())
        out << q.value(0).toString();
    return out;
}

class ContactListSmsTest : public ::testing::Test {
protected:
    test::TestDatabase tdb;
    Grid grid;
    QListWidget fields;

    void SetUp() override
    {
        MessageService::instance().reset();
        // Questions are answered from the queue filled by queueAnswer.
        MessageService::instance().setScripted(true);
        // With contact 1 only keys 1001 and 1004 qualify, with contact 2 only 1001 and 1002. The
        // blank makes 11 characters and "+91" makes 13, and the lower case "y" doesn't count as a
        // flag.
        fillContacts(&grid, {
            {1001, "9000000001", "9100000001", "Y"},   // both numbers good
            {1002, "9000000002 ", "9100000002", "Y"},  // trailing blank in the first
            {1003, "+919000000003", "+919100000003", "Y"},
            {1004, "9000000004", "910000004", "Y"},     // nine characters in the second
            {1005, "9000000005", "9100000005", ""},     // unflagged
            {QVariant(), "9000000006", "9100000006", "Y"}, // a heading row repeating its value
            {1007, "9000000007", "9100000007", "y"},
        });
    }
};

// Both cases write into one table, so each expected list also holds the messages of the cases
// before it.
TEST_F(ContactListSmsTest, QueuesFlaggedKeyedRowsWithTenCharacters)
{
    test::SmsDatabase sms;
    struct Case {
        int recipient;
        QStringList queued;
    } cases[] = {
        {1, {"9000000001:Hello", "9000000004:Hello"}},
        {2, {"9000000001:Hello", "9000000004:Hello", "9100000001:Hello", "9100000002:Hello"}},
    };
    for (const Case& c : cases) {
        MessageService::instance().queueAnswer(QMessageBox::Yes);
        ContactListSms list(&grid, &fields);
        // Taken before sending: in the second case 2 messages are there already, so send must
        // return 4 - 2 = 2.
        const int before = int(queuedNumbers().size());
        EXPECT_EQ(list.send("Hello", c.recipient, 3), int(c.queued.size()) - before) << c.recipient;
        // Sorted, so that the order of sending isn't part of this check.
        QStringList got = queuedNumbers();
        got.sort();
        EXPECT_EQ(got, c.queued) << c.recipient;
    }
    EXPECT_EQ(MessageService::instance().shown(), (QStringList{"Send Sms?", "Send Sms?"}));
}

TEST_F(ContactListSmsTest, RefusalsQuestionAndSmsOff)
{
    // SMS connection closed: nothing to queue, no error
    {
        // The last argument switches the question off, so no answer needs to be queued.
        ContactListSms quiet(&grid, &fields, false);
        EXPECT_EQ(quiet.send("Hello", 1, 3), 0);
    }
    test::SmsDatabase sms;
    ContactListSms list(&grid, &fields);
    // A missing recipient or flag column (-1) is refused before the question, which is why no
    // answer is queued for these two calls.
    EXPECT_EQ(list.send("Hello", -1, 3), 0);
    EXPECT_EQ(list.send("Hello", 2, -1), 0);
    MessageService::instance().queueAnswer(QMessageBox::No);
    EXPECT_EQ(list.send("Hello", 2, 3), 0);
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    // An empty text is only noticed after the question: it is asked, answered with Yes, and still
    // nothing is queued.
    EXPECT_EQ(list.send("", 2, 3), 0);
    EXPECT_EQ(MessageService::instance().shown(),
              (QStringList{"Please Select Contact No1 or Contact No2", "Please Select Send SMS Option", "Send Sms?",
                           "Send Sms?"}));
    EXPECT_TRUE(queuedNumbers().isEmpty());
    // without the question the staff list sends at once
    ContactListSms staff(&grid, &fields, false);
    EXPECT_EQ(staff.send("Hi", 1, 3), 2);
}

TEST_F(ContactListSmsTest, FailingInsertStopsAndKeepsEarlierRows)
{
    test::SmsDatabase sms;
    // Lets the database itself refuse the second row, while the first and third would pass.
    execQuery(gSmsConn(), "alter table SendDetail add constraint no_four check (MobileNo <> '9000000004')");
    fillContacts(&grid, {{1, "9000000001", "", "Y"}, {2, "9000000004", "", "Y"}, {3, "9000000003", "", "Y"}});
    ContactListSms list(&grid, &fields, false);
    // The result counts the rows stored before the failure. The third row is good but is never
    // tried.
    EXPECT_EQ(list.send("Hello", 1, 3), 1);
    EXPECT_EQ(queuedNumbers(), QStringList{"9000000001:Hello"});
    ASSERT_EQ(MessageService::instance().shown().size(), 1);
    EXPECT_TRUE(MessageService::instance().lastShown().contains("no_four"));
}

TEST_F(ContactListSmsTest, SpaceTogglesTheLastCellOfTheRow)
{
    ContactListSms list(&grid, &fields);
    // toggleFlag works on the current row, so the row has to be chosen first.
    grid.setRow(1);
    list.toggleFlag();
    EXPECT_EQ(grid.textMatrix(1, 3), "");
    list.toggleFlag();
    EXPECT_EQ(grid.textMatrix(1, 3), "Y");
    // This row holds a lower case "y". It isn't taken as set, so the first toggle makes it "Y"
    // instead of clearing it.
    grid.setRow(7);
    list.toggleFlag();
    EXPECT_EQ(grid.textMatrix(7, 3), "Y");
}

} // namespace
