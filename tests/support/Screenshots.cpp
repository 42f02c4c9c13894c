// Pictures of windows for a person to look at. Signs in on a copy of the template database,
// opens each named window (every registered one by default) in the real main window and saves
// the whole screen, window manager frames included, as <name>.png. Run under an X server by
// scripts/screenshots:
//   vx_screenshots --out DIR [--first-run | --data] [window...]
// frmLogin, frmYearSelect and MDIVexaroEdu are the start-up's own windows; frmPrinter (the print
// dialog over a small list), messageBox (the installer's "Updated") and
// frmBookIssueReceipt-return (the return page over open loans) are pictured only when named;
// --first-run starts without any study year, as a fresh installation does, and makes one in the
// study-year window the start-up opens (frmStudyYear-start-up); --data opens the windows on a
// small school (ScreenshotSchool.h) with their classes, papers, months or dates listed.
#include "core/SettingsFile.h"
#include "AllWindows.h"
#include "support/ScreenshotSchool.h"
#include "support/TestDb.h"

#include "core/Globals.h"
#include "core/Module.h"
#include "core/Password.h"
#include "core/Program.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "library/frmBookIssueReceipt.h"
#include "school/SessionContext.h"
#include "shell/MDIVexaroEdu.h"
#include "shell/WindowRegistry.h"
#include "shell/frmLogin.h"
#include "shell/frmStudyYear.h"
#include "shell/frmYearSelect.h"
#include "output/PrintEntry.h"
#include "output/frmPrinter.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QToolButton>
#include <cstdio>

using namespace vx;

namespace {

QString gOut;
QStringList gWanted;
bool gData = false; // --data: the small school of ScreenshotSchool.h

// Lets the window manager place and draw what was just shown.
void settle(int ms = 400)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

void printNewMessages(qsizetype& seen, const QString& name)
{
    const QStringList& shown = MessageService::instance().shown();
    for (; seen < shown.size(); ++seen)
        std::printf("  %s said: %s\n", qPrintable(name), qPrintable(shown[seen]));
}

// A tab strip too narrow for its captions shows scroll arrows: some tabs are out of sight.
void noteScrollingTabs(const QString& name)
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* bar = qobject_cast<QTabBar*>(w);
        if (!bar || !bar->isVisible())
            continue;
        for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
            if (arrow->isVisible()) {
                std::printf("  %s: the tabs of %s scroll\n", qPrintable(name), qPrintable(bar->parentWidget()->objectName()));
                break;
            }
    }
}

void grab(const QString& name)
{
    settle();
    noteScrollingTabs(name);
    const QString path = QDir(gOut).filePath(name + QStringLiteral(".png"));
    if (QGuiApplication::primaryScreen()->grabWindow(0).save(path))
        std::printf("%s\n", qPrintable(path));
    else
        std::printf("could not write %s\n", qPrintable(path));
    std::fflush(stdout);
}

void closeAll()
{
    shell::closeOpenWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle(100);
}

bool wanted(const QString& name) { return gWanted.isEmpty() || gWanted.contains(name); }

// The windows that are not registered: the print dialog over a small list, a message box.
bool grabUnregistered(const QString& name)
{
    if (name == QLatin1String("frmPrinter")) {
        Grid grid;
        grid.setCols(3);
        grid.setRows(3);
        const char* cells[3][3] = {{"SNo", "Name", "Amount"}, {"1", "RAVI", "1500.00"}, {"", "Total", "1500.00"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                grid.setTextMatrix(r, c, QString::fromLatin1(cells[r][c]));
        gPrintGrid = &grid;
        frmPrinter dialog;
        dialog.OptPDF->setChecked(true);
        dialog.show();
        grab(name);
        return true;
    }
    if (name == QLatin1String("messageBox")) {
        const auto box = makeMessageBox(QStringLiteral("Vexaro - Installation"), QStringLiteral("Updated"),
                                        QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
        box->show();
        grab(name);
        return true;
    }
    return false;
}

// The library's return page over open loans: two staff borrowers, one copy brought back in time
// and in the returns grid, one a fortnight late with its fine waiting in Total.
bool grabLibraryReturn(const QString& name)
{
    if (name != QLatin1String("frmBookIssueReceipt-return"))
        return false;
    if (!gData)
        shots::addLibraryLoans();
    auto* w = qobject_cast<library::frmBookIssueReceipt*>(
        shell::showWindow(QStringLiteral("frmBookIssueReceipt"), shell::WindowAccess::CheckedByCaller));
    if (!w)
        return true;
    w->SSTBookIssRecp->setCurrentIndex(library::frmBookIssueReceipt::ReturnPage);
    for (const char* copy : {"3100", "1100"}) {
        w->txtRecpBookNo->setText(QLatin1String(copy));
        w->lookUpLoan();
    }
    grab(name);
    return true;
}

// A start-up dialog: shown for its picture when wanted, then answered by fn.
template <typename Fn>
void onStartupDialog(const QString& name, Fn fn)
{
    MessageService::instance().queueDialog([name, fn](QDialog* d) {
        if (wanted(name)) {
            d->show();
            grab(name);
        }
        fn(d);
        d->hide();
        return d->result();
    });
}

void writeSettingsFile(const QString& folder, const QString& prefix)
{
    SettingsFile settings;
    settings.prefix = prefix;
    settings.companyName = QStringLiteral("Model School");
    settings.server = test::testServer();
    settings.folder = folder;
    settings.kind = QStringLiteral("W");
    if (!settings.write(QDir(folder).filePath(QStringLiteral("Access.qdx"))))
        throw std::runtime_error("cannot write Access.qdx");
}

int run(bool firstRun)
{
    app::registerAllWindows();
    QTemporaryDir folder;
    const QString prefix = test::uniqueName(QStringLiteral("vxshots"));
    test::TestDatabase tdb(prefix);
    runQuery(QStringLiteral("update usermaster set password = ? where userid = 999"), {hashPassword(QStringLiteral("shots"))});
    if (!firstRun) {
        const QDate today = QDate::currentDate();
        const QDate from(today.month() >= 6 ? today.year() : today.year() - 1, 6, 1);
        runQuery(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate, NewJoin) "
                                "values (1, ?, ?, ?, ?)"),
                 {QStringLiteral("%1-%2").arg(from.year()).arg((from.year() + 1) % 100, 2, 10, QLatin1Char('0')), from,
                  from.addYears(1).addDays(-1), from});
    }
    if (gData && !firstRun)
        shots::addLevelsAndStudents();
    runQuery(QStringLiteral("update AccessControl set Value = ? where Accessid = 'Version'"), {QStringLiteral(VX_VERSION)});
    writeSettingsFile(folder.path(), prefix);
    setProgramFolder(folder.path());

    onStartupDialog(QStringLiteral("frmLogin"), [](QDialog* d) {
        auto* login = qobject_cast<shell::frmLogin*>(d);
        login->cbouserName->setEditText(QStringLiteral("ADMINISTRATOR"));
        login->txtpassword->setText(QStringLiteral("shots"));
        login->cmdok->click();
    });
    if (firstRun) {
        // No year yet: the study-year window comes up by itself; a year is made there.
        onStartupDialog(QStringLiteral("frmStudyYear-start-up"), [](QDialog* d) {
            auto* w = d->findChild<shell::frmStudyYear*>(QStringLiteral("frmStudyYear"));
            const QDate today = QDate::currentDate();
            const QDate from(today.month() >= 6 ? today.year() : today.year() - 1, 6, 1);
            w->txtStudyYearName->setText(QStringLiteral("%1-%2").arg(from.year()).arg((from.year() + 1) % 100));
            w->dtpFromDate->setDate(from);
            w->dtpToDate->setDate(from.addYears(1).addDays(-1));
            w->DtpNewJoin->setDate(from);
            w->cmdSave_Click();
            w->cmdExit_Click();
            d->accept();
        });
    }
    onStartupDialog(QStringLiteral("frmYearSelect"), [](QDialog* d) {
        qobject_cast<shell::frmYearSelect*>(d)->msfYearSelect_KeyDown(Qt::Key_Return, Qt::NoModifier);
    });

    qsizetype seen = 0;
    shell::MDIVexaroEdu main;
    try {
        main.MDIForm_Load();
    } catch (const ProgramEnded& e) {
        printNewMessages(seen, QStringLiteral("start-up"));
        std::printf("the start-up ended the program (%d)\n", e.code);
        return 1;
    }
    main.showMaximized();
    settle(800);
    printNewMessages(seen, QStringLiteral("start-up"));
    if (gData) {
        try {
            shots::addSchoolData();
        } catch (const DbError& e) {
            std::printf("the school's data could not be made: %s\n", qPrintable(e.message()));
            return 1;
        }
    }
    if (wanted(QStringLiteral("MDIVexaroEdu")))
        grab(QStringLiteral("MDIVexaroEdu"));

    const QStringList startUpPictures = {QStringLiteral("frmLogin"), QStringLiteral("frmYearSelect"),
                                         QStringLiteral("frmStudyYear-start-up"), QStringLiteral("MDIVexaroEdu")};
    const QStringList names = gWanted.isEmpty() ? shell::registeredWindowNames() : gWanted;
    int missing = 0;
    for (const QString& name : names) {
        if (startUpPictures.contains(name))
            continue;
        if (!shell::isWindowRegistered(name)) {
            closeAll();
            if (grabUnregistered(name) || grabLibraryReturn(name))
                continue;
            std::printf("%s is not a registered window\n", qPrintable(name));
            ++missing;
            continue;
        }
        closeAll();
        try {
            QWidget* w = shell::showWindow(name, shell::WindowAccess::CheckedByCaller); // toolbar-only windows too
            if (gData && w)
                shots::showWithData(name, w);
        } catch (const ProgramEnded& e) {
            std::printf("%s ended the program (%d)\n", qPrintable(name), e.code);
            return 1;
        }
        printNewMessages(seen, name);
        grab(name);
    }
    closeAll();
    return missing ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VexaroEdu"));
    MessageService::instance().setScripted(true);
    setModuleFolder(QStringLiteral(VX_MODULE_DIR));
    setEndProgramHook([](int code) { throw ProgramEnded{code}; });
    bool firstRun = false;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            gOut = args[++i];
        else if (args[i] == QLatin1String("--first-run"))
            firstRun = true;
        else if (args[i] == QLatin1String("--data"))
            gData = true;
        else
            gWanted << args[i];
    }
    if (gOut.isEmpty())
        gOut = QStringLiteral("screenshots");
    QDir().mkpath(gOut);
    try {
        return run(firstRun);
    } catch (const ProgramEnded& e) {
        std::printf("the program ended (%d)\n", e.code);
    } catch (const DbError& e) {
        std::printf("%s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
    }
    return 1;
}
