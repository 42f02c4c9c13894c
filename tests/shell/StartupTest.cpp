// The whole start-up of the main window, offscreen, and the Exit entry.
#include "core/SettingsFile.h"
#include "ShellTestSupport.h"
#include "ui/Session.h"

#include "core/Program.h"
#include "shell/MDIVexaroEdu.h"
#include "shell/frmYearSelect.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>
#include "db/Connection.h"
#include "school/SessionContext.h"

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

namespace {

// Eighteen spaces separate the version from the project heading in the window title, so a title
// check has to match the padding exactly.
const QString kCaptionTail = QString(18, QLatin1Char(' ')) + QStringLiteral("School Office");

// Answers the log-in window ahead of time: the handler is queued here and runs when frmLogin opens
// during start-up. It therefore has to be called before MDIForm_Load.
void loginAs(const QString& name, const QString& password)
{
    // The strings are captured by value because the handler runs after this function has returned,
    // when the references passed in may no longer be valid.
    onDialog<frmLogin>([name, password](frmLogin* w) {
        w->cbouserName->setEditText(name);
        w->txtpassword->setText(password);
        w->cmdok->click();
    });
}

// Queues the answer to the year list by calling its key handler directly. Return takes the year
// the list stands on; Qt::Key_Escape leaves the window without a year.
void pressOnYear(int qtKey = Qt::Key_Return)
{
    onDialog<frmYearSelect>([qtKey](frmYearSelect* w) { w->msfYearSelect_KeyDown(qtKey, Qt::NoModifier); });
}

} // namespace

// Gives each start-up test a temporary program folder, a database of its own and a settings file
// that joins the two through the same prefix. A test first queues its answers to the windows and
// questions, then runs the start-up, which reads the folder, asks about the backup, logs in and
// picks a year. The results are read from the program's globals, the main window's labels and
// panels, and the list of shown messages. Because those globals outlive a test, they are reset
// both before and after it.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The user, the rights and the year are process-wide globals, so values left by an earlier
        // test would otherwise count as results of this one.
        resetProgramState();
        ASSERT_TRUE(folder.isValid());
        // The same prefix names the test database and goes into the settings file. If the two
        // differed, the start-up would look for a database that was never made.
        prefix = test::uniqueName(QStringLiteral("vxs"));
        tdb = std::make_unique<test::TestDatabase>(prefix);
        ensureMenuCatalogue();
        // The user table is emptied first, so the three users below are the only ones that can log
        // in.
        runQuery(QStringLiteral("delete from usermaster"));
        putUser({999, QStringLiteral("ADMINISTRATOR"), QStringLiteral("secret9")});
        putUser({1, QStringLiteral("Admin"), QStringLiteral("admin1")});
        // The seven flags are the clerk's rights. The second one is N, which is why a log-in as
        // Clerk gives gCanAdd true but gCanEdit false.
        putUser({2, QStringLiteral("Clerk"), QStringLiteral("pass2"), QStringLiteral("Y"),
                 {QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"),
                  QStringLiteral("Y"), QStringLiteral("Y")}});
        // The older year is inserted first. A start-up that ends up with year 2 has therefore
        // sorted the list newest first and not just taken the first row.
        putStudyYear(1, QStringLiteral("2023-24"), QDate(2023, 6, 1), QDate(2024, 3, 31));
        putStudyYear(2, QStringLiteral("2024-25"), QDate(2024, 6, 1), QDate(2025, 3, 31));
        // The stored version equals the built one, so no mismatch warning appears. Tests that
        // compare the complete message list rely on this.
        setSetting(QStringLiteral("Version"), QStringLiteral(VX_VERSION));
        // N asks for a log-in. Tests that start without one overwrite this setting before they
        // load the window.
        setSetting(QStringLiteral("WOUserPassword"), QStringLiteral("N"));
        setSetting(QStringLiteral("ProjectHead"), QStringLiteral("School Office"));
        setSetting(QStringLiteral("MARKETINGHEAD"), QStringLiteral("Cont:0000"));
        setSetting(QStringLiteral("AllCollection"), QStringLiteral("N"));
        setSetting(QStringLiteral("NetSave"), QStringLiteral("N"));
        writeSettingsFile();
        // Start-up looks for Access.qdx in the program folder, so this has to point at the
        // temporary folder before MDIForm_Load runs.
        setProgramFolder(folder.path());
    }
    // Runs after the test body, so a main window declared there is already destroyed. The database
    // is released explicitly here, not left to the fixture's destructor, so that the program state
    // is reset after it has gone.
    void TearDown() override
    {
        resetWindowRegistry();
        setProgramFolder(QString());
        tdb.reset();
        resetProgramState();
    }

    // Writes Access.qdx into the temporary folder, or writes it again with another server. Passing
    // an empty server name produces the settings that the start-up must refuse. The function
    // returns void because ASSERT_TRUE can be used only in such functions.
    void writeSettingsFile(const QString& server = test::testServer())
    {
        SettingsFile settings;
        settings.prefix = prefix;
        settings.companyName = QStringLiteral("ABC SCHOOL");
        settings.server = server;
        settings.folder = folder.path();
        settings.kind = QStringLiteral("W");
        ASSERT_TRUE(settings.write(QDir(folder.path()).filePath(QStringLiteral("Access.qdx"))));
    }

    // Tests mostly compare this list as a whole, so an unexpected extra message or a changed order
    // fails them just as a missing message does.
    const QStringList& shown() const { return MessageService::instance().shown(); }

    // the start-up backup's file: the school database's name and today's weekday
    QString weekdayBackupFile() const
    {
        // The English locale keeps the day name independent of the machine's language. With prefix
        // vxs1 on a Monday the name is vxs1Education_Mon.bak.
        return QDir(folder.path()).filePath(prefix + QStringLiteral("Education_")
                                            + QLocale(QLocale::English).toString(QDate::currentDate(), QStringLiteral("ddd"))
                                            + QStringLiteral(".bak"));
    }

    QTemporaryDir folder;
    QString prefix;
    std::unique_ptr<test::TestDatabase> tdb;
};

TEST_F(StartupTest, LogsInChoosesTheYearAndDressesTheWindow)
{
    // The name is typed in lower case although the user is stored as Clerk. The log-in has to
    // ignore case, and the panel checked below shows the stored spelling.
    loginAs(QStringLiteral("clerk"), QStringLiteral("pass2"));
    pressOnYear();
    MDIVexaroEdu main;
    main.MDIForm_Load();

    // No answer was queued for the backup question, and the missing "Backup Completed" shows that
    // no backup is made unless Yes is given.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Make Back Up?")});
    EXPECT_EQ(gUserId, QStringLiteral("2"));
    // These three follow the clerk's flags from SetUp: the first is Y, the second N and the last
    // Y.
    EXPECT_TRUE(gCanAdd);
    EXPECT_FALSE(gCanEdit);
    EXPECT_TRUE(gCanLockDates);
    EXPECT_EQ(gStudyYearId, QStringLiteral("2")); // newest first
    EXPECT_EQ(gYearFromDate, QDate(2024, 6, 1));
    // The title is made of the company name from the settings file, the version and the padded
    // heading, so it proves that both the file and the settings table were read.
    EXPECT_EQ(main.windowTitle(), QStringLiteral("ABC SCHOOL        Version : " VX_VERSION) + kCaptionTail);
    EXPECT_EQ(main.lblHeading->text(), QStringLiteral("ABC SCHOOL"));
    EXPECT_EQ(main.lblMarketingHead->text(), QStringLiteral("Cont:0000"));
    EXPECT_EQ(main.panelText(1), QStringLiteral("Clerk"));
    EXPECT_EQ(main.panelText(2), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(main.panelText(4), QStringLiteral("2024-25"));
    EXPECT_TRUE(main.panelText(5).isEmpty());
    EXPECT_FALSE(main.menuAction(QStringLiteral("mnuAdminUse"))->isVisible());
    EXPECT_FALSE(gSmsConnOpen); // no SMS database: SMS stays off and start-up goes on
}

TEST_F(StartupTest, LogInComesWithItsPicturesBeforeTheMainWindowIsMade)
{
    // The checks run inside the handler because the state of interest exists only while the log-in
    // window is open: its buttons have their icons although no main window has been created to
    // supply them.
    onDialog<frmLogin>([](frmLogin* w) {
        EXPECT_EQ(MDIVexaroEdu::instance(), nullptr);
        EXPECT_FALSE(w->cmdok->icon().isNull());
        EXPECT_FALSE(w->cmdExit->icon().isNull());
        w->cbouserName->setEditText(QStringLiteral("Clerk"));
        w->txtpassword->setText(QStringLiteral("pass2"));
        w->cmdok->click();
    });
    // This is the first half of the start-up, without a main window. The backup question and the
    // log-in both happen inside this call.
    MDIVexaroEdu::logInAtStartUp();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Make Back Up?")});
    EXPECT_EQ(gUserId, QStringLiteral("2"));

    // The year list belongs to the second half, so its answer is queued after the log-in and
    // before finishStartUp.
    pressOnYear();
    MDIVexaroEdu main;
    main.finishStartUp();
    EXPECT_EQ(gStudyYearId, QStringLiteral("2"));
    EXPECT_EQ(main.panelText(1), QStringLiteral("Clerk"));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("ABC SCHOOL        Version : " VX_VERSION) + kCaptionTail);
}

TEST_F(StartupTest, RefusedLogInThenAccepted)
{
    // All four attempts are made on the same window, which has to stay open after a refusal. The
    // third name holds a quote and an SQL comment mark and must be compared as plain text,
    // matching no user.
    onDialog<frmLogin>([](frmLogin* w) {
        const std::pair<const char*, const char*> attempts[] = {
            {"Clerk", "wrong"}, {"Stranger", "pass2"}, {"Clerk' --", ""}, {"Clerk", "pass2"}};
        for (const auto& [name, password] : attempts) {
            w->cbouserName->setEditText(QString::fromLatin1(name));
            w->txtpassword->setText(QString::fromLatin1(password));
            w->cmdok->click();
        }
    });
    pressOnYear();
    MDIVexaroEdu main;
    main.MDIForm_Load();
    // Four attempts with only the last one right give three refusals. The year list and the rest
    // of the start-up then go on as usual.
    EXPECT_EQ(shown().count(QStringLiteral("Invalid UserName or Password")), 3);
    EXPECT_EQ(gUserName, QStringLiteral("Clerk"));
}

TEST_F(StartupTest, VersionMismatchWarnsAndGoesOn)
{
    // Overwrites the matching version from SetUp before the window reads it.
    setSetting(QStringLiteral("Version"), QStringLiteral("1.0.0"));
    loginAs(QStringLiteral("Clerk"), QStringLiteral("pass2"));
    pressOnYear();
    MDIVexaroEdu main;
    main.MDIForm_Load();
    // The order matters: the backup question comes first and the version warning after it. The
    // finished title checked next shows that the warning did not stop the start-up.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Make Back Up?"), QStringLiteral("Version is Not Match Call Administrator")}));
    EXPECT_TRUE(main.windowTitle().endsWith(kCaptionTail));
}

TEST_F(StartupTest, SettingsFileFailuresEndTheProgramWithOneMessageAndACode)
{
    // Each case damages the settings in its own way and names the single message that must follow.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* message;
    };
    // The order of the cases works because the second writes the whole file again, which also
    // restores what the first one removed.
    const Case cases[] = {
        {"missing file", [&] { QFile::remove(QDir(folder.path()).filePath(QStringLiteral("Access.qdx"))); },
         "The Installation is not Proper"},
        {"empty server name", [&] { writeSettingsFile(QString()); }, "Server Name or DB Name invalid pls Check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's message, since the check below expects a list of exactly one.
        MessageService::instance().reset();
        // Closes any open connection, so the start-up cannot carry on with one opened from
        // earlier, good settings.
        gConn().close();
        c.spoil();
        MDIVexaroEdu main;
        // Both failures must end the program with code 1. The one-message list after it also shows
        // that the backup question was never reached.
        EXPECT_EQ(programEndCode([&] { main.MDIForm_Load(); }), 1);
        EXPECT_EQ(shown(), QStringList{QString::fromLatin1(c.message)});
    }
}

TEST_F(StartupTest, BackupYesWritesTheWeekdayFileBeforeTheLogIn)
{
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    // The log-in is left through Exit, which ends the program. A backup file that exists
    // afterwards can only have been written before the log-in.
    onDialog<frmLogin>([](frmLogin* w) { w->cmdExit->click(); });
    MDIVexaroEdu main;
    // In the tests the end of the program arrives as a ProgramEnded exception, so the checks below
    // can still run.
    EXPECT_THROW(main.MDIForm_Load(), ProgramEnded);
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Make Back Up?"), QStringLiteral("Backup Completed")}));
    EXPECT_TRUE(QFile::exists(weekdayBackupFile())) << weekdayBackupFile().toStdString();
}

// As the program starts: the connection opens ahead on another thread, with the start-up settings
// read there, and the backup question may come while it opens. A Yes is acted on once it is open,
// before the log-in, and the settings read ahead are the ones the start-up uses.
TEST_F(StartupTest, BackupYesGivenWhileTheConnectionOpensAheadIsMadeOnceOpen)
{
    // Y means that no log-in is shown, so no answer for frmLogin is queued. Were this setting not
    // read ahead, the start-up would ask for a user.
    setSetting(QStringLiteral("WOUserPassword"), QStringLiteral("Y"));
    // The connection must be gone before it can be opened ahead. The false keeps database() from
    // reopening it, and the temporary handle ends with the statement, so removeDatabase finds no
    // copy in use.
    QSqlDatabase::database(kMainConnection, false).close();
    QSqlDatabase::removeDatabase(kMainConnection);
    openMainConnectionAhead(MDIVexaroEdu::startUpSettingKeys()); // once in this program
    // The Yes is ready before the connection is known to be open. It has to be kept until then,
    // because a backup needs the database.
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    MDIVexaroEdu::logInAtStartUp();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Make Back Up?"), QStringLiteral("Backup Completed")}));
    EXPECT_TRUE(QFile::exists(weekdayBackupFile())) << weekdayBackupFile().toStdString();
    // no log-in: the program runs as the built-in user, as the setting read ahead says
    EXPECT_EQ(gUserName, QStringLiteral("Admin"));
    EXPECT_TRUE(gConn().isOpen());
    // Asks the server itself for the database name, to prove that the connection opened ahead
    // leads to this test's database.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select current_database()")).toString(), tdb->name());
}

TEST_F(StartupTest, WithoutLogInRunsAsAdminWithNoRights)
{
    // The setting has three outcomes: N asks for a log-in, Y skips it and opens the fees window,
    // and a lower-case n skips it but opens nothing. Case therefore matters here.
    setSetting(QStringLiteral("WOUserPassword"), QStringLiteral("n"));
    // The probe makes the window available, so a load count of 0 later means it was not opened,
    // not that it was missing.
    registerProbe(QStringLiteral("frmFeesCollection"));
    pressOnYear();
    MDIVexaroEdu main;
    main.MDIForm_Load();
    EXPECT_EQ(gUserId, QStringLiteral("1"));
    EXPECT_EQ(gUserName, QStringLiteral("Admin"));
    // The expression is false only if each of the seven rights is false: running as Admin without
    // a password grants none of them.
    EXPECT_FALSE(gCanAdd || gCanEdit || gCanView || gCanDelete || gCanPrint || gCanDiscount || gCanLockDates);
    EXPECT_FALSE(userAuthenticated());
    EXPECT_FALSE(main.menuAction(QStringLiteral("mnuAdminUse"))->isVisible());
    EXPECT_EQ(loadCount(QStringLiteral("frmFeesCollection")), 0);
    EXPECT_EQ(main.panelText(1), QStringLiteral("Admin"));
}

TEST_F(StartupTest, WithoutLogInYOpensFeesCollectionButNeverAdminUse)
{
    setSetting(QStringLiteral("WOUserPassword"), QStringLiteral("Y"));
    registerProbe(QStringLiteral("frmFeesCollection"));
    registerProbe(QStringLiteral("frmhelp"));
    pressOnYear();
    MDIVexaroEdu main;
    main.MDIForm_Load();
    EXPECT_EQ(loadCount(QStringLiteral("frmFeesCollection")), 1);
    EXPECT_EQ(main.lblHeading->text(), QStringLiteral("Student Fees Collection"));
    QAction* adminUse = main.menuAction(QStringLiteral("mnuAdminUse"));
    EXPECT_FALSE(adminUse->isVisible());
    // Hiding the entry is not enough. Its action is fired directly, and frmhelp must still stay
    // unloaded because nobody has given a password.
    adminUse->trigger();
    EXPECT_EQ(loadCount(QStringLiteral("frmhelp")), 0);
}

TEST_F(StartupTest, AdministratorSeesEverythingAndAdminUse)
{
    loginAs(QStringLiteral("ADMINISTRATOR"), QStringLiteral("secret9"));
    pressOnYear();
    MDIVexaroEdu main;
    main.MDIForm_Load();
    EXPECT_TRUE(isAuthenticatedAdministrator());
    EXPECT_TRUE(main.isReachable(QStringLiteral("mnuAdminUse")));
    // Every entry, head and separator has to be visible, including the Admin Use entry that the
    // clerk does not get.
    for (QAction* a : main.menuItems())
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
}

TEST_F(StartupTest, HiddenStudentEntryHidesTheStudentButton)
{
    // Builds the full set of rows for user 999, which serves as the template. The clerk then gets
    // a single row of his own.
    RebuildUserMenus(gConn(), vx::school::sessionContext(), 999);
    grant(2, QStringLiteral("mnuApplicationEntry"), QStringLiteral("mnuStudentEntryHead"));
    loginAs(QStringLiteral("Clerk"), QStringLiteral("pass2"));
    pressOnYear();
    MDIVexaroEdu main;
    main.MDIForm_Load();
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false for
    // every button while the main window is not on screen.
    EXPECT_TRUE(main.toolButton(QStringLiteral("cmdStudentEntry"))->isHidden());
    EXPECT_FALSE(main.toolButton(QStringLiteral("cmdApplication"))->isHidden());
    EXPECT_TRUE(main.isReachable(QStringLiteral("mnuApplicationEntry")));
    // The student button follows this entry, which was not granted. The application button follows
    // the granted one and stays.
    EXPECT_FALSE(main.isReachable(QStringLiteral("MnuStudentDetailMaster")));
}

TEST_F(StartupTest, NoWorkingYearDoesNotGoOn)
{
    // The clerk's menus lack the study-year entry; Admin has no rows and so the complete menu.
    runQuery(QStringLiteral("delete from UserMenu where Userid in (1, 2)"));
    // One unrelated row is enough to stop the clerk from counting as a user without rows, who
    // would get the complete menu and with it the study-year entry.
    grant(2, QStringLiteral("mnuDayBookEntry"), QStringLiteral("mnuTransaction"));
    struct Case {
        const char* user;
        const char* password;
        bool emptyTable; // else the year window is left with Esc
        bool offered;    // the study-year window is offered (not built yet here)
    };
    // The order matters: the first case needs the years from SetUp, the second empties the table,
    // and it stays empty for the rest.
    const Case cases[] = {{"Clerk", "pass2", false, false},
                          {"Clerk", "pass2", true, false},
                          {"ADMINISTRATOR", "secret9", true, true},
                          {"Admin", "admin1", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        MessageService::instance().reset();
        if (c.emptyTable)
            runQuery(QStringLiteral("delete from StudyYear"));
        loginAs(QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        // With an empty table no year list is opened, so an answer is queued only for the case
        // that has years to show.
        if (!c.emptyTable)
            pressOnYear(Qt::Key_Escape);
        MDIVexaroEdu main;
        // Leaving the list and having no years end alike: no year is set, the message is shown and
        // the program ends with code 1.
        EXPECT_EQ(programEndCode([&] { main.MDIForm_Load(); }), 1);
        EXPECT_TRUE(gStudyYearId.isEmpty());
        EXPECT_TRUE(shown().contains(QStringLiteral("Please Create the Study Year")));
        // No study-year window is registered in this test, so the "not available" message appears
        // exactly where the program tried to open it, which is for users who have its menu entry.
        EXPECT_EQ(shown().contains(kWindowNotAvailable), c.offered);
    }
}

TEST_F(StartupTest, FirstYearIsCreatedByAnyUserWithTheStudyYearEntry)
{
    // Without rows of its own, user 1 gets the complete menu, which holds the study-year entry.
    runQuery(QStringLiteral("delete from UserMenu where Userid = 1"));
    for (const auto& [user, password] : {std::pair{"ADMINISTRATOR", "secret9"}, std::pair{"Admin", "admin1"}}) {
        SCOPED_TRACE(user);
        runQuery(QStringLiteral("delete from StudyYear"));
        // Resets the load counts too, so that both rounds can expect exactly one load of
        // frmStudyYear.
        resetWindowRegistry();
        registerProbe(QStringLiteral("frmStudyYear"));
        loginAs(QString::fromLatin1(user), QString::fromLatin1(password));
        // No empty year list first: the message, then the study-year window, then the new year.
        MessageService::instance().queueDialog([](QDialog* frame) {
            EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Create the Study Year"));
            EXPECT_EQ(frame->objectName(), QStringLiteral("frmStudyYearFrame"));
            // Stands in for the user's save: the year is stored while the window is still open, so
            // the start-up must read the table again once it closes.
            putStudyYear(7, QStringLiteral("2025-26"), QDate(2025, 6, 1), QDate(2026, 3, 31));
            frame->accept();
            return static_cast<int>(QDialog::Accepted);
        });
        // Queued last because the windows open in this order: log-in, study-year window, year
        // list.
        pressOnYear();
        MDIVexaroEdu main;
        main.MDIForm_Load();
        EXPECT_EQ(loadCount(QStringLiteral("frmStudyYear")), 1);
        // Year 7 is the only row in the table, so the list can have taken it only after reading
        // again.
        EXPECT_EQ(gStudyYearId, QStringLiteral("7"));
        EXPECT_EQ(main.panelText(4), QStringLiteral("2025-26"));
    }
}

TEST_F(StartupTest, StudyYearWindowLeftWithoutAYearEndsTheProgram)
{
    runQuery(QStringLiteral("delete from StudyYear"));
    registerProbe(QStringLiteral("frmStudyYear"));
    loginAs(QStringLiteral("ADMINISTRATOR"), QStringLiteral("secret9"));
    // Counts the windows opened after the log-in. The study-year window brings it to 1, and a year
    // list would make it 2.
    int dialogs = 0;
    MessageService::instance().queueDialog([&dialogs](QDialog* frame) {
        ++dialogs;
        frame->accept();
        return static_cast<int>(QDialog::Accepted);
    });
    // A year list would come next: it must not be shown without a year.
    MessageService::instance().queueDialog([&dialogs](QDialog*) {
        ++dialogs;
        return static_cast<int>(QDialog::Rejected);
    });
    MDIVexaroEdu main;
    EXPECT_EQ(programEndCode([&] { main.MDIForm_Load(); }), 1);
    EXPECT_EQ(dialogs, 1);
    // The second handler is still waiting at this point, so the message service is reset before
    // the next test.
    MessageService::instance().reset();
}

TEST_F(StartupTest, ExitAsksAboutTheBackup)
{
    MDIVexaroEdu main;
    // There is no start-up here, so the two steps the backup depends on are run by hand. The
    // settings come first because they name the server and the database.
    ReadSettingsFile();
    OpenConnection();
    const QString question = QStringLiteral("Close With Backup => yes \n With Out Backup => No");

    MessageService::instance().queueAnswer(QMessageBox::Cancel);
    // Cancel must leave the program running, so here no exception is the result to check.
    EXPECT_NO_THROW(main.mnuExit_Click());
    EXPECT_EQ(shown(), QStringList{question});

    MessageService::instance().reset();
    MessageService::instance().queueAnswer(QMessageBox::No);
    // No ends the program at once, and the list holds the question alone because no backup was
    // made.
    EXPECT_THROW(main.mnuExit_Click(), ProgramEnded);
    EXPECT_EQ(shown(), QStringList{question});

    MessageService::instance().reset();
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    EXPECT_THROW(main.mnuExit_Click(), ProgramEnded);
    EXPECT_EQ(shown(), (QStringList{question, QStringLiteral("Backup Completed")}));
}

TEST_F(StartupTest, ColourEntryStoresTheChosenColoursOfTheUser)
{
    loginAs(QStringLiteral("Clerk"), QStringLiteral("pass2"));
    pressOnYear();
    MDIVexaroEdu main;
    main.MDIForm_Load();
    EXPECT_EQ(main.findChild<QColorDialog*>(), nullptr); // made when first used

    // Back colour chosen and kept; fore colour dialog cancelled and not kept.
    onDialog<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(1, 2, 3));
        d->accept();
    });
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    onDialog<QColorDialog>([](QColorDialog* d) { d->reject(); });
    MessageService::instance().queueAnswer(QMessageBox::No);
    // Runs the entry by its menu name, as a click on it would.
    main.runEntry(QStringLiteral("mnuFormColor"));
    QSqlQuery q = runQuery(QStringLiteral("select BackColor, ForeColor from usermaster where userid = 2"));
    ASSERT_TRUE(q.next());
    // A colour is stored as one decimal number with red lowest, green times 256 and blue times
    // 65536. For 1, 2, 3 this gives 1 + 512 + 196608 = 197121.
    EXPECT_EQ(q.value(0).toString(), QString::number(1 + 256 * 2 + 65536 * 3));
    EXPECT_TRUE(q.value(1).isNull());
    // The running program takes over the new colour as well, without another log-in.
    EXPECT_EQ(gBackColor, QString::number(1 + 256 * 2 + 65536 * 3));
}
