// A new school's first day as the README walks it, through the real windows in the main window
// at 1366x768, by keys: log in, the first study year, a class and a section, a fee term with its
// dates, a fee head, a receipt book, the fee structure, admissions without and with their dues,
// the first receipt, and its PDF in the user's documents folder.
#include "core/SettingsFile.h"
#include "AppTestSupport.h"
#include "receipts/PrintFolders.h"

#include "PrintProgram.h"
#include "output/PrintRequest.h"
#include "output/WorkFiles.h"
#include "shell/frmYearSelect.h"
#include "ui/Grid.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <tuple>

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;
using namespace vx::apptest;

namespace {

class FirstDayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        ASSERT_TRUE(folders.dir.isValid());
        prefix = test::uniqueName(QStringLiteral("vxday"));
        tdb = std::make_unique<test::TestDatabase>(prefix); // the installed school: no year, no class
        ensureMenuCatalogue();
        // at installation the school kept the class and section levels only
        runQuery(QStringLiteral("update StGroup set Active = 'N' where StGroupid in (1, 2, 3)"));
        SettingsFile settings;
        settings.prefix = prefix;
        settings.companyName = QStringLiteral("ABC SCHOOL");
        settings.server = test::testServer();
        settings.folder = folders.dir.path();
        settings.kind = QStringLiteral("W");
        ASSERT_TRUE(settings.write(QDir(folders.programPath()).filePath(QStringLiteral("Access.qdx"))));
        app::registerAllWindows();
    }
    void TearDown() override
    {
        resetWindowRegistry();
        tdb.reset();
        resetProgramState();
    }

    static QWidget* openByMenu(MDIVexaroEdu& main, const char* entry, const char* window)
    {
        QAction* a = main.menuAction(QLatin1String(entry));
        EXPECT_NE(a, nullptr) << entry;
        if (!a)
            return nullptr;
        a->trigger();
        QCoreApplication::processEvents();
        QWidget* w = openWindowInstance(QLatin1String(window));
        EXPECT_NE(w, nullptr) << window << ": " << qPrintable(MessageService::instance().shown().join(QLatin1Char('/')));
        return w;
    }

    static QString lastShown() { return MessageService::instance().lastShown(); }
    // Save pressed by keys; what the window said last.
    static void saveSays(QWidget* w, const QString& said)
    {
        press(child<QPushButton>(w, "cmdSave"));
        EXPECT_EQ(lastShown(), said);
    }
    static QString shown() { return MessageService::instance().shown().join(QLatin1Char('/')); }

    test::PrivateFolders folders;
    QString prefix;
    std::unique_ptr<test::TestDatabase> tdb;
};

} // namespace

TEST_F(FirstDayTest, ReadmePathFromTheInstalledSchoolToThePrintedFirstReceipt)
{
    const QDate today = QDate::currentDate();
    const QDate from(today.month() >= 6 ? today.year() : today.year() - 1, 6, 1);
    const QDate to = from.addYears(1).addDays(-1);
    const QString yearName = QStringLiteral("%1-%2").arg(from.year()).arg(to.year() % 100, 2, 10, QLatin1Char('0'));
    const auto typed = [](const QDate& d) { return d.toString(QStringLiteral("ddMMyyyy")); };

    // First run: no backup, the log-in, the first study year, then the year list.
    MessageService& messages = MessageService::instance();
    messages.queueAnswer(QMessageBox::No); // "Make Back Up?"
    onDialog<frmLogin>([](frmLogin* w) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        typeInto(w->cbouserName, QStringLiteral("Admin"));
        typeInto(w->txtpassword, QStringLiteral("qorvu"));
        key(Qt::Key_Return); // to Login
        key(Qt::Key_Return); // pressed
    });
    messages.queueDialog([&](QDialog* frame) {
        EXPECT_EQ(lastShown(), QStringLiteral("Please Create the Study Year"));
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        QWidget* w = child(frame, "frmStudyYear");
        typeInto(child(w, "txtStudyYearName"), yearName);
        typeInto(child(w, "dtpFromDate"), typed(from));
        typeInto(child(w, "dtpToDate"), typed(to));
        typeInto(child(w, "DtpNewJoin"), typed(from));
        saveSays(w, QStringLiteral("Insert Successfully"));
        press(child<QPushButton>(w, "cmdExit"));
        return frame->result();
    });
    onDialog<frmYearSelect>([](frmYearSelect* w) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        key(Qt::Key_Return);
    });
    MDIVexaroEdu main;
    main.MDIForm_Load();
    ASSERT_FALSE(gStudyYearId.isEmpty()) << qPrintable(shown());
    EXPECT_EQ(main.panelText(4), yearName);
    ASSERT_TRUE(apptest::showActive(main));

    // 1. A class and a section.
    QWidget* w = openByMenu(main, "mnuClassMaster", "frmStGroupDet");
    ASSERT_NE(w, nullptr);
    for (const auto& [level, entry] : {std::pair{"CLASS", "I"}, std::pair{"SECTION", "A"}}) {
        typeInto(child(w, "cboStGroupName"), QLatin1String(level));
        typeInto(child(w, "txtStGroupDet"), QLatin1String(entry));
        press(child<QPushButton>(w, "cmdSave"));
        EXPECT_EQ(lastShown(), QStringLiteral("Insert Successfully")) << level;
    }
    press(child<QPushButton>(w, "cmdExit"));

    // 2 and 3. A fee term with its dates, and a fee head with a new income account.
    w = openByMenu(main, "mnuFeesmaster", "frmFeesMaster");
    ASSERT_NE(w, nullptr);
    auto* tabs = child<QTabWidget>(w, "SSTFees");
    chooseTab(tabs, QStringLiteral("Fees Terms"));
    typeInto(child(w, "txtFeesTermName"), QStringLiteral("TERM I"));
    saveSays(w, QStringLiteral("Insert Successfully"));
    chooseTab(tabs, QStringLiteral("Fees Term Setting"));
    typeInto(child(w, "cboFeesTerm"), QStringLiteral("TERM I"));
    typeInto(child(w, "dtpEntryDate"), typed(from));
    typeInto(child(w, "dtpLastDate"), typed(to));
    saveSays(w, QStringLiteral("Insert Successfully"));
    chooseTab(tabs, QStringLiteral("Fees Master"));
    typeInto(child(w, "txtFeesName"), QStringLiteral("TUITION FEES"));
    typeInto(child(w, "cboAcctName"), QStringLiteral("TUITION FEES"));
    saveSays(w, QStringLiteral("Insert Successfully"));
    press(child<QPushButton>(w, "cmdExit"));

    // 4. A receipt book numbering the fee head.
    w = openByMenu(main, "mnuFeesBills", "frmFeesBills");
    ASSERT_NE(w, nullptr);
    tabs = child<QTabWidget>(w, "SSTFeesBill");
    chooseTab(tabs, QStringLiteral("Fees Bill"));
    typeInto(child(w, "txtFeesBillsName"), QStringLiteral("SCHOOL"));
    typeInto(child(w, "txtBillPrefix"), QStringLiteral("S"));
    typeInto(child(w, "txtBillNo"), QStringLiteral("100"));
    typeInto(child(w, "txtPrinthead"), QStringLiteral("ABC SCHOOL"));
    saveSays(w, QStringLiteral("Insert Successfully"));
    chooseTab(tabs, QStringLiteral("Fees Bill Plan"));
    typeInto(child(w, "cboFeesBill"), QStringLiteral("SCHOOL"));
    tickByKeys(child<QListWidget>(w, "lstFeesDetail"), QStringLiteral("TUITION FEES"));
    saveSays(w, QStringLiteral("Insert Successfully"));
    press(child<QPushButton>(w, "cmdExit"));

    // 5. The fee structure: class I, section A, the term, the head, 1500.
    w = openByMenu(main, "mnuFeesStructure", "frmFeesStructureNew");
    ASSERT_NE(w, nullptr);
    tickByKeys(child<QListWidget>(w, "lstClass"), QStringLiteral("I"));
    tickByKeys(child<QListWidget>(w, "LstSection"), QStringLiteral("A"));
    tickByKeys(child<QListWidget>(w, "lstFeesTerm"), QStringLiteral("TERM I"));
    tickByKeys(child<QListWidget>(w, "lstFeesName"), QStringLiteral("TUITION FEES"));
    typeInto(child(w, "txtFeesAmount"), QStringLiteral("1500"));
    saveSays(w, QStringLiteral("Insert Successfully"));
    press(child<QPushButton>(w, "cmdExit"));

    // 6. Two admissions to class I A: the first without, the second with Update Fees Structure.
    w = openByMenu(main, "MnuStudentDetailMaster", "frmStudentDetail");
    ASSERT_NE(w, nullptr);
    QStringList numbers;
    for (const auto& [admission, name, dues] : {std::tuple{"ADM1", "BALA MURUGAN", false}, std::tuple{"ADM2", "ARUN KUMAR", true}}) {
        SCOPED_TRACE(name);
        numbers << child<QLineEdit>(w, "txtStudentNo")->text();
        typeInto(child(w, "txtApplicationNo"), QLatin1String(admission));
        typeInto(child(w, "txtStudentName"), QLatin1String(name));
        tabs = child<QTabWidget>(w, "SSTDet");
        chooseTab(tabs, QStringLiteral("Edu"));
        typeInto(child(w, "cboClass"), QStringLiteral("I"));
        typeInto(child(w, "cboSection"), QStringLiteral("A"));
        chooseTab(tabs, QStringLiteral("Others"));
        auto* updateFees = child<QCheckBox>(w, "chkUpdateFees");
        ASSERT_FALSE(updateFees->isChecked());
        if (dues)
            press(updateFees);
        ASSERT_EQ(updateFees->isChecked(), dues);
        key(Qt::Key_F2);
        EXPECT_EQ(lastShown(), QStringLiteral("Insert Successfully"));
    }
    ASSERT_NE(numbers.first(), numbers.last());
    press(child<QPushButton>(w, "cmdExit"));

    // 7. The receipt window finds the first student but he has no dues.
    w = openByMenu(main, "mnuStudentFeesCollection", "frmAllFeesCollection");
    ASSERT_NE(w, nullptr);
    typeInto(child(w, "txtStudentNo"), numbers.first());
    key(Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(w, "txtStudentName")->text(), QStringLiteral("BALA MURUGAN"));
    EXPECT_EQ(lastShown(), QStringLiteral("Please Select Valid Student"));
    const QString studentNo = numbers.last();

    // The first receipt, of the second student, by the keys the README names; printed as a PDF.
    typeInto(child(w, "txtStudentNo"), studentNo);
    key(Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(w, "txtStudentName")->text(), QStringLiteral("ARUN KUMAR")) << qPrintable(shown());
    key(Qt::Key_A); // every due marked
    key(Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(w, "txtFeesAmount")->text(), QStringLiteral("1500.00"));
    EXPECT_EQ(QApplication::focusWidget(), child(w, "txtFeesAmount"));
    key(Qt::Key_Return); // spread over the lines
    messages.clearShown();
    key(Qt::Key_F2);
    EXPECT_EQ(shown(), QString());
    const QString receipt = queryValue(gConn(), QStringLiteral("select max(TranRefno) from StudentFeesCollection "
                                                               "where StudentNo = ? and FeesAmount = 1500"),
                                       {studentNo.toLongLong()})
                                .toString();
    ASSERT_FALSE(receipt.isEmpty()) << "no receipt saved";

    // the print request the window left for VexaroPrint, printed by the PDF route into Documents
    const PrintRequest request = readPrintRequest(printRequestPath());
    EXPECT_EQ(request.tranRefno, receipt);
    QFile ini(QDir(userWorkFolder()).filePath(QStringLiteral("VexaroPrint.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("Route=pdf\nPrinter=\nPdfFolder=\n");
    ini.close();
    QStringList opened;
    setFileOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    const int code = print::printRequestedReceipts(gConn(), request, gCompanyName, print::readReceiptPrintSettings());
    setFileOpener([](const QString&) { return true; });
    EXPECT_EQ(code, 0) << qPrintable(shown());
    const QString pdf = folders.documentsPath() + QStringLiteral("/VexaroEdu/Receipt-") + receipt + QStringLiteral(".pdf");
    EXPECT_TRUE(QFileInfo(pdf).isFile() && QFileInfo(pdf).size() > 0) << qPrintable(pdf);
    EXPECT_EQ(opened, QStringList{pdf});
    closeOpenWindows();
}
