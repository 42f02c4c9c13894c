// The office guide's roads (docs/office-guide.md), one per area, through the real windows in the
// main window at 1366x768: each window opened from the menus by the path the guide gives, the
// set-up in the guide's order, then the everyday task, by the keys the guide names.
#include "AppTestSupport.h"
#include "receipts/PrintFolders.h"
#include "installer/ProcTestSupport.h"
#include "installer/Seeds.h"
#include "installer/frmInstallation.h"
#include "installer/Installation.h"
#include "core/Program.h"
#include "core/SettingsFile.h"

#include "db/LookupQueries.h"
#include "output/PrintRequest.h"
#include "output/WorkFiles.h"
#include "support/GridLines.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimeEdit>

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;
using namespace vx::apptest;
using test::exec;
using test::gridLines;
using test::one;
using test::rows;

namespace {

// The school the README's first run and set-up leave: the working year (June to May), the
// class and section levels in use, classes I and II and section A, two students in I A; the
// administrator signed in.
class OfficeGuideTest : public ShellTest {
protected:
    void SetUp() override
    {
        dbPrefix = test::uniqueName(QStringLiteral("vxguide")); // the installer finds the school by it
        ShellTest::SetUp();
        ASSERT_TRUE(folders.dir.isValid());
        const QDate today = QDate::currentDate();
        from = QDate(today.month() >= 6 ? today.year() : today.year() - 1, 6, 1);
        to = from.addYears(1).addDays(-1);
        putStudyYear(1, QStringLiteral("%1-%2").arg(from.year()).arg(to.year() % 100, 2, 10, QLatin1Char('0')), from, to);
        gStudyYearId = QStringLiteral("1");
        gYearFromDate = from;
        gYearToDate = to;
        gUserId = QStringLiteral("999");
        gUserName = QStringLiteral("ADMINISTRATOR");
        gCanAdd = gCanEdit = gCanView = gCanDelete = gCanPrint = gCanDiscount = gCanLockDates = true;
        setUserAuthenticated(true);
        exec(QStringLiteral("update StGroup set Active = 'N' where StGroupid in (1, 2, 3)"));
        clearLevelFlags();
        LoadGroupLevelFlags();
        test::addLevelEntry(41, 4, QStringLiteral("I"));
        test::addLevelEntry(42, 4, QStringLiteral("II"));
        test::addLevelEntry(51, 5, QStringLiteral("A"));
        for (const auto& [no, name] : {std::pair{1001, "ARUN KUMAR"}, std::pair{1002, "BALA MURUGAN"}})
            test::addStudent(no, no - 1000, QLatin1String(name), 1, 41, 51);
        app::registerAllWindows();
        main = std::make_unique<MDIVexaroEdu>();
        ASSERT_TRUE(showActive(*main));
    }
    void TearDown() override
    {
        closeOpenWindows();
        main.reset();
        ShellTest::TearDown();
        clearLevelFlags();
    }
    // The level flags as a program starts with them, before the school's are read.
    static void clearLevelFlags()
    {
        for (bool* flag : {&gShowYear, &gShowSemester, &gShowDepartment, &gShowClass, &gShowSection, &gSubYear,
                           &gSubSemester, &gSubDepartment, &gSubClass, &gSubSection})
            *flag = false;
    }

    QWidget* open(const QStringList& path, const char* window) { return openByMenu(*main, path, window); }

    // VexaroEduInstall over this school, from the settings file in the program folder.
    void runInstallerAgain()
    {
        SettingsFile settings = test::testSettings(dbPrefix);
        settings.folder = folders.programPath();
        ASSERT_TRUE(settings.write(QDir(folders.programPath()).filePath(QStringLiteral("Access.qdx"))));
        {
            install::frmInstallation w;
            w.Form_Activate();
            w.cmdNext->click();
            ASSERT_EQ(w.SSTInstall->currentIndex(), 1);
            w.cmdInstall->click();
            EXPECT_SAME(lastShown(), QStringLiteral("Installation is Successfully Completed"));
            EXPECT_THROW(w.cmdNext_Click(), ProgramEnded);
        }
        QSqlDatabase::database(install::kInstallConnection, false).close();
        test::dropDatabase(QStringLiteral("Temp") + dbPrefix + QStringLiteral("Education"));
    }

    static QString lastShown() { return MessageService::instance().lastShown(); }
    static QString said() { return MessageService::instance().shown().join(QLatin1Char('/')); }
    // Save (or another button) pressed by keys; what the window said last.
    static void pressSays(QAbstractButton* b, const QString& text)
    {
        MessageService::instance().clearShown();
        press(b);
        EXPECT_SAME(lastShown(), text) << qPrintable(said());
    }
    // A key where the focus is; what the window said.
    static void keySays(Qt::Key k, const QString& text)
    {
        MessageService::instance().clearShown();
        key(k);
        EXPECT_SAME(said(), text);
    }
    // Each text typed where the focus is, then Enter.
    static void typeEach(std::initializer_list<QString> texts)
    {
        for (const QString& text : texts) {
            QTest::keyClicks(QApplication::focusWidget(), text);
            key(Qt::Key_Return);
        }
    }
    // A list window's boxes typed, its view chosen (if named) and View pressed: what its list shows.
    static QStringList listShown(QWidget* w, std::initializer_list<std::pair<const char*, QString>> boxes,
                                 const char* view = nullptr)
    {
        for (const auto& [box, text] : boxes)
            typeInto(child(w, box), text);
        if (view)
            press(child<QRadioButton>(w, view));
        press(child<QPushButton>(w, "cmdView"));
        return gridLines(child<Grid>(w, "msfView"));
    }
    static QString typed(const QDate& d) { return d.toString(QStringLiteral("ddMMyyyy")); }
    static void close(QWidget* w) { press(child<QPushButton>(w, "cmdExit")); }

    test::PrivateFolders folders;
    std::unique_ptr<MDIVexaroEdu> main;
    QDate from, to;
};

} // namespace

TEST_F(OfficeGuideTest, LibraryBooksRulesAnIssueAndALateReturnWithItsFineReceipt)
{
    const QDate today = QDate::currentDate();
    // 1. Class I's borrowing rules: two books kept 7 days, then 2 a day; saved with Alt+V.
    QWidget* w = open({"Master", "Library", "Library Book Detail"}, "frmLibraryBookMaster");
    ASSERT_NE(w, nullptr);
    auto* tabs = child<QTabWidget>(w, "SSTBookMaster");
    EXPECT_SAME(tabs->tabText(tabs->currentIndex()), QStringLiteral("View"));
    chooseTab(tabs, QStringLiteral("Terms and Conditions"));
    typeInto(child(w, "cboClass"), QStringLiteral("I"));
    typeInto(child(w, "txtClassStudentBookno"), QStringLiteral("2"));
    typeInto(child(w, "txtClassStudentDays"), QStringLiteral("7"));
    typeInto(child(w, "txtClassFinePerDay"), QStringLiteral("2"));
    MessageService::instance().clearShown();
    accessKey(Qt::Key_V);
    EXPECT_SAME(said(), QStringLiteral("Insert Successfully"));

    // 2. A title with two copies: No of Copies and Enter propose the numbers, Enter lists them.
    chooseTab(tabs, QStringLiteral("Book Detail Entry"));
    const QString bookId = child<QLineEdit>(w, "txtBookID")->text();
    typeInto(child(w, "txtBookName"), QStringLiteral("ALGEBRA"));
    typeInto(child(w, "txtBookCost"), QStringLiteral("150"));
    typeInto(child(w, "txtNoofCopies"), QStringLiteral("2"));
    key(Qt::Key_Return);
    EXPECT_SAME(child<QLineEdit>(w, "txtStartNo")->text(), bookId + QStringLiteral("100"));
    EXPECT_SAME(child<QLineEdit>(w, "txtEndNo")->text(), bookId + QStringLiteral("101"));
    key(Qt::Key_Return); // Start No
    key(Qt::Key_Return); // End No: the copies listed
    EXPECT_SAME(child<Grid>(w, "msfEntry")->textMatrix(2, 1), bookId + QStringLiteral("101"));
    pressSays(child<QPushButton>(w, "cmdSave"), QStringLiteral("Insert Successfully"));
    close(w);

    // 3. The issue, two weeks ago, to the first student.
    w = open({"Transaction", "Library Book Issue and Receipt"}, "frmBookIssueReceipt");
    ASSERT_NE(w, nullptr);
    tabs = child<QTabWidget>(w, "SSTBookIssRecp");
    EXPECT_SAME(tabs->tabText(tabs->currentIndex()), QStringLiteral("Book Issue"));
    typeInto(child(w, "DtpIssueDate"), typed(today.addDays(-14)));
    press(child<QRadioButton>(w, "optStudent"));
    typeInto(child(w, "txtID"), QStringLiteral("1001"));
    key(Qt::Key_Return);
    EXPECT_SAME(child<QLineEdit>(w, "txtName")->text(), QStringLiteral("ARUN KUMAR"));
    typeInto(child(w, "txtIssueBookNo"), bookId + QStringLiteral("100"));
    key(Qt::Key_Return);
    EXPECT_SAME(child<Grid>(w, "msfBookIssueDet")->textMatrix(1, 2), QStringLiteral("ALGEBRA"));
    key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), child(w, "cmdSave"));
    keySays(Qt::Key_F2, QStringLiteral("Insert Successfully"));

    // 4. Back today: 14 - 7 - 1 = 6 late days at 2, the fine taken with Enter, saved with F2.
    chooseTab(tabs, QStringLiteral("Book Receive Entry"));
    typeInto(child(w, "txtRecpBookNo"), bookId + QStringLiteral("100"));
    key(Qt::Key_Return);
    EXPECT_SAME(child<QLineEdit>(w, "txtLateDays")->text(), QStringLiteral("6"));
    EXPECT_SAME(child<QLineEdit>(w, "txtTotal")->text(), QStringLiteral("12"));
    EXPECT_EQ(QApplication::focusWidget(), child(w, "txtTotal"));
    key(Qt::Key_Return);
    key(Qt::Key_Escape);
    keySays(Qt::Key_F2, QStringLiteral("Insert Successfully"));
    EXPECT_SAME(rows(QStringLiteral("select BookNo, Fine from BookReceipt")), QStringList{bookId + QStringLiteral("100|12.00")});
    const PrintRequest request = readPrintRequest(printRequestPath());
    EXPECT_EQ(request.entryType, QStringLiteral("BR"));
    EXPECT_SAME(request.tranRefno, one(QStringLiteral("select Tranrefno from BookReceipt")));
    close(w);
}

TEST_F(OfficeGuideTest, AttendancePeriodsTheWeeklyHolidayAndADaysAttendanceByKeys)
{
    // 1. Two periods of the day.
    QWidget* w = open({"Master", "Attendance", "Attendance Master"}, "frmAttendanceMaster");
    ASSERT_NE(w, nullptr);
    auto* tabs = child<QTabWidget>(w, "SSTAttendance");
    chooseTab(tabs, QStringLiteral("Attendance Period"));
    for (const char* period : {"I", "II"}) {
        typeInto(child(w, "txtAttendancePeriod"), QLatin1String(period));
        pressSays(child<QPushButton>(w, "cmdSave"), QStringLiteral("Insert Successfully"));
    }
    // 2. The calendar days of the year: the installer run again over the school, as the README
    // says (Next, Install, OK, Next).
    runInstallerAgain();
    EXPECT_SAME(one(QStringLiteral("select count(*) from DateMaster where DayDate between ? and ?"), {from, to}),
                QString::number(from.daysTo(to) + 1));
    // 3. Sunday, the weekly holiday.
    chooseTab(tabs, QStringLiteral("Holiday Master Detail"));
    typeInto(child(w, "cboWeeklyHoliday"), QStringLiteral("Sunday"));
    pressSays(child<QPushButton>(w, "cmdWeeklyUpdate"), QStringLiteral("Updated"));
    close(w);

    // 4. The day's attendance of I A: listed with View, the second student absent in period II.
    QDate day = QDate::currentDate();
    while (day.dayOfWeek() != Qt::Monday)
        day = day.addDays(-1);
    ASSERT_GE(day, from);
    w = open({"Entry", "Student Addtional Detail", "Attendance Entry"}, "frmAttendanceEntry");
    ASSERT_NE(w, nullptr);
    typeInto(child(w, "cboClass"), QStringLiteral("I"));
    typeInto(child(w, "cboSection"), QStringLiteral("A"));
    typeInto(child(w, "dtpAttDate"), typed(day));
    accessKey(Qt::Key_V);
    auto* grid = child<Grid>(w, "msfEntry");
    ASSERT_EQ(grid->rows(), 3) << qPrintable(said());
    EXPECT_SAME(grid->textMatrix(2, 3), QStringLiteral("BALA MURUGAN"));
    EXPECT_EQ(QApplication::focusWidget(), grid->view());
    key(Qt::Key_Down); // the list opens on the first student's last period
    key(Qt::Key_A);
    EXPECT_SAME(grid->textMatrix(2, 5), QStringLiteral("A"));
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), child(w, "cmdSave"));
    MessageService::instance().clearShown();
    MessageService::instance().queueAnswer(QMessageBox::No); // no messages to the parents
    key(Qt::Key_Return);
    EXPECT_SAME(said(), QStringLiteral("Insert Successfully\r\n Send SMS?"));
    EXPECT_SAME(rows(QStringLiteral("select a.StudentNo, a.ii from Absent a join DateMaster d "
                                    "on d.DateMasterid = a.DayMasterid where d.DayDate = ?"),
                     {day}),
                QStringList{QStringLiteral("1002|A")});
    close(w);
}

TEST_F(OfficeGuideTest, ExaminationsSubjectsAnExamTheMarksOfAPaperAndTheMarkList)
{
    // 1. Class I A's subjects, typed in the grid by Enter; Esc goes to Save.
    QWidget* w = open({"Master", "Exam Mark Master", "Subjects"}, "frmSubjectMaster");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), child(w, "cboClass"));
    typeEach({QStringLiteral("I"), QStringLiteral("A"), QStringLiteral("CORE"), QString(), QStringLiteral("TAM"),
              QStringLiteral("TAMIL"), QStringLiteral("Y"), QStringLiteral("MAT"), QStringLiteral("MATHS"),
              QStringLiteral("Y")});
    key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), child(w, "cmdSave"));
    keySays(Qt::Key_Return, QStringLiteral("Insert Successfully"));
    close(w);

    // 2. The exam and its term.
    w = open({"Master", "Exam Mark Master", "Exam Master"}, "frmExammaster");
    ASSERT_NE(w, nullptr);
    auto* tabs = child<QTabWidget>(w, "sstExam");
    chooseTab(tabs, QStringLiteral("Exam"));
    typeInto(child(w, "txtExamName"), QStringLiteral("QUARTERLY"));
    pressSays(child<QPushButton>(w, "cmdSave"), QStringLiteral("Insert Successfully"));
    chooseTab(tabs, QStringLiteral("Subject Term"));
    typeInto(child(w, "txtSubExam"), QStringLiteral("WRITTEN"));
    pressSays(child<QPushButton>(w, "cmdSave"), QStringLiteral("Insert Successfully"));
    close(w);

    // 3. The marks of the MATHS paper: the boxes by Enter, the marks down the column, then Save.
    w = open({"Entry", "Student Addtional Detail", "Mark List Entry"}, "frmExamMarkEntry");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), child(w, "cboClass"));
    typeEach({QStringLiteral("I"), QStringLiteral("A"), QStringLiteral("QUARTERLY"), QStringLiteral("MATHS"),
              QStringLiteral("WRITTEN"), QString(), QString(), QStringLiteral("100"), QStringLiteral("35")});
    EXPECT_EQ(QApplication::focusWidget(), child(w, "DtpExamDate"));
    key(Qt::Key_Return);
    auto* grid = child<Grid>(w, "msfEntry");
    ASSERT_EQ(grid->rows(), 3) << qPrintable(said());
    EXPECT_EQ(QApplication::focusWidget(), child(w, "txtAdd"));
    typeEach({QStringLiteral("78"), QStringLiteral("A")});
    EXPECT_EQ(QApplication::focusWidget(), child(w, "cmdSave"));
    keySays(Qt::Key_Return, QStringLiteral("Insert Successfully"));
    close(w);

    // 4. The mark list of the exam, the normal view.
    w = open({"Reports", "Student Mark Report", "Exam Mark List"}, "frmExamMarkList");
    ASSERT_NE(w, nullptr);
    const QStringList lines =
        listShown(w, {{"cboClass", QStringLiteral("I")}, {"cboExam", QStringLiteral("QUARTERLY")}}, "OptNormalView");
    EXPECT_TRUE(lines.filter(QStringLiteral("ARUN KUMAR")).value(0).contains(QStringLiteral("|78")))
        << qPrintable(lines.join(QLatin1Char('\n')));
    close(w);
}

TEST_F(OfficeGuideTest, TimetableClassHoursNamesAClassWeekAndItsView)
{
    // the staff member, saved on the staff road
    exec(QStringLiteral("insert into StaffDetail (Staffid, StaffName, Active) values (1, 'RAVI', 'Y')"));
    // 1. Two class periods of the day.
    QWidget* w = open({"Master", "Time Table", "Class Hours"}, "frmTimeTableMaster");
    ASSERT_NE(w, nullptr);
    const struct {
        const char* name;
        QTime start, end;
    } hours[] = {{"I", QTime(9, 0), QTime(9, 45)}, {"II", QTime(9, 45), QTime(10, 30)}};
    for (const auto& h : hours) {
        for (const auto& [box, time] : {std::pair{"dtpStartTime", h.start}, std::pair{"dtpEndTime", h.end}}) {
            auto* edit = child<QTimeEdit>(w, box);
            edit->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(edit, time.toString(QStringLiteral("h:mm AP")));
            EXPECT_EQ(edit->time(), time) << box;
        }
        typeInto(child(w, "txtPeriod"), QLatin1String(h.name));
        typeInto(child(w, "cboPeriodType"), QStringLiteral("CLASS"));
        pressSays(child<QPushButton>(w, "cmdSave"), QStringLiteral("Insert Successfully"));
    }
    close(w);

    // 2. The timetable's class, section and subject.
    w = open({"Master", "Time Table", "Time Table Preparation"}, "frmTimeTablePreParation");
    ASSERT_NE(w, nullptr);
    auto* tabs = child<QTabWidget>(w, "SSTTimeTable");
    for (const auto& [tab, box, name] : {std::tuple{"Class Detail", "txtClassName", "I"},
                                         std::tuple{"Section Detail", "txtSectionName", "A"},
                                         std::tuple{"Subject Master", "txtSubjectName", "MATHS"}}) {
        chooseTab(tabs, QLatin1String(tab));
        typeInto(child(w, box), QLatin1String(name));
        pressSays(child<QPushButton>(w, "cmdSave"), QStringLiteral("Insert Successfully"));
    }

    // 3. The class week: MATHS with RAVI in period I on Monday and Tuesday.
    press(child<QPushButton>(w, "cmdTimeTable"));
    QWidget* week = openWindowInstance(QStringLiteral("frmTimetableEntry"));
    ASSERT_NE(week, nullptr);
    for (const auto& [box, text] : {std::pair{"cboClass", "I"}, std::pair{"cboSection", "A"},
                                    std::pair{"cboSubject", "MATHS"}, std::pair{"cboStaff", "RAVI"}})
        typeInto(child(week, box), QLatin1String(text));
    tickByKeys(child<QListWidget>(week, "lstDays"), QStringLiteral("MONDAY"));
    tickByKeys(child<QListWidget>(week, "lstDays"), QStringLiteral("TUESDAY"));
    auto* hourList = child<QListWidget>(week, "lstHours");
    ASSERT_GE(hourList->count(), 1);
    tickByKeys(hourList, hourList->item(0)->text());
    press(child<QPushButton>(week, "cmdAdd"));
    pressSays(child<QPushButton>(week, "cmdTimeSave"), QStringLiteral("Insert Successfully"));
    EXPECT_SAME(one(QStringLiteral("select count(*) from TimeTableEntry")), QStringLiteral("2"));
    close(week);
    close(w);

    // 4. The class's week in the view.
    w = open({"Reports", "Student Report", "Student Time Table View"}, "frmTimeTableReportView");
    ASSERT_NE(w, nullptr);
    const QString shownWeek =
        listShown(w, {{"cboClass", QStringLiteral("I")}, {"cboSection", QStringLiteral("A")}}, "optTimeTableView")
            .join(QLatin1Char('\n'));
    EXPECT_EQ(shownWeek.count(QStringLiteral("|MATHS")), 2) << qPrintable(shownWeek);
    close(w);
}

TEST_F(OfficeGuideTest, StaffAndPayrollAMemberTheMonthStandingPayAndTheMonthsSalary)
{
    // 1. A staff member with a new department and designation, saved with F2.
    QWidget* w = open({"Master", "Staff Master", "Staff Detail"}, "frmStaffDetails");
    ASSERT_NE(w, nullptr);
    typeInto(child(w, "txtStaffName"), QStringLiteral("RAVI"));
    chooseTab(child<QTabWidget>(w, "SSTDet"), QStringLiteral("Official Detail"));
    EXPECT_TRUE(child<QCheckBox>(w, "chkActive")->isChecked());
    typeInto(child(w, "cboDepartment"), QStringLiteral("MATHS"));
    typeInto(child(w, "cboDesignation"), QStringLiteral("TEACHER"));
    keySays(Qt::Key_F2, QStringLiteral("Insert Successfully"));
    close(w);

    // 2. The month master: this month with its working days.
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    const QString monthName = first.toString(QStringLiteral("MMM yyyy")).toUpper();
    w = open({"Master", "Staff Master", "Salary Detail Master"}, "frmSalaryMaster");
    ASSERT_NE(w, nullptr);
    accessKey(Qt::Key_M);
    EXPECT_EQ(child<QTabWidget>(w, "SSTSalaryMaster")->currentIndex(), 1);
    typeInto(child(w, "txtMonthDetailName"), monthName);
    typeInto(child(w, "dtpFromDate"), typed(first));
    typeInto(child(w, "dtpToDate"), typed(first.addMonths(1).addDays(-1)));
    typeInto(child(w, "txtNoofDays"), QString::number(first.daysInMonth()));
    typeInto(child(w, "txtLeave"), QStringLiteral("2"));
    pressSays(child<QPushButton>(w, "cmdSave"), QStringLiteral("Insert Successfully"));
    close(w);

    // 3. The member's standing pay: Enter on the member, the basic pay typed, no PF or ESI.
    w = open({"Entry", "Staff Detail", "Staff Salary Detail"}, "frmStaffSalaryDetail");
    ASSERT_NE(w, nullptr);
    auto* staff = child<Grid>(w, "msfStaffDetail");
    ASSERT_GE(staff->rows(), 2);
    staff->setCurrentCell(1, 3);
    staff->view()->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), child(w, "txtAdd"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("15000"));
    for (int heads = child<Grid>(w, "msfSalaryDetail")->rows() - 1; heads > 0; --heads)
        key(Qt::Key_Return); // down the amounts, then to the attributes
    auto* attributes = child<Grid>(w, "msfAttributes");
    EXPECT_EQ(QApplication::focusWidget(), attributes->view());
    attributes->setCurrentCell(1, 1);
    key(Qt::Key_Space); // PF
    key(Qt::Key_Down);
    key(Qt::Key_Space); // ESI
    keySays(Qt::Key_F2, QStringLiteral("Insert Successfully"));
    close(w);

    // 4. The month's salary: the month by Enter, the member by Enter, saved with F2.
    w = open({"Transaction", "Staff Month Salary Entry"}, "frmStaffMonthSalary");
    ASSERT_NE(w, nullptr);
    typeInto(child(w, "cboMonthDetail"), monthName);
    key(Qt::Key_Return);
    staff = child<Grid>(w, "msfStaffDetail");
    EXPECT_EQ(QApplication::focusWidget(), staff->view());
    ASSERT_GE(staff->rows(), 2) << qPrintable(said());
    staff->setCurrentCell(1, 2);
    key(Qt::Key_Return);
    EXPECT_SAME(child<QLineEdit>(w, "txtNetSalary")->text(), QStringLiteral("15000.00"));
    keySays(Qt::Key_F2, QStringLiteral("Insert Successfully"));
    EXPECT_SAME(one(QStringLiteral("select Amount from MonthStaffSalary where Salaryid = 1")), QStringLiteral("15000.00"));
    close(w);
}

TEST_F(OfficeGuideTest, StockTheSupplierAnItemAPurchaseAndAStudentsIssue)
{
    // 1. The supplier, an account under Sundry Creditors.
    QWidget* w = open({"Master", "Accounts Detail", "Account Master"}, "frmAccountMaster");
    ASSERT_NE(w, nullptr);
    typeInto(child(w, "txtAccountName"), QStringLiteral("BOOK HOUSE"));
    typeInto(child(w, "CboGroup"), QStringLiteral("SUNDRY CREDITORS"));
    pressSays(child<QPushButton>(w, "cmdSave"), QStringLiteral("Insert Successfully"));
    close(w);

    // 2. The item.
    w = open({"Master", "Stock Master", "Stock Item Detail"}, "frmStockItemMaster");
    ASSERT_NE(w, nullptr);
    const QString item = child<QLineEdit>(w, "txtItemid")->text();
    typeInto(child(w, "txtItemName"), QStringLiteral("NOTE BOOK"));
    typeInto(child(w, "txtPurRate"), QStringLiteral("20"));
    pressSays(child<QPushButton>(w, "cmdSave"), QStringLiteral("Insert Successfully"));
    close(w);

    // 3. A purchase of 50: the header, Enter from the invoice date into the lines, Esc twice to Save.
    w = open({"Master", "Stock Master", "Purchase Master"}, "frmPurchase");
    ASSERT_NE(w, nullptr);
    typeInto(child(w, "txtPartyName"), QStringLiteral("BOOK HOUSE"));
    typeInto(child(w, "txtInvNo"), QStringLiteral("A-101"));
    typeInto(child(w, "dtpInvDate"), typed(QDate::currentDate()));
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), child(w, "txtAdd"));
    typeEach({item, QStringLiteral("50"), QString(), QString(), QString()});
    EXPECT_SAME(child<Grid>(w, "msfPurchase")->textMatrix(1, 2), QStringLiteral("NOTE BOOK"));
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), child(w, "cmdSave"));
    keySays(Qt::Key_Return, QStringLiteral("Insert Successfully"));
    close(w);

    // 4. Two note books to the first student: his number and Enter, the line, Esc to Save.
    w = open({"Transaction", "Stock Issue Entry"}, "frmStockIssueEntry");
    ASSERT_NE(w, nullptr);
    press(child<QRadioButton>(w, "OptIndividual"));
    typeInto(child(w, "txtStudentNo"), QStringLiteral("1001"));
    key(Qt::Key_Return);
    EXPECT_SAME(child<QLineEdit>(w, "txtStudentName")->text(), QStringLiteral("ARUN KUMAR"));
    EXPECT_EQ(QApplication::focusWidget(), child(w, "txtAdd"));
    typeEach({item, QStringLiteral("2")});
    key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), child(w, "cmdSave"));
    keySays(Qt::Key_Return, QString());
    EXPECT_SAME(rows(QStringLiteral("select IssRec, sum(Qty) from Stock group by IssRec order by 1")),
                (QStringList{QStringLiteral("I|2"), QStringLiteral("R|50")}));
    EXPECT_EQ(readPrintRequest(printRequestPath()).entryType, QStringLiteral("BI"));
    close(w);
}

TEST_F(OfficeGuideTest, TransactionReportsTheDaysReceiptsAndTheirAbstract)
{
    // the day's receipt of the fee road: a due of 1500 taken on the receipt window by its keys
    exec(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values ('TUI', 'TUITION FEES', 20)"));
    exec(QStringLiteral("insert into FeesMaster (FeesID, FeesName, Acctid, Active) values (1, 'TUITION FEES', 'TUI', 'Y')"));
    exec(QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName) values (1, 'TERM I')"));
    exec(QStringLiteral("insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, "
                        "EntryDate, LastDate, Studyyearid) values (1, 1001, 1, 1, 1, 1500, ?, ?, 1)"),
         {from, to});
    test::setSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("N"));
    QWidget* w = open({"Transaction", "Student Fees Collection"}, "frmAllFeesCollection");
    ASSERT_NE(w, nullptr);
    typeInto(child(w, "txtStudentNo"), QStringLiteral("1001"));
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_A, Qt::Key_Return, Qt::Key_Return})
        key(k);
    MessageService::instance().clearShown();
    key(Qt::Key_F2);
    ASSERT_EQ(one(QStringLiteral("select sum(FeesAmount) from StudentFeesCollection")), QStringLiteral("1500.00")) << qPrintable(said());
    close(w);

    // 1. The all-transaction report of today: every kind ticked, View.
    w = open({"Reports", "Student Report", "All Transaction Report"}, "frmAllTransactionReport");
    ASSERT_NE(w, nullptr);
    QStringList lines = listShown(w, {});
    EXPECT_EQ(lines.filter(QStringLiteral("ARUN KUMAR")).size(), 1) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_EQ(lines.filter(QStringLiteral("1500.00")).size(), 2) << qPrintable(lines.join(QLatin1Char('\n')));
    close(w);

    // 2. The abstract: the summary of the dates, Enter on a kind opens its months.
    w = open({"Reports", "Accounts Report", "All Transaction Detail"}, "frmAllTransationDet");
    ASSERT_NE(w, nullptr);
    lines = listShown(w, {});
    EXPECT_FALSE(lines.filter(QStringLiteral("1500.00")).isEmpty()) << qPrintable(lines.join(QLatin1Char('\n')));
    close(w);
}

TEST_F(OfficeGuideTest, StudentReportsTheClassListWithTheFieldsTicked)
{
    QWidget* w = open({"Reports", "Student Report", "All Student Detail Report"}, "frmAllStudentDetailRpt");
    ASSERT_NE(w, nullptr);
    const QStringList lines = listShown(w, {{"cboClass", QStringLiteral("I")}});
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("ARUN KUMAR|BALA MURUGAN"))).size(), 2)
        << qPrintable(lines.join(QLatin1Char('\n')));
    close(w);
}
