// The SMS templates window against a fresh school database and a throw-away SMS database.
#include "ShellTestSupport.h"

#include "ui/Grid.h"
#include "db/SmsQueue.h"
#include "shell/frmSMSDetail.h"

#include <QLineEdit>

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

namespace {

// Edits two stored message templates through the window and compares SmsDetail with what was there
// before. A template goes from put into the grid, through rowOf and edit into the text boxes, and
// by cmdSave_Click back to the table, where stored() reads it as a Template. Saving changes an
// existing row and does not add one, so much of the checking is that refused saves leave both rows
// alone. One test follows a saved text further into a queued message; it needs openSms first, as
// the queue lives in a second database.
struct Template {
    QString head, body, name, active;
};

class SmsTemplatesTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Leaves exactly the two rows added below, which the grid's row count and the count(*)
        // checks rely on.
        runQuery(QStringLiteral("delete from SmsDetail"));
        put(QStringLiteral("PAIDDET"), QStringLiteral("SCHOOL"), QStringLiteral("Dear [STUDENTNAME], paid [AMOUNT]"));
        put(QStringLiteral("MARKDET"), QStringLiteral("SCHOOL"), QStringLiteral("[EXAM] marks"));
    }
    void TearDown() override
    {
        // The SMS database goes before the base class drops the school database and resets the
        // program state. In tests that never opened it the pointer is null and this does nothing.
        m_sms.reset();
        ShellTest::TearDown();
    }

    // The name is derived from the id and the timestamp is fixed, so a test can tell whether a
    // save touched columns the window does not edit.
    static void put(const QString& id, const QString& head, const QString& body)
    {
        runQuery(QStringLiteral("insert into SmsDetail (SMSDetailid, SMSDetailName, Active, PresetWord, SMSHead, userid, "
                                "LastUpdated) values (?, ?, 'Y', ?, ?, 999, timestamp '2024-01-02 03:04:05')"),
                 {id, id + QStringLiteral(" name"), body, head});
    }
    // A missing row gives a Template of null strings, which fails a comparison with any non-empty
    // text.
    static Template stored(const QString& id)
    {
        QSqlQuery q = runQuery(QStringLiteral("select SMSHead, PresetWord, SMSDetailName, Active from SmsDetail "
                                              "where SMSDetailid = ?"),
                               {id});
        if (!q.next())
            return {};
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    }
    // The id is in column 0 here, below the title row. The -1 for an unlisted id is caught by the
    // ASSERT_GT in edit.
    static int rowOf(frmSMSDetail& w, const QString& id)
    {
        for (int r = 1; r < w.msfView->rows(); ++r)
            if (w.msfView->textMatrix(r, 0) == id)
                return r;
        return -1;
    }
    // The current row must be set before the click, since the handler reads its template from
    // there.
    static void edit(frmSMSDetail& w, const QString& id)
    {
        const int r = rowOf(w, id);
        ASSERT_GT(r, 0) << qPrintable(id);
        w.msfView->setRow(r);
        w.cmdEdit_Click();
    }

    // An SMS database of its own with the queue table, as the main program opens it.
    void openSms() { m_sms = std::make_unique<test::SmsDatabase>(); }

    // Owned by the fixture and null until a test calls openSms.
    std::unique_ptr<test::SmsDatabase> m_sms;
};

} // namespace

TEST_F(SmsTemplatesTest, ListsTemplatesAndEditCopiesARowWithTheIdLocked)
{
    frmSMSDetail w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("SMS Message Setting"));
    EXPECT_FALSE(w.txtSmsDetailid->isEnabled());
    EXPECT_EQ(w.txtHeading->maxLength(), 20);
    EXPECT_EQ(w.txtPresetWord->maxLength(), 500);
    // One title row, two templates and an empty last row.
    ASSERT_EQ(w.msfView->rows(), 4);
    EXPECT_EQ(w.msfView->textMatrix(0, 0), QStringLiteral("smsDetailid"));
    EXPECT_EQ(w.msfView->textMatrix(0, 1), QStringLiteral("SMSHead"));
    EXPECT_EQ(w.msfView->textMatrix(0, 2), QStringLiteral("Presetword"));

    edit(w, QStringLiteral("MARKDET"));
    EXPECT_EQ(w.txtSmsDetailid->text(), QStringLiteral("MARKDET"));
    EXPECT_EQ(w.txtHeading->text(), QStringLiteral("SCHOOL"));
    EXPECT_EQ(w.txtPresetWord->text(), QStringLiteral("[EXAM] marks"));
    EXPECT_FALSE(w.txtSmsDetailid->isEnabled());

    // Cancel must empty all three boxes, including the locked id.
    w.cmdCancel_Click();
    EXPECT_TRUE(w.txtSmsDetailid->text().isEmpty());
    EXPECT_TRUE(w.txtHeading->text().isEmpty());
    EXPECT_TRUE(w.txtPresetWord->text().isEmpty());
}

TEST_F(SmsTemplatesTest, SavedHeadingAndBodyAreListedAndUsedByTheNextQueuedMessage)
{
    // QueueSms further down writes through gSmsConn, so this database has to be open by then.
    openSms();
    frmSMSDetail w;
    edit(w, QStringLiteral("PAIDDET"));
    // case and apostrophes as typed; capitals only when a message is built
    w.txtHeading->setText(QStringLiteral("St Mary's"));
    w.txtPresetWord->setText(QStringLiteral("Fees of [studentname] received: [AMOUNT]. Don't reply"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Update Successfully"));
    EXPECT_TRUE(w.txtSmsDetailid->text().isEmpty());

    // Name and Active have no part in the edit, so the update must leave them as put wrote them.
    const Template t = stored(QStringLiteral("PAIDDET"));
    EXPECT_EQ(t.head, QStringLiteral("St Mary's"));
    EXPECT_EQ(t.body, QStringLiteral("Fees of [studentname] received: [AMOUNT]. Don't reply"));
    EXPECT_EQ(t.name, QStringLiteral("PAIDDET name"));
    EXPECT_EQ(t.active, QStringLiteral("Y"));
    // Still the fixed time from put: saving a template does not move LastUpdated.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select LastUpdated from SmsDetail where SMSDetailid = 'PAIDDET'"))
                  .toDateTime(),
              QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    // the other template is untouched
    EXPECT_EQ(stored(QStringLiteral("MARKDET")).body, QStringLiteral("[EXAM] marks"));

    // The save refreshed the list by itself; the test does not call ViewGrid.
    const int r = rowOf(w, QStringLiteral("PAIDDET"));
    ASSERT_GT(r, 0);
    EXPECT_EQ(w.msfView->textMatrix(r, 1), QStringLiteral("St Mary's"));
    EXPECT_EQ(w.msfView->textMatrix(r, 2), QStringLiteral("Fees of [studentname] received: [AMOUNT]. Don't reply"));

    // The template id is given in lower case and still finds PAIDDET. "Asha" fills the student
    // name and "1500" the amount.
    QueueSms(QStringLiteral("9876543210"), QStringLiteral("paiddet"), QStringLiteral("Asha"), {}, {},
             QStringLiteral("1500"), {}, {}, {}, {});
    QSqlQuery q = execQuery(gSmsConn(), QStringLiteral("select MobileNo, MsgDet from SendDetail"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("9876543210"));
    // The heading stays as typed and is followed by a line break, while the body is put in
    // capitals together with the inserted name. The lower-case [studentname] in the template was
    // replaced too, so placeholders match in either case.
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("St Mary's\r\nFEES OF ASHA RECEIVED: 1500. DON'T REPLY"));
    EXPECT_FALSE(q.next());
}

TEST_F(SmsTemplatesTest, OverLongHeadingIsRefusedAndNothingChanges)
{
    frmSMSDetail w;
    edit(w, QStringLiteral("PAIDDET"));
    const QString longHead = QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"); // 21
    w.txtHeading->setText(longHead);
    // The box keeps the first 20 of the 21 characters, dropping the U.
    EXPECT_EQ(w.txtHeading->text(), longHead.left(20));

    // past the box's own limit the server still refuses it
    w.txtHeading->setMaxLength(100);
    // Set again because the first call had already cut the text; raising the limit does not bring
    // the lost character back.
    w.txtHeading->setText(longHead);
    w.txtPresetWord->setText(QStringLiteral("New body"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_FALSE(shown().contains(QStringLiteral("Update Successfully")));
    EXPECT_FALSE(MessageService::instance().lastShown().isEmpty());
    EXPECT_FALSE(gInTrans);
    // The refused text stays in the boxes so the user can correct it.
    EXPECT_EQ(w.txtHeading->text(), longHead);
    EXPECT_EQ(w.txtPresetWord->text(), QStringLiteral("New body"));
    // rolled back (these reads would fail on an aborted transaction); the body is unchanged too
    const Template t = stored(QStringLiteral("PAIDDET"));
    EXPECT_EQ(t.head, QStringLiteral("SCHOOL"));
    EXPECT_EQ(t.body, QStringLiteral("Dear [STUDENTNAME], paid [AMOUNT]"));

    // No new edit call: the window still holds PAIDDET after the failure, and 20 characters fit,
    // so the same edit can now be saved.
    w.txtHeading->setText(longHead.left(20));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(stored(QStringLiteral("PAIDDET")).head, longHead.left(20));
}

TEST_F(SmsTemplatesTest, SaveWithoutATemplateRowSaysSoAndChangesNothing)
{
    // The ways a window can come to a save with no template row behind it.
    enum class Start { EmptyRow, Nothing, TypedId, Removed };
    struct Case {
        const char* what;
        Start start;
    } cases[] = {
        {"edit on the empty last row", Start::EmptyRow},
        {"after a template, edit on the empty last row", Start::EmptyRow},
        {"nothing chosen", Start::Nothing},
        {"an id typed into the box is only shown", Start::TypedId},
        {"template removed meanwhile", Start::Removed},
    };
    // Tells the two EmptyRow cases apart. Only the second loads PAIDDET before the empty row, so
    // an id left over from that edit would make the save overwrite PAIDDET.
    bool first = true;
    for (const Case& c : cases) {
        MessageService::instance().reset();
        // A new window for each case, so no chosen template carries over from the case before.
        frmSMSDetail w;
        switch (c.start) {
        case Start::EmptyRow:
            if (!first)
                edit(w, QStringLiteral("PAIDDET"));
            w.msfView->setRow(w.msfView->rows() - 1);
            w.cmdEdit_Click();
            break;
        case Start::Nothing: break;
        // Code can set the text of a disabled box. The id is a real one, so a save that went by
        // the box would find a row and change it.
        case Start::TypedId: w.txtSmsDetailid->setText(QStringLiteral("PAIDDET")); break;
        case Start::Removed:
            // The window filled its grid before this insert, so ViewGrid must run again or edit
            // would not find the row. Deleting it after the edit leaves the window holding an id
            // that is gone.
            runQuery(QStringLiteral("insert into SmsDetail (SMSDetailid, SMSHead, PresetWord) values ('GONE', 'SCHOOL', 'Z')"));
            w.ViewGrid();
            edit(w, QStringLiteral("GONE"));
            runQuery(QStringLiteral("delete from SmsDetail where SMSDetailid = 'GONE'"));
            break;
        }
        first = false;
        w.txtHeading->setText(QStringLiteral("X"));
        w.txtPresetWord->setText(QStringLiteral("Y"));
        EXPECT_FALSE(w.cmdSave_Click()) << c.what;
        EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("No such template; nothing was saved"))
            << c.what;
        EXPECT_FALSE(shown().contains(QStringLiteral("Update Successfully"))) << c.what;
        // Both templates still have their old heading; a save that got through would have put X in
        // one of them and left 1.
        EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from SmsDetail where SMSHead = 'SCHOOL'")).toInt(),
                  2)
            << c.what;
        // The total shows that the save did not fall back to inserting a new row either.
        EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from SmsDetail")).toInt(), 2) << c.what;
    }
}

TEST_F(SmsTemplatesTest, OpensByName)
{
    // The registry is empty after SetUp, so opening by name depends on this call.
    registerShellWindows();
    MessageService::instance().queueDialog([](QDialog* frame) {
        // The window sits inside the dialog that frames it and is looked up by type and object
        // name.
        auto* w = frame->findChild<frmSMSDetail*>(QStringLiteral("frmSMSDetail"));
        if (!w)
            return static_cast<int>(QDialog::Rejected);
        w->cmdExit_Click();
        return static_cast<int>(QDialog::Accepted);
    });
    // The handler gives Accepted only when it found the window, and the check after this rules out
    // the message for a window that cannot be opened.
    EXPECT_TRUE(runWindowModal(QStringLiteral("frmSMSDetail")));
    EXPECT_FALSE(shown().contains(kWindowNotAvailable));
}
