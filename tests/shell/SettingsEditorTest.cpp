// The settings editor: who sees and changes which rows, and the checks of the value box.
#include "ShellTestSupport.h"

#include "ui/Grid.h"
#include "shell/frmAccessControl.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

// Checks the settings editor from listing through editing to saving, reading the results back from
// the AccessControl table. SetUp gives the Permission mark to exactly two rows, one of them a
// secret, and takes it from all others. The tests then sign in as an ordinary user or as the
// administrator and compare what each may see and change. Tab 1 holds the list; Edit loads the
// chosen row into the boxes, and Save writes it and tells by its result whether it did.
class SettingsEditorTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        setSetting(QStringLiteral("ZOpenKey"), QStringLiteral("open"));
        setSetting(QStringLiteral("ZClosedKey"), QStringLiteral("closed"));
        setSetting(QStringLiteral("CLOUDSMSPWD"), QStringLiteral("hunter2"));
        // Order matters: first every row loses the mark, then two get it back. An ordinary user's
        // list therefore has exactly two keys.
        runQuery(QStringLiteral("update AccessControl set Permission = 'N'"));
        runQuery(QStringLiteral("update AccessControl set Permission = 'Y' where Accessid in ('ZOpenKey', 'CLOUDSMSPWD')"));
    }
    // Sets both the id and the signed-in flag, and may be called while an editor is open to change
    // the user under it.
    static void signInAs(const char* id)
    {
        gUserId = QString::fromLatin1(id);
        setUserAuthenticated(true);
    }
    static QStringList listedKeys(frmAccessControl& w)
    {
        QStringList keys;
        // Starts below the caption row and skips rows without a key, so the result holds real
        // settings only.
        for (int r = 1; r < w.fgView->rows(); ++r) {
            if (!w.fgView->textMatrix(r, 1).isEmpty())
                keys << w.fgView->textMatrix(r, 1);
        }
        return keys;
    }
    // Reads the table directly, so a check does not rely on what the window shows.
    static QString value(const char* key)
    {
        return queryValue(gConn(), QStringLiteral("select Value from AccessControl where Accessid = ?"), {QString::fromLatin1(key)})
            .toString();
    }
    // If the key is not listed the current row stays as it was, and a following Edit would act on
    // that row.
    static void selectKey(frmAccessControl& w, const QString& key)
    {
        for (int r = 1; r < w.fgView->rows(); ++r) {
            if (w.fgView->textMatrix(r, 1) == key)
                w.fgView->setRow(r);
        }
    }
};

TEST_F(SettingsEditorTest, AnOrdinaryUserListsOnlyPermittedRowsAndTheAdministratorAll)
{
    signInAs("2");
    {
        frmAccessControl w;
        w.sstCtrl->setCurrentIndex(1);
        const QStringList keys = listedKeys(w);
        EXPECT_TRUE(keys.contains(QStringLiteral("ZOpenKey")));
        EXPECT_FALSE(keys.contains(QStringLiteral("ZClosedKey")));
        EXPECT_FALSE(keys.contains(QStringLiteral("TranRefno")));
        // Exactly the two marked rows; one more would mean that a row without the mark slipped
        // through.
        EXPECT_EQ(keys.size(), 2);
    }
    signInAs("999");
    frmAccessControl w;
    w.sstCtrl->setCurrentIndex(1);
    const QStringList keys = listedKeys(w);
    EXPECT_TRUE(keys.contains(QStringLiteral("ZClosedKey")));
    EXPECT_TRUE(keys.contains(QStringLiteral("TranRefno")));
    // Compared with the table's own count, so the administrator's list may not drop any row.
    EXPECT_EQ(keys.size(), queryValue(gConn(), QStringLiteral("select count(*) from AccessControl")).toInt());
}

TEST_F(SettingsEditorTest, SecretValuesAreMasked)
{
    signInAs("999");
    frmAccessControl w;
    w.sstCtrl->setCurrentIndex(1);
    bool seen = false;
    for (int r = 1; r < w.fgView->rows(); ++r) {
        // Checked on every row, so the plain value may not turn up under another key either.
        EXPECT_NE(w.fgView->textMatrix(r, 4), QStringLiteral("hunter2"));
        // The cell must hold something in place of the value. If the row were missing, seen would
        // stay false and the test would fail.
        if (w.fgView->textMatrix(r, 1) == QLatin1String("CLOUDSMSPWD"))
            seen = !w.fgView->textMatrix(r, 4).isEmpty();
    }
    EXPECT_TRUE(seen);
    selectKey(w, QStringLiteral("CLOUDSMSPWD"));
    w.cmdEdit_Click();
    EXPECT_EQ(w.txtCID->text(), QStringLiteral("CLOUDSMSPWD"));
    // The row being edited hides its value as well: the box shows masking characters instead of
    // the text.
    EXPECT_EQ(w.txtCtext->echoMode(), QLineEdit::Password);
}

TEST_F(SettingsEditorTest, SecretSavesLeaveNoTraceInTheStatementLog)
{
    signInAs("999");
    setSetting(QStringLiteral("CLOUDSMSDBPWD"), QString());
    // Logging is switched on only now, so the statements of the saves below are what may reach the
    // log.
    gNetSave = true;
    frmAccessControl w;
    // the key as typed may differ in case from the stored one
    const std::pair<const char*, QString> saves[] = {
        {"CLOUDSMSPWD", QStringLiteral("pw-Sms-71")}, {"CLOUDSMSDBPWD", QStringLiteral("pw-Db-72")},
        {"cloudsmsdbpwd", QStringLiteral("pw-Db-73")}, {"ZOpenKey", QStringLiteral("plain-74")}};
    // The third save names the second key in small letters and must reach the same row, which is
    // why that row ends with the third value.
    for (const auto& [key, secret] : saves) {
        w.txtCID->setText(QString::fromLatin1(key));
        w.txtCtext->setText(secret);
        EXPECT_TRUE(w.cmdSave_Click()) << key;
    }
    gNetSave = false;
    EXPECT_EQ(value("CLOUDSMSDBPWD"), QStringLiteral("pw-Db-73"));
    // Joins all logged statements into one text, so a single search covers the whole log.
    const QString log = queryValue(gConn(), QStringLiteral("select string_agg(Qry::text, ' ') from TempNetAdminQry")).toString();
    for (const char* secret : {"pw-Sms-71", "pw-Db-72", "pw-Db-73"})
        EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << secret;
    // The counter-check: without it, an empty log would pass the search for secrets.
    EXPECT_TRUE(log.contains(QStringLiteral("plain-74"))); // the log was on
}

TEST_F(SettingsEditorTest, SavingChecksTheRowsPermissionAgain)
{
    signInAs("2");
    frmAccessControl w;
    // a typed key the user may not change
    for (const char* key : {"ZClosedKey", "TranRefno"}) {
        SCOPED_TRACE(key);
        const QString before = value(key);
        // Typed straight into the box without going through the list, so hiding the row there
        // cannot be the only barrier.
        w.txtCID->setText(QString::fromLatin1(key));
        w.txtCtext->setText(QStringLiteral("99"));
        EXPECT_FALSE(w.cmdSave_Click());
        EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Access Denied"));
        EXPECT_EQ(value(key), before);
    }
    // a permitted row opened from the list, name with an apostrophe
    w.sstCtrl->setCurrentIndex(1);
    selectKey(w, QStringLiteral("ZOpenKey"));
    w.cmdEdit_Click();
    // Edit switches the form to updating: the button changes its caption and the key is locked, so
    // the save goes to the row that was opened.
    EXPECT_EQ(w.cmdSave->text(), QStringLiteral("Update"));
    EXPECT_TRUE(w.txtCID->isReadOnly());
    // The apostrophe would end a string literal if the name were pasted into the statement
    // unescaped.
    w.txtCName->setText(QStringLiteral("O'Brien"));
    w.txtCtext->setText(QStringLiteral("shut"));
    EXPECT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Updated"));
    EXPECT_EQ(value("ZOpenKey"), QStringLiteral("shut"));
    // After a successful save the form is back in its first state and the list is in front.
    EXPECT_EQ(w.cmdSave->text(), QStringLiteral("Save"));
    EXPECT_EQ(w.sstCtrl->currentIndex(), 1);

    // a row whose permission was taken away after it was opened
    selectKey(w, QStringLiteral("ZOpenKey"));
    w.cmdEdit_Click();
    runQuery(QStringLiteral("update AccessControl set Permission = 'N' where Accessid = 'ZOpenKey'"));
    w.txtCtext->setText(QStringLiteral("again"));
    // The mark is read again at the moment of saving; the right the user had when opening the row
    // does not count.
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(value("ZOpenKey"), QStringLiteral("shut"));

    // the administrator changes any row; a key with no row is not reported as updated
    signInAs("999");
    w.txtCID->setReadOnly(false);
    w.txtCID->setText(QStringLiteral("ZClosedKey"));
    w.txtCtext->setText(QStringLiteral("opened"));
    // The window was opened by user 2, but the save follows whoever is signed in now.
    EXPECT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(value("ZClosedKey"), QStringLiteral("opened"));
    w.txtCID->setText(QStringLiteral("NoSuchKey"));
    // An update that finds no row counts as a failure, so the result is false.
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_NE(MessageService::instance().lastShown(), QStringLiteral("Updated"));

    // a key of two characters is not saved and nothing is said
    MessageService::instance().reset();
    w.txtCID->setText(QStringLiteral("ab"));
    w.txtCName->setText(QStringLiteral("x"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
    // Although nothing was saved, both boxes are cleared.
    EXPECT_TRUE(w.txtCID->text().isEmpty());
    EXPECT_TRUE(w.txtCName->text().isEmpty());
}

TEST_F(SettingsEditorTest, ValueBoxChecksFollowTheChosenType)
{
    struct Case {
        const char* type;
        const char* typed;
        const char* afterChange;
        const char* afterLeaving;
    };
    // Long drops a text that is not a number at once, but rounds a fraction only on leaving.
    // Halves go to the even neighbour: 12.5 becomes 12, 13.5 becomes 14 and -2.5 becomes -2. Float
    // keeps its fraction, and the Date and Text samples stay as typed.
    const Case cases[] = {
        {"Long", "12a", "", ""},         {"Long", "12.5", "12.5", "12"},  {"Long", "13.5", "13.5", "14"},
        {"Long", "7", "7", "7"},         {"Long", "-2.5", "-2.5", "-2"},  {"Float", "12a", "", ""},
        {"Float", "12.5", "12.5", "12.5"}, {"Date", "01-02-2026", "01-02-2026", "01-02-2026"},
        {"Text", "it's 12a", "it's 12a", "it's 12a"},
    };
    signInAs("999");
    frmAccessControl w;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.typed);
        // Chosen before the text is set, so the text is judged by its own type and not by that of
        // the case before.
        w.cmbCType->setCurrentText(QString::fromLatin1(c.type));
        w.txtCtext->setText(QString::fromUtf8(c.typed));
        w.txtCtext_Change();
        EXPECT_EQ(w.txtCtext->text(), QString::fromUtf8(c.afterChange));
        w.txtCtext_LostFocus();
        EXPECT_EQ(w.txtCtext->text(), QString::fromUtf8(c.afterLeaving));
    }
}

TEST_F(SettingsEditorTest, DownLeavesTheSearchBoxForTheListAndEscGoesBack)
{
    signInAs("999");
    frmAccessControl w;
    w.sstCtrl->setCurrentIndex(1);
    w.show();
    // Keyboard focus belongs to the active window, so the editor has to be shown and made active
    // before setFocus can take effect.
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    const auto press = [](Qt::Key k) {
        // The key goes to whichever widget has the focus, as a real key press would, so the second
        // press also depends on the first having moved it.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
        QApplication::processEvents();
    };
    w.txtSearch->setFocus();
    QApplication::processEvents();
    press(Qt::Key_Down);
    // The focus lies on the table view inside the grid, not on the grid object itself.
    EXPECT_EQ(QApplication::focusWidget(), w.fgView->view());
    press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w.txtSearch);
    // Escape in the list only steps back to the search box; it must not close the editor.
    EXPECT_TRUE(w.isVisible());
}

TEST_F(SettingsEditorTest, BoxesStopAtTheirColumnLengthSoTheRowSaves)
{
    signInAs("999");
    frmAccessControl w;
    w.sstCtrl->setCurrentIndex(1);
    selectKey(w, QStringLiteral("ZOpenKey"));
    w.cmdEdit_Click();
    const QString tooLong(300, QLatin1Char('x'));
    // setText cuts a text at the box's maximum length, so the 300 characters shrink before Save
    // sees them.
    w.txtCName->setText(tooLong);
    w.txtCtext->setText(tooLong);
    ASSERT_TRUE(w.cmdSave_Click()) << MessageService::instance().lastShown().toStdString();
    // The stored lengths must equal the column lengths exactly: a longer box would make the save
    // fail, and a shorter one would keep users from filling the column.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select length(AccessName) || '|' || length(Value) from AccessControl "
                                                 "where Accessid = 'ZOpenKey'")).toString(),
              QStringLiteral("%1|%2")
                  .arg(test::textColumnLength(QStringLiteral("AccessControl"), QStringLiteral("AccessName")))
                  .arg(test::textColumnLength(QStringLiteral("AccessControl"), QStringLiteral("Value"))));
    w.txtCID->setReadOnly(false);
    w.txtCID->setText(tooLong);
    EXPECT_EQ(w.txtCID->text().size(), test::textColumnLength(QStringLiteral("AccessControl"), QStringLiteral("Accessid")));
}
