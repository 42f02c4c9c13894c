/*
 * Checks what QueueSms writes to the SendDetail table of a separate SMS database: template
 * messages with their placeholders filled, free text, and the input that leaves no row. The
 * fixture puts one active and one inactive template in the school database; a test then calls
 * QueueSms and reads the queue back through gSmsConn(). Success is judged by the rows alone, and
 * some tests also require that no message was shown to the user. The later tests change the global
 * SMS settings, the open flag and the database prefix.
 */
#include "db/Connection.h"
#include "core/Globals.h"
#include "ui/Messages.h"
#include "db/SmsQueue.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

using namespace vx;

namespace {

// userid stays a QVariant so that a NULL can be told from an empty text.
struct QueueRow {
    QString mobile, text, date, time;
    QVariant userid;
};

// A school database plus a throw-away SMS database (<prefix>SMS) with its queue table.
class SmsQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message service is shared by the whole process, so messages of an earlier test would
        // otherwise still be listed.
        MessageService::instance().reset();
        m_sms = std::make_unique<test::SmsDatabase>();
        addTemplate(QStringLiteral("T_ACTIVE"), QStringLiteral("Y"), QStringLiteral("ABC"),
                    QStringLiteral("Hi [AMOUNT]"));
        addTemplate(QStringLiteral("T_OFF"), QStringLiteral("N"), QStringLiteral("ABC"), QStringLiteral("Hi"));
    }

    void TearDown() override
    {
        m_sms.reset();
    }

    // Deletes first, so one id can be given a new text for each case. The body is stored in
    // PresetWord and the heading in SMSHead, which is why the two are bound in the reverse of the
    // parameter order.
    void addTemplate(const QString& id, const QString& active, const QString& head, const QString& body)
    {
        execQuery(gConn(), QStringLiteral("delete from SmsDetail where SMSDetailid = ?"), {id});
        execQuery(gConn(), QStringLiteral("insert into SmsDetail (SMSDetailid, SMSDetailName, Active, PresetWord, "
                                          "SMSHead, userid) values (?, ?, ?, ?, ?, 999)"),
                  {id, id, active, body, head});
    }

    // Ordered by id, so that queued[0] is the row of the first call.
    QList<QueueRow> rows()
    {
        QList<QueueRow> list;
        QSqlQuery q = execQuery(gSmsConn(), QStringLiteral("select MobileNo, MsgDet, SmsDate, SmsTime, userid "
                                                           "from SendDetail order by id"));
        while (q.next())
            list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4)});
        return list;
    }

    void clearQueue() { execQuery(gSmsConn(), QStringLiteral("delete from SendDetail")); }

    test::TestDatabase m_school;
    std::unique_ptr<test::SmsDatabase> m_sms;
};

const QString kMobile = QStringLiteral("9876543210");

} // namespace

TEST_F(SmsQueueTest, TemplateMessagesAreHeadingThenBodyInCapitals)
{
    // The heading keeps its case and is followed by a line break even when empty. Placeholders are
    // found in any case, and the body is put in capitals, except for the exam: "[EXAM] result for
    // [STUDENTNAME]" with ravi and Term 1 gives "Term 1 RESULT FOR RAVI". An unknown placeholder
    // such as [Other] stays, in capitals.
    struct Case {
        const char* head;
        const char* body;
        const char* name;
        const char* cls;
        const char* amount;
        const char* exam;
        const char* text;
    } cases[] = {
        {"ABC", "dear [studentname] of [Class]", "Asha", "v", "", "", "ABC\r\nDEAR ASHA OF V"},
        {"ABC", "[EXAM] result for [STUDENTNAME]", "ravi", "", "", "Term 1", "ABC\r\nTerm 1 RESULT FOR RAVI"},
        {"ABC", "Hi [AMOUNT]", "", "", "100.00", "", "ABC\r\nHI 100.00"},
        {"", "Hi [AMOUNT]", "", "", "5", "", "\r\nHI 5"},
        {"Sch", "Dear [STUDENTNAME] [Other]", "D'Souza", "", "", "", "Sch\r\nDEAR D'SOUZA [OTHER]"},
    };
    for (const Case& c : cases) {
        clearQueue();
        addTemplate(QStringLiteral("T_CASE"), QStringLiteral("Y"), QString::fromUtf8(c.head), QString::fromUtf8(c.body));
        // By position: mobile, template id, name, class, then the amount sixth, the free text
        // seventh and the exam tenth.
        QueueSms(kMobile, QStringLiteral("T_CASE"), QString::fromUtf8(c.name), QString::fromUtf8(c.cls), QString(),
                 QString::fromUtf8(c.amount), QString(), QString(), QString(), QString::fromUtf8(c.exam));
        const QList<QueueRow> queued = rows();
        ASSERT_EQ(queued.size(), 1) << c.body;
        EXPECT_EQ(queued[0].mobile, kMobile);
        EXPECT_EQ(queued[0].text, QString::fromUtf8(c.text)) << c.body;
        EXPECT_EQ(queued[0].date, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(queued[0].time).hasMatch())
            << queued[0].time.toStdString();
        // Without a configured SMS server the column is NULL.
        EXPECT_TRUE(queued[0].userid.isNull());
    }
}

TEST_F(SmsQueueTest, FreeTextIsStoredUnchangedWithoutSeconds)
{
    // An empty template id selects the free text. Neither the name nor the [CLASS] placeholder has
    // an effect then, and the time is stored as hours and minutes only.
    QueueSms(kMobile, QString(), QStringLiteral("ignored"), QString(), QString(), QString(),
             QStringLiteral("Holiday tomorrow, [CLASS] o'clock"), QString(), QString(), QString());
    const QList<QueueRow> queued = rows();
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued[0].text, QStringLiteral("Holiday tomorrow, [CLASS] o'clock"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(queued[0].time).hasMatch())
        << queued[0].time.toStdString();
}

TEST_F(SmsQueueTest, NothingIsQueuedForWrongMobileInactiveTemplateOrEmptyText)
{
    const QString text = QStringLiteral("Hello");
    // Nine digits, eleven digits, ten digits behind a blank, and no number: the length must be
    // exactly ten and blanks are not trimmed. Both the template and the free text way are tried.
    for (const QString& mobile : {QStringLiteral("987654321"), QStringLiteral("98765432101"),
                                  QStringLiteral(" 9876543210"), QString()}) {
        QueueSms(mobile, QStringLiteral("T_ACTIVE"), {}, {}, {}, QStringLiteral("1"), {}, {}, {}, {});
        QueueSms(mobile, QString(), {}, {}, {}, {}, text, {}, {}, {});
    }
    QueueSms(kMobile, QStringLiteral("T_OFF"), {}, {}, {}, {}, {}, {}, {}, {});
    QueueSms(kMobile, QStringLiteral("NO_SUCH_TEMPLATE"), {}, {}, {}, {}, {}, {}, {}, {});
    QueueSms(kMobile, QString(), {}, {}, {}, {}, QString(), {}, {}, {});
    EXPECT_TRUE(rows().isEmpty());
    // the mobile number is not checked for digits
    QueueSms(QStringLiteral("ABCDEFGHIJ"), QString(), {}, {}, {}, {}, text, {}, {}, {});
    EXPECT_EQ(rows().size(), 1);
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
}

TEST_F(SmsQueueTest, ConfiguredSmsServerPutsTheAccountIdInEveryRow)
{
    // With a server set, the account id goes into userid for template and free text alike.
    gSmsServer = QStringLiteral("sms.example");
    gSmsAccountId = QStringLiteral("ACC7");
    QueueSms(kMobile, QStringLiteral("T_ACTIVE"), {}, {}, {}, QStringLiteral("1"), {}, {}, {}, {});
    QueueSms(kMobile, QString(), {}, {}, {}, {}, QStringLiteral("Free"), {}, {}, {});
    const QList<QueueRow> queued = rows();
    ASSERT_EQ(queued.size(), 2);
    EXPECT_EQ(queued[0].userid.toString(), QStringLiteral("ACC7"));
    EXPECT_EQ(queued[1].userid.toString(), QStringLiteral("ACC7"));
}

TEST_F(SmsQueueTest, SmsOffQueuesNothing)
{
    // Only the flag changes; the connection itself stays usable, so the queue can be read
    // afterwards.
    gSmsConnOpen = false;
    QueueSms(kMobile, QStringLiteral("T_ACTIVE"), {}, {}, {}, QStringLiteral("1"), {}, {}, {}, {});
    QueueSms(kMobile, QString(), {}, {}, {}, {}, QStringLiteral("Free"), {}, {}, {});
    gSmsConnOpen = true;
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(SmsQueueTest, MissingSmsDatabaseTurnsSmsOffWithoutEndingTheProgram)
{
    const QString prefix = gDbPrefix;
    // No SMS database exists under this new prefix, so opening it has to fail.
    gDbPrefix = test::uniqueName(QStringLiteral("vxnosms"));
    gSmsDbPassword = QStringLiteral("s3cret-sms");
    // Starts as true, so that a false below can only come from the call.
    bool opened = true;
    EXPECT_NO_THROW(opened = OpenSmsConnection());
    EXPECT_FALSE(opened);
    EXPECT_FALSE(gSmsConnOpen);
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
    EXPECT_NO_THROW(QueueSms(kMobile, QString(), {}, {}, {}, {}, QStringLiteral("Free"), {}, {}, {}));
    // These are globals, which later tests in the same process would otherwise inherit.
    gSmsDbPassword.clear();
    gDbPrefix = prefix;
}
