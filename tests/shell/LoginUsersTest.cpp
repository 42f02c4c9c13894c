// Log-in, the user save and the users window.
#include "ShellTestSupport.h"

#include "db/LookupQueries.h"
#include "ui/Grid.h"
#include "shell/UserService.h"
#include "shell/frmUserMaster.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include "db/Connection.h"
#include "school/SessionContext.h"

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

// Fixture for signing in and for the log-in window. It empties usermaster and puts in five users,
// so that each test can name exact ids, lists and counts. Each row stands for one case: 999 is the
// built-in administrator, 2 an ordinary user, 3 is inactive, 4 has an empty password and 5 has a
// mix of rights marks. Changing a row here changes the expected lists and the count of 5 in the
// tests.
class LoginTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        runQuery(QStringLiteral("delete from usermaster"));
        putUser({999, QStringLiteral("ADMINISTRATOR"), QStringLiteral("secret9")});
        putUser({2, QStringLiteral("Clerk"), QStringLiteral("pass2")});
        putUser({3, QStringLiteral("Gone"), QStringLiteral("pass3"), QStringLiteral("N")});
        putUser({4, QStringLiteral("NoPass"), QString()});
        // The empty fourth value is the Active mark, and this user is still offered and accepted,
        // so only an explicit mark makes a user inactive. The list holds the rights in the order
        // add, edit, view, delete, print, discount, date lock; RightsFollowTheStoredFlags depends
        // on that order.
        putUser({5, QStringLiteral("Partial"), QStringLiteral("p5"), QString(),
                 {QVariant(), QStringLiteral("N"), QStringLiteral("n"), QString(), QStringLiteral("Y"),
                  QStringLiteral("N"), QVariant()}});
    }
};

TEST_F(LoginTest, SignInChecksNameHashAndActiveFlag)
{
    struct Case {
        const char* name;
        const char* password;
        const char* userId; // nullptr: refused
    };
    // The last two rows put SQL in the name and the password. They must be refused like an unknown
    // name, which holds only while both texts are compared as values and never become part of the
    // statement.
    const Case cases[] = {
        {"Clerk", "pass2", "2"},
        {"CLERK", "pass2", "2"},          // the name ignores case
        {"Clerk", "PASS2", nullptr},      // the password does not
        {"Clerk", "", nullptr},
        {"Nobody", "pass2", nullptr},
        {"Gone", "pass3", nullptr},       // inactive
        {"NoPass", "", "4"},              // an empty password set as such
        {"ADMINISTRATOR", "secret9", "999"},
        {"Clerk' or '1'='1", "x' or '1'='1", nullptr},
        {"' or 1=1 --", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a refused row could see the user left by the row before it: row 2 signs in
        // user 2, and row 3 then expects gUserId to be empty.
        resetProgramState();
        const bool ok = signIn(QString::fromLatin1(c.name), QString::fromLatin1(c.password));
        EXPECT_EQ(ok, c.userId != nullptr);
        EXPECT_EQ(userAuthenticated(), c.userId != nullptr);
        EXPECT_EQ(gUserId, c.userId ? QString::fromLatin1(c.userId) : QString());
    }
    // The five rows of SetUp are still there, so no attempt, including those with SQL in the name,
    // added or removed a user.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from usermaster")).toInt(), 5);
}

TEST_F(LoginTest, RightsFollowTheStoredFlags)
{
    // Traced through the marks of user 5: add NULL is granted, edit N refused, view n granted,
    // delete empty granted, print Y granted, discount N refused, and date lock NULL refused
    // because that right needs an explicit Y.
    ASSERT_TRUE(signIn(QStringLiteral("partial"), QStringLiteral("p5")));
    EXPECT_EQ(gUserName, QStringLiteral("Partial")); // as stored, not as typed
    // NULL, "n" and "" grant; only "N" refuses; the date lock needs exactly "Y".
    EXPECT_TRUE(gCanAdd);
    EXPECT_FALSE(gCanEdit);
    EXPECT_TRUE(gCanView);
    EXPECT_TRUE(gCanDelete);
    EXPECT_TRUE(gCanPrint);
    EXPECT_FALSE(gCanDiscount);
    EXPECT_FALSE(gCanLockDates);
    EXPECT_FALSE(isAuthenticatedAdministrator());

    // There is no reset of the program state in between, so the second sign-in has to replace the
    // rights of the first: the date lock goes from refused to granted.
    ASSERT_TRUE(signIn(QStringLiteral("ADMINISTRATOR"), QStringLiteral("secret9")));
    EXPECT_TRUE(gCanLockDates);
    EXPECT_TRUE(isAuthenticatedAdministrator());
}

TEST_F(LoginTest, WindowOffersActiveUsersAndRetriesUntilAccepted)
{
    // Gone is left out as inactive. ADMINISTRATOR is left out as well, though it can sign in when
    // its name is typed, so the list is narrower than the set of users who are accepted.
    EXPECT_EQ(loginUserNames(), (QStringList{QStringLiteral("Clerk"), QStringLiteral("NoPass"), QStringLiteral("Partial")}));
    // The handler has to be registered before runLogin, which comes back only once the window is
    // done. It works the open window twice: a wrong password must leave the window open with its
    // name kept, and the right one then lets runLogin return.
    onDialog<frmLogin>([this](frmLogin* w) {
        EXPECT_EQ(w->cbouserName->count(), 3);
        w->cbouserName->setEditText(QStringLiteral("Clerk"));
        w->txtpassword->setText(QStringLiteral("wrong"));
        w->cmdok->click();
        EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Invalid UserName or Password"));
        EXPECT_EQ(w->cbouserName->currentText(), QStringLiteral("Clerk"));
        // Rejected is also the result a QDialog has before it is finished, so this shows that the
        // failed try did not accept the window.
        EXPECT_EQ(w->result(), QDialog::Rejected);
        w->txtpassword->setText(QStringLiteral("pass2"));
        w->cmdok->click();
    });
    runLogin();
    EXPECT_EQ(gUserId, QStringLiteral("2"));
}

TEST_F(LoginTest, NameBoxStartsEmptySoATypedNameIsTheName)
{
    onDialog<frmLogin>([](frmLogin* w) {
        EXPECT_EQ(w->cbouserName->currentIndex(), -1);
        EXPECT_EQ(w->cbouserName->currentText(), QString());
        // insert() writes at the cursor, as typing does, while setEditText would replace the whole
        // text. If the box started with a name such as Clerk that was not selected, the two names
        // would run together and the sign-in would fail.
        w->cbouserName->lineEdit()->insert(QStringLiteral("Partial"));
        w->txtpassword->setText(QStringLiteral("p5"));
        w->cmdok->click();
    });
    runLogin();
    EXPECT_EQ(gUserId, QStringLiteral("5"));
}

// The start-up makes the window while its connection opens: it is laid out as the window made at
// once, the names offered are the users of when it is shown, and a made window with none to offer
// still ends the program.
TEST_F(LoginTest, WindowMadeAheadOffersTheUsersOfWhenItIsShown)
{
    // The window is made before the table changes below, and its list is still empty. User 4 then
    // becomes inactive and user 6 is added, so the expected names can only come from a read made
    // after this line.
    std::unique_ptr<frmLogin> made = frmLogin::makeAhead();
    EXPECT_EQ(made->cbouserName->count(), 0);
    runQuery(QStringLiteral("update usermaster set Active = 'N' where userid = 4"));
    putUser({6, QStringLiteral("Late"), QStringLiteral("p6")});
    onDialog<frmLogin>([](frmLogin* w) {
        QStringList offered;
        for (int i = 0; i < w->cbouserName->count(); ++i)
            offered << w->cbouserName->itemText(i);
        // Late, with id 6, comes after Partial, with id 5, so the names are not offered in
        // alphabetical order.
        EXPECT_EQ(offered, (QStringList{QStringLiteral("Clerk"), QStringLiteral("Partial"), QStringLiteral("Late")}));
        EXPECT_EQ(w->cbouserName->currentText(), QString());
        frmLogin atOnce;
        // Both windows are shown before anything is measured, because Qt settles the layout of a
        // window when it is shown; sizes taken earlier need not be the final ones.
        w->show();
        atOnce.show();
        EXPECT_EQ(w->size(), atOnce.size());
        // Here made is a child widget of the shown window, not the outer pointer of that name.
        // Children are paired by object name, and unnamed ones are skipped because an empty name
        // cannot tell which widget is the counterpart.
        for (QWidget* made : w->findChildren<QWidget*>()) {
            const auto* same = atOnce.findChild<QWidget*>(made->objectName());
            if (!made->objectName().isEmpty() && same) {
                EXPECT_EQ(made->geometry(), same->geometry()) << made->objectName().toStdString();
            }
        }
        w->cbouserName->setEditText(QStringLiteral("Late"));
        w->txtpassword->setText(QStringLiteral("p6"));
        w->cmdok->click();
    });
    // Ownership moves into the call, so made is empty afterwards and the window may be reached
    // only through the pointer given to the handler.
    runLoginMadeAhead(std::move(made));
    EXPECT_EQ(gUserId, QStringLiteral("6"));

    // Only 999 stays active, and since it is never offered the list is empty. No handler is
    // registered, as the program must end with code 1 before anyone can sign in.
    runQuery(QStringLiteral("update usermaster set Active = 'N' where userid <> 999"));
    EXPECT_EQ(programEndCode([] { runLoginMadeAhead(frmLogin::makeAhead()); }), 1);
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("No User Available"));
}

// The start-up reads the users on the thread that opens its connection: the next window offers
// those once (an inactive mark in either case left out), the one after reads them again, and an
// empty list read ahead is read again when the window is shown.
TEST_F(LoginTest, UsersReadAheadAreOfferedOnce)
{
    // Only registers the handler, so it has to be called before each run of the log-in. The
    // expected list is captured by value because the handler runs after this helper has returned,
    // when the temporary list passed by the caller is gone.
    const auto offeredThenSignIn = [this](const QStringList& expected) {
        onDialog<frmLogin>([expected](frmLogin* w) {
            QStringList offered;
            for (int i = 0; i < w->cbouserName->count(); ++i)
                offered << w->cbouserName->itemText(i);
            EXPECT_EQ(offered, expected);
            w->cbouserName->setEditText(QStringLiteral("Clerk"));
            w->txtpassword->setText(QStringLiteral("pass2"));
            w->cmdok->click();
        });
    };
    // A small n is enough to make a user inactive, unlike in the rights, where a small n still
    // grants.
    runQuery(QStringLiteral("update usermaster set Active = 'n' where userid = 4"));
    // The order of these steps is the test. The list read here holds Clerk and Partial; Late is
    // added afterwards and so is missing from the first window. That window uses the list up, and
    // the second one reads the table again and offers Late too.
    readLoginUsersAhead(gConn());
    putUser({6, QStringLiteral("Late"), QStringLiteral("p6")});
    offeredThenSignIn({QStringLiteral("Clerk"), QStringLiteral("Partial")});
    runLoginMadeAhead(frmLogin::makeAhead());
    EXPECT_EQ(gUserId, QStringLiteral("2"));
    offeredThenSignIn({QStringLiteral("Clerk"), QStringLiteral("Partial"), QStringLiteral("Late")});
    runLogin();

    runQuery(QStringLiteral("update usermaster set Active = 'N' where userid <> 999"));
    // This read finds nobody, as all but 999 are inactive. User 2 is made active again before the
    // window is shown. If the empty list were taken as it is, the program would end with "No User
    // Available"; the window must read again and offer Clerk.
    readLoginUsersAhead(gConn());
    runQuery(QStringLiteral("update usermaster set Active = 'Y' where userid = 2"));
    offeredThenSignIn({QStringLiteral("Clerk")});
    runLoginMadeAhead(frmLogin::makeAhead());
    EXPECT_EQ(gUserId, QStringLiteral("2"));
}

TEST_F(LoginTest, ExitOrNoUserEndsTheProgram)
{
    // Leaving by the Exit button does not return to the caller: in the tests the end of the
    // program arrives as a ProgramEnded exception, so code after runLogin may count on a signed-in
    // user.
    onDialog<frmLogin>([](frmLogin* w) { w->cmdExit->click(); });
    EXPECT_THROW(runLogin(), ProgramEnded);

    runQuery(QStringLiteral("update usermaster set Active = 'N' where userid <> 999"));
    EXPECT_EQ(programEndCode(runLogin), 1);
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("No User Available"));
}

// Fixture for the users window and, through the alias further down, for the user save without
// widgets. It leaves users 999, 1 and 2 in the table, which makes 3 the next free id, and sets
// user 1 as the one who is working, whose id the saves record in Processby.
class UsersWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        runQuery(QStringLiteral("delete from usermaster where userid <> 999"));
        putUser({999, QStringLiteral("ADMINISTRATOR"), QStringLiteral("secret9")});
        putUser({1, QStringLiteral("Admin"), QStringLiteral("admin1")});
        putUser({2, QStringLiteral("Clerk"), QStringLiteral("pass2")});
        gUserId = QStringLiteral("1");
    }

    QString storedHash(int id)
    {
        return queryValue(gConn(), QStringLiteral("select password from usermaster where userid = ?"), {id}).toString();
    }
    // Joins the seven rights and the Active mark into one text of eight letters, in the same order
    // as boxes(). In SQL a NULL in any column makes the whole result NULL, so a mark that was not
    // stored gives an empty text and not a shorter one.
    QString flags(int id)
    {
        return queryValue(gConn(),
                          QStringLiteral("select EADD || EEDIT || EVIEW || EDELETE || RPRINT || Discount || DLOCK || Active "
                                         "from usermaster where userid = ?"),
                          {id})
            .toString();
    }
    // The order must match the columns in flags(), since the tests pair box i with letter i.
    static QList<QCheckBox*> boxes(frmUserMaster& w)
    {
        return {w.chkAdd, w.chkEdit, w.chkView, w.chkDelete, w.chkRePrint, w.chkdis, w.chkDLock, w.chkActive};
    }
    // Row 0 holds the captions, so the search starts at 1; column 1 holds the id. Nothing is
    // reported when the id is not found and the current row stays as it was, so a test should
    // check txtUserid after cmdEdit_Click.
    static void selectUser(frmUserMaster& w, const QString& id)
    {
        for (int r = 1; r < w.msfView->rows(); ++r) {
            if (w.msfView->textMatrix(r, 1) == id)
                w.msfView->setRow(r);
        }
    }
};

TEST_F(UsersWindowTest, ListsUsersAndProposesTheNextId)
{
    frmUserMaster w;
    // The highest id in the table is 999, yet 3 is proposed: the built-in administrator does not
    // count, and it is missing from the grid below too.
    EXPECT_EQ(w.txtUserid->text(), QStringLiteral("3"));
    ASSERT_EQ(w.msfView->rows(), 4); // captions, two users, the empty row
    EXPECT_EQ(w.msfView->textMatrix(0, 2), QStringLiteral("UserName"));
    EXPECT_EQ(w.msfView->textMatrix(1, 2), QStringLiteral("Admin"));
    EXPECT_EQ(w.msfView->textMatrix(2, 2), QStringLiteral("Clerk"));
}

TEST_F(UsersWindowTest, AddStoresOnlyAHashAndTheRights)
{
    frmUserMaster w;
    w.txtUserName->setText(QStringLiteral("Cashier"));
    w.txtPassword->setText(QStringLiteral("till-42"));
    w.chkAdd->setChecked(true);
    w.chkDLock->setChecked(true);
    w.chkActive->setChecked(true);
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));

    const QString hash = storedHash(3);
    EXPECT_FALSE(hash.contains(QStringLiteral("till-42")));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$")));
    // An argon2id text carries its own salt and settings, so the password is checked with
    // verifyPassword and not by comparing it with a text made in advance.
    EXPECT_TRUE(verifyPassword(hash, QStringLiteral("till-42")));
    // Add is the first letter, the date lock the seventh and Active the eighth. The five boxes
    // left alone are stored as N, not as NULL, which matters because a NULL right would be granted
    // at sign-in.
    EXPECT_EQ(flags(3), QStringLiteral("YNNNNNYY"));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select Processby from usermaster where userid = 3")).toInt(), 1);
    // The window is cleared for the next user.
    EXPECT_EQ(w.txtUserid->text(), QStringLiteral("4"));
    EXPECT_TRUE(w.txtUserName->text().isEmpty());
    EXPECT_TRUE(signIn(QStringLiteral("cashier"), QStringLiteral("till-42")));
}

TEST_F(UsersWindowTest, RightsRoundTripThroughEditAndSave)
{
    // The alternating patterns show up neighbouring boxes or columns that are swapped: exchanging
    // the first two turns YNYNYNYN into NYYNYNYN. A pattern ending in N makes the user inactive,
    // and the next round still has to find him in the grid, so the window lists inactive users as
    // well.
    const QString patterns[] = {QStringLiteral("YYYYYYYY"), QStringLiteral("NNNNNNNN"), QStringLiteral("YNYNYNYN"),
                                QStringLiteral("NYNYNYNY")};
    for (const QString& pattern : patterns) {
        SCOPED_TRACE(pattern.toStdString());
        frmUserMaster w;
        selectUser(w, QStringLiteral("2"));
        w.cmdEdit_Click();
        ASSERT_EQ(w.txtUserid->text(), QStringLiteral("2"));
        for (int i = 0; i < 8; ++i)
            boxes(w)[i]->setChecked(pattern[i] == QLatin1Char('Y'));
        ASSERT_TRUE(w.cmdSave_Click());
        EXPECT_EQ(flags(2), pattern);

        // A second window is used so that the boxes are filled from the table and cannot simply
        // keep what the first window had set.
        frmUserMaster again;
        selectUser(again, QStringLiteral("2"));
        again.cmdEdit_Click();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(boxes(again)[i]->isChecked(), pattern[i] == QLatin1Char('Y')) << i;
    }
}

TEST_F(UsersWindowTest, EditNeverShowsThePasswordAndAnEmptyBoxKeepsIt)
{
    const QString before = storedHash(2);
    frmUserMaster w;
    selectUser(w, QStringLiteral("2"));
    w.cmdEdit_Click();
    EXPECT_EQ(w.txtUserName->text(), QStringLiteral("Clerk"));
    EXPECT_TRUE(w.txtPassword->text().isEmpty());
    w.txtUserName->setText(QStringLiteral("Senior Clerk"));
    ASSERT_TRUE(w.cmdSave_Click());
    // The whole stored text is compared, so even hashing the same password again with a new salt
    // would be noticed.
    EXPECT_EQ(storedHash(2), before);
    EXPECT_TRUE(signIn(QStringLiteral("Senior Clerk"), QStringLiteral("pass2")));

    // A save clears the window for a new user, so the row has to be selected and opened for
    // editing again before the password can be changed.
    selectUser(w, QStringLiteral("2"));
    w.cmdEdit_Click();
    w.txtPassword->setText(QStringLiteral("newpass"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_TRUE(signIn(QStringLiteral("Senior Clerk"), QStringLiteral("newpass")));
    EXPECT_FALSE(signIn(QStringLiteral("Senior Clerk"), QStringLiteral("pass2")));
}

TEST_F(UsersWindowTest, RefusalsChangeNothing)
{
    frmUserMaster w;
    // A second user under an existing name (any case).
    w.txtUserName->setText(QStringLiteral("CLERK"));
    w.txtPassword->setText(QStringLiteral("x"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("UserName Already Exists"));
    EXPECT_EQ(w.txtUserName->text(), QStringLiteral("CLERK")); // the fields keep their contents
    // queryValue gives an invalid QVariant when no row is found, so this shows that the proposed
    // id 3 was not used by the refused save.
    EXPECT_FALSE(queryValue(gConn(), QStringLiteral("select 1 from usermaster where userid = 3")).isValid());

    // No name.
    w.txtUserName->clear();
    EXPECT_FALSE(w.cmdSave_Click());
    // The leading space belongs to the message text and is compared exactly.
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral(" Enter User Name"));

    // The built-in administrator is not saved from the window.
    const QString adminHash = storedHash(999);
    w.txtUserid->setText(QStringLiteral("999"));
    w.txtUserName->setText(QStringLiteral("Intruder"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(storedHash(999), adminHash);
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select username from usermaster where userid = 999")).toString(),
              QStringLiteral("ADMINISTRATOR"));

    // A name with quotes is just a value.
    w.txtUserid->setText(QStringLiteral("7"));
    w.txtUserName->setText(QStringLiteral("O'Brien'); delete from usermaster; --"));
    EXPECT_TRUE(w.cmdSave_Click());
    // The four users are 999, 1, 2 and the new 7. Had the delete inside the name been run, the
    // count would be lower.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from usermaster")).toInt(), 4);
}

TEST_F(UsersWindowTest, ANewUserNeverReplacesAnotherOne)
{
    frmUserMaster w;
    ASSERT_EQ(w.txtUserid->text(), QStringLiteral("3"));
    // Another workstation adds user 3 after this window proposed it.
    putUser({3, QStringLiteral("Remote"), QStringLiteral("r3")});
    w.txtUserName->setText(QStringLiteral("Local"));
    // An untouched proposal is not binding: 3 is taken by now, so the save moves on to 4 and
    // leaves Remote alone. An id typed by hand, as below, is refused when it exists and is not
    // moved on.
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select username from usermaster where userid = 3")).toString(),
              QStringLiteral("Remote"));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select username from usermaster where userid = 4")).toString(),
              QStringLiteral("Local"));

    // An existing id typed for a new user is refused.
    const QString clerkHash = storedHash(2);
    w.txtUserid->setText(QStringLiteral("2"));
    w.txtUserName->setText(QStringLiteral("Intruder"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("User ID Already Exists"));
    EXPECT_EQ(storedHash(2), clerkHash);
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select username from usermaster where userid = 2")).toString(),
              QStringLiteral("Clerk"));
}

TEST_F(UsersWindowTest, TheTypedIdMustBeAPlainWholeNumber)
{
    struct Case {
        const char* typed;
        int savedId; // 0: refused
    } cases[] = {
        {"abc", 0}, {"12A", 0}, {"-4", 0}, {"1.5", 0}, {"99999999999", 0}, {" 7 ", 7}, {"1,007", 1007},
    };
    frmUserMaster w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The refused rows all expect the same message, so one left over from the row before would
        // let a silent refusal pass.
        MessageService::instance().reset();
        const int before = queryValue(gConn(), QStringLiteral("select count(*) from usermaster")).toInt();
        w.txtUserid->setText(QString::fromUtf8(c.typed));
        // The typed text makes the name differ in each row, as a repeated name would be refused
        // for its own reason. For " 7 " the id loses its spaces while the name is stored with
        // them.
        w.txtUserName->setText(QStringLiteral("Typist ") + QString::fromUtf8(c.typed));
        if (c.savedId == 0) {
            EXPECT_FALSE(w.cmdSave_Click());
            EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Enter Valid User ID"));
            EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from usermaster")).toInt(), before);
        } else {
            EXPECT_TRUE(w.cmdSave_Click());
            EXPECT_EQ(queryValue(gConn(), QStringLiteral("select username from usermaster where userid = ?"), {c.savedId})
                          .toString(),
                      QStringLiteral("Typist ") + QString::fromUtf8(c.typed));
        }
    }
}

// The user save, without widgets.
using UserServiceTest = UsersWindowTest;

TEST_F(UserServiceTest, SavesAndRefusalsInTurn)
{
    struct Case {
        const char* what;
        UserInput user;
        QString refusal; // empty: saved
        int savedId = 0;
    };
    // The rows share one table and run in order, so moving one changes the others. Id 0 asks for
    // the next id: 3 after users 1 and 2, then 8 once 7 has been saved, so gaps are not filled.
    // The name "senior CLERK" is refused only because the row two above it renamed user 2. The
    // edit gives no password, and the sign-in after the loop checks that the old one was kept.
    const QList<Case> cases{
        {"new takes the next id", {.id = 0, .name = QStringLiteral("Cashier"), .password = QStringLiteral("c")}, {}, 3},
        {"new over an existing id", {.id = 2, .name = QStringLiteral("Other")}, QStringLiteral("User ID Already Exists")},
        {"new under a free id", {.id = 7, .name = QStringLiteral("Typist")}, {}, 7},
        {"next id after the gap", {.id = 0, .name = QStringLiteral("Porter")}, {}, 8},
        {"edit keeps its id", {.id = 2, .existing = true, .name = QStringLiteral("Senior Clerk"), .active = true}, {}, 2},
        {"name of another user", {.id = 0, .name = QStringLiteral("senior CLERK")}, QStringLiteral("UserName Already Exists")},
        {"built-in administrator", {.id = 999, .existing = true, .name = QStringLiteral("Intruder")},
         QStringLiteral("Access Denied")},
        {"no name", {.id = 0}, QStringLiteral(" Enter User Name")},
        {"negative id", {.id = -4, .name = QStringLiteral("Minus")}, QStringLiteral("Please Enter Valid User ID")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = queryValue(gConn(), QStringLiteral("select count(*) from usermaster")).toInt();
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(saveUser(gConn(), vx::school::sessionContext(), c.user), c.savedId);
            EXPECT_EQ(queryValue(gConn(), QStringLiteral("select username from usermaster where userid = ?"), {c.savedId})
                          .toString(),
                      c.user.name);
        } else {
            // saveUser reports a refusal by throwing DbError, whose message is the text the users
            // window shows. Coming back normally is a failure here, and the count must be the same
            // as before the call.
            try {
                saveUser(gConn(), vx::school::sessionContext(), c.user);
                ADD_FAILURE() << "saved";
            } catch (const DbError& e) {
                EXPECT_EQ(e.message(), c.refusal);
            }
            EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from usermaster")).toInt(), before);
        }
    }
    // The edit kept the stored password; the administrator is untouched.
    EXPECT_TRUE(signIn(QStringLiteral("Senior Clerk"), QStringLiteral("pass2")));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select username from usermaster where userid = 999")).toString(),
              QStringLiteral("ADMINISTRATOR"));
}

TEST_F(UserServiceTest, TheNewIdIsTakenUnderTheTableLock)
{
    // Another workstation saves user 3 under the lock and commits only once this save waits.
    const QString otherError = raceAnotherWorkstation(
        *tdb,
        [](QSqlDatabase& db) {
            // In PostgreSQL this lock mode conflicts with itself and with writes, while plain
            // reads go on. The other user 3 cannot be seen until its commit, so a save that chose
            // its id before getting the lock would also pick 3; the expected 4 means the id is
            // read after the wait.
            execQuery(db, QStringLiteral("lock table usermaster in share row exclusive mode"));
            execQuery(db, QStringLiteral("insert into usermaster (userid, username, password, Active) "
                                         "values (3, 'Remote', '', 'Y')"));
        },
        [] { EXPECT_EQ(saveUser(gConn(), vx::school::sessionContext(), {.id = 0, .name = QStringLiteral("Local")}), 4); });
    ASSERT_TRUE(otherError.isEmpty()) << qPrintable(otherError);
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select username from usermaster where userid = 3")).toString(),
              QStringLiteral("Remote"));
}

TEST_F(UserServiceTest, WindowColoursAreStoredForTheirUserOnly)
{
    // User 1 is the one working, but the colours go to the user named in the call. The font is
    // saved between two background choices and must survive the second, so each call may change
    // only its own colour.
    saveUserColor(gConn(), vx::school::sessionContext(), 2, UserColor::Back, QStringLiteral("12632256"));
    saveUserColor(gConn(), vx::school::sessionContext(), 2, UserColor::Font, QStringLiteral("255"));
    saveUserColor(gConn(), vx::school::sessionContext(), 2, UserColor::Back, QStringLiteral("65280")); // the later choice wins
    gUserId = QStringLiteral("2");
    // Both are emptied first, so the values checked below must have been loaded by LoadUserColors
    // for user 2.
    gBackColor.clear();
    gForeColor.clear();
    LoadUserColors();
    EXPECT_EQ(gBackColor, QStringLiteral("65280"));
    EXPECT_EQ(gForeColor, QStringLiteral("255"));
    // Joining with a NULL would give NULL, so coalesce turns a missing colour into an empty text;
    // a lone bar then means that user 1 has neither colour.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select coalesce(BackColor, '') || '|' || coalesce(ForeColor, '') "
                                                 "from usermaster where userid = 1"))
                  .toString(),
              QStringLiteral("|"));
}
