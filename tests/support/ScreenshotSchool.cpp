/*
 * Fills a test database with a small, believable school and brings windows to the state where that
 * data shows. Levels and students go in first by direct test helpers; the later steps save through
 * the product's services and build on those rows, with the staff ids passed on to the timetable
 * and the salaries. Dates are worked out from today, so the pictures always show a current school
 * year. showWithData repeats the names and dates used while filling, so a text changed in one
 * place must be changed in the other.
 */
#include "support/ScreenshotSchool.h"

#include "installer/ProcTestSupport.h"

#include "accounts/AccountMasterService.h"
#include "attendance/AttendanceEntry.h"
#include "attendance/AttendanceMaster.h"
#include "attendance/frmAttendanceEntry.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "exams/ExamNames.h"
#include "exams/MarkEntry.h"
#include "exams/frmExamMarkEntry.h"
#include "installer/Seeds.h"
#include "library/LoanService.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"
#include "staff/MonthlyPayroll.h"
#include "staff/SalarySave.h"
#include "staff/StaffMasters.h"
#include "staff/StaffRegister.h"
#include "staff/frmStaffMonthSalary.h"
#include "stock/PurchaseService.h"
#include "stock/StockIssueService.h"
#include "stock/StockItems.h"
#include "stock/frmPurchase.h"
#include "stock/frmStockIssueEntry.h"
#include "students/SubjectService.h"
#include "timetable/ClassHours.h"
#include "timetable/ClassWeek.h"
#include "timetable/TimetableMasters.h"
#include "timetable/WeekGrid.h"
#include "timetable/frmTimetableEntry.h"
#include "ui/Controls.h"
#include "ui/Grid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QWidget>

namespace vx::shots {

namespace {

constexpr int kClassI = 41;
constexpr int kSectionA = 51;

const char* const kStudents[] = {"ARUNACHALAM BALASUBRAMANIAN", "BHARATHI KALYANASUNDARAM", "CHITHRALEKHA VISWANATHAN",
                                 "DEEPIKA SRINIVASARAGHAVAN"};

QDate yearStart()
{
    // The school year starts on 1 June: 10 March 2025 gives 1 June 2024, and 1 June 2025 gives
    // itself. Screenshots.cpp works out its StudyYear row by the same rule, and the two must match
    // for these dates to fall inside that year.
    const QDate today = QDate::currentDate();
    return QDate(today.month() >= 6 ? today.year() : today.year() - 1, 6, 1);
}

// The latest Monday of the year so far (the year's first when none has passed).
QDate lastMonday()
{
    QDate day = QDate::currentDate();
    while (day.dayOfWeek() != Qt::Monday)
        day = day.addDays(-1);
    // Early in June the Monday found can lie in the old year. On Sunday 1 June 2025 the loop stops
    // at 26 May, so the year's first Monday is taken: (8 - 7) % 7 = 1 day on, 2 June. The % 7
    // keeps a year that starts on a Monday at 0 days.
    return day < yearStart() ? yearStart().addDays((8 - yearStart().dayOfWeek()) % 7) : day;
}

QDate firstOfMonth()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1);
}

void addAttendance(const school::SessionContext& session)
{
    // The periods are saved before the day is loaded, because the loaded rows carry one code per
    // period.
    for (const char* period : {"I", "II", "III", "IV", "V"})
        attendance::savePeriod(session, QLatin1String(period));
    install::FillDateMaster(gConn());
    attendance::saveWeeklyHoliday(session, QStringLiteral("SUNDAY"));
    // 15 January belongs to the calendar year after the June start: for a year begun in June 2024
    // it is 15 January 2025.
    attendance::saveHoliday(session, QStringLiteral("PONGAL"), QDate(yearStart().year() + 1, 1, 15));
    const QDate day = lastMonday();
    attendance::AttendanceDay listed =
        attendance::loadAttendanceDay(session, day, {{4, QStringLiteral("I")}, {5, QStringLiteral("A")}}, false);
    // One string per listed student and one letter per period, so the first student gets A in
    // period II only. left() cuts a string to the codes the row really has, and a fourth student
    // keeps the codes as loaded.
    const QStringList codes = {QStringLiteral("PAPPP"), QStringLiteral("LLLLL"), QStringLiteral("PPPPA")};
    for (int i = 0; i < listed.rows.size() && i < codes.size(); ++i)
        listed.rows[i].codes = codes[i].left(listed.rows[i].codes.size());
    attendance::saveAttendanceDay(session, listed, day);
}

QList<qint64> addStaff(const school::SessionContext& session)
{
    const struct {
        const char* name;
        const char* designation;
        const char* department;
    } members[] = {{"ANANDAKRISHNAN SUBRAMANIAN", "SENIOR GRADUATE ASST", "MATHEMATICS"},
                   {"BHUVANESWARI RAMACHANDRAN", "POST GRADUATE ASST", "SCIENCE"},
                   {"CHANDRASEKARAN VENKATARAMAN", "PHYSICAL EDN TEACHER", "SPORTS"},
                   {"DHANALAKSHMI KRISHNAMOORTHY", "SEC GRADE TEACHER", "LANGUAGES"},
                   {"ELANGOVAN PANNEERSELVAM", "OFFICE ASSISTANT", "OFFICE"}};
    QList<qint64> ids;
    for (const auto& m : members) {
        staff::StaffMemberInput in;
        // Asked for again on every pass, since the save before has used up the last proposal. The
        // ids kept are those saveStaffMember returns, in the order of the table above.
        in.proposedId = in.typedId = staff::proposedStaffId(gConn());
        in.name = QLatin1String(m.name);
        in.sex = QStringLiteral("M");
        in.designation = QLatin1String(m.designation);
        in.department = QLatin1String(m.department);
        in.bankName = QStringLiteral("STATE BANK");
        in.accountNo = QStringLiteral("30012345678");
        ids << staff::saveStaffMember(gConn(), session, in);
    }
    return ids;
}

void addTimetable(const school::SessionContext& session, const QList<qint64>& staffIds)
{
    using namespace timetable;
    // Each row starts when the one before ends, from 9:00 to 14:30, with six teaching hours around
    // a break and lunch.
    const struct {
        const char* name;
        QTime start, end;
        const char* type;
    } hours[] = {{"I", QTime(9, 0), QTime(9, 45), "CLASS"},     {"II", QTime(9, 45), QTime(10, 30), "CLASS"},
                 {"BREAK", QTime(10, 30), QTime(10, 45), "BREAK"}, {"III", QTime(10, 45), QTime(11, 30), "CLASS"},
                 {"IV", QTime(11, 30), QTime(12, 15), "CLASS"},  {"LUNCH", QTime(12, 15), QTime(13, 0), "LUNCH"},
                 {"V", QTime(13, 0), QTime(13, 45), "CLASS"},     {"VI", QTime(13, 45), QTime(14, 30), "CLASS"}};
    for (const auto& h : hours) {
        const int id = proposeClassHourId();
        saveClassHour(session, {QString::number(id), id, h.start, h.end, QLatin1String(h.name), QLatin1String(h.type)});
    }
    auto name = [&](NameMaster master, const char* text) {
        const int id = proposeNameMasterId(master);
        return saveNameMaster(session, master, {QString::number(id), id, QLatin1String(text), true});
    };
    // The timetable has its own name lists, so the week is saved under these ids and not under
    // kClassI and kSectionA.
    const int classId = name(NameMaster::Class, "I");
    const int sectionId = name(NameMaster::Section, "A");
    QList<int> subjects;
    for (const char* s : {"TAMIL", "ENGLISH", "MATHEMATICS", "SCIENCE", "SOCIAL SCIENCE"})
        subjects << name(NameMaster::Subject, s);
    // Read only after the hours are saved, so that the layout includes them.
    const WeekLayout week = weekLayout(gConn());
    // Staff move on by one each day and subjects by two, so the days differ. With five subjects,
    // days 0 to 4 open with TAMIL, MATHEMATICS, SOCIAL SCIENCE, ENGLISH and SCIENCE, and day 5 is
    // back at TAMIL. staffIds must not be empty, as its size is the divisor.
    QList<WeekEntry> entries;
    for (int d = 0; d < week.days.size(); ++d)
        for (int p = 0; p < week.periods.size(); ++p)
            entries.append({week.days[d].id, week.periods[p].id, int(staffIds[(d + p) % staffIds.size()]),
                            subjects[(2 * d + p) % subjects.size()], QString(), QString()});
    saveClassWeek(session, classId, sectionId, {}, entries);
}

void addMarks(const school::SessionContext& session)
{
    students::SubjectBatch batch;
    // Indexes count from 0 here: places 3 and 4 are the levels that addLevelEntry numbers 4 and 5.
    batch.levels[3] = QStringLiteral("I");
    batch.levels[4] = QStringLiteral("A");
    batch.group = QStringLiteral("CORE");
    batch.rows = {{QStringLiteral("TAM"), QStringLiteral("TAMIL"), QStringLiteral("Y")},
                  {QStringLiteral("ENG"), QStringLiteral("ENGLISH"), QStringLiteral("Y")},
                  {QStringLiteral("MAT"), QStringLiteral("MATHEMATICS"), QStringLiteral("Y")},
                  {QStringLiteral("SCI"), QStringLiteral("SCIENCE"), QStringLiteral("Y")},
                  {QStringLiteral("SOC"), QStringLiteral("SOCIAL SCIENCE"), QStringLiteral("Y")}};
    students::saveSubjects(batch, session.userId);
    const int exam = exams::saveExamName(session, exams::ExamNameKind::Exam, QStringLiteral("QUARTERLY"));
    const int term = exams::saveExamName(session, exams::ExamNameKind::SubExam, QStringLiteral("WRITTEN"));
    QList<int> papers;
    // The ids are read back in a fixed order, so the paper counter below gives the same marks on
    // every run.
    QSqlQuery q = runQuery(QStringLiteral("select SubRefID from subjectMaster order by SubRefID"));
    while (nextRow(q))
        papers << q.value(0).toInt();
    int paper = 0;
    for (const int subRefId : papers) {
        const exams::MarkListChoice choice{kClassI, kSectionA, {exam, term, subRefId}};
        const exams::MarkList list = exams::listMarks(gConn(), session.studyYearId, choice);
        QList<exams::MarkRow> marks;
        int n = 0;
        // The third student of the second paper gets "A" in place of a number. n has already been
        // raised when the number is worked out, so the first paper runs 59, 76, 93, 53: for the
        // fourth student 17 * 4 = 68, 68 % 57 = 11, 42 + 11 = 53. Numbers stay within 42 to 98,
        // between the 35 and 100 given to saveMarks.
        for (const exams::MarkEntryRow& r : list.rows)
            marks.append({r.studentNo, n++ == 2 && paper == 1 ? QStringLiteral("A")
                                                              : QString::number(42 + (17 * (n + paper)) % 57)});
        exams::saveMarks(gConn(), session, list, {choice, QStringLiteral("100"), QStringLiteral("35"), lastMonday()},
                         marks);
        ++paper;
    }
}

void addSalaryMonth(const school::SessionContext& session, const QList<qint64>& staffIds)
{
    const QDate first = firstOfMonth();
    // The last day is one day before the next month's first, which suits months of any length: 1
    // February 2024 gives 29 February.
    const qint64 month = staff::saveSalaryMonth(
        gConn(), {first.toString(QStringLiteral("MMMM yyyy")).toUpper(), first, first.addMonths(1).addDays(-1), 26, 2});
    int n = 0;
    for (const qint64 id : staffIds) {
        staff::StandingSalary pay;
        pay.staffId = id;
        // Money is built from cents, hence the factor 100. The amounts climb by 2750 a member:
        // 18500, 21250 and so on to 29500 for the fifth.
        pay.amounts = {{1, Money::fromCents(qint64(18500 + 2750 * n++) * 100)}};
        staff::saveStandingSalary(gConn(), session, pay);
    }
    // Comes last, when each member has a standing salary to work from.
    staff::autoGenerate(gConn(), session, month, QDate::currentDate());
}

void addStock(const school::SessionContext& session)
{
    const QString supplier = QStringLiteral("SRI MURUGAN BOOK HOUSE");
    // The supplier's account is made first because the purchase names it as its party.
    accounts::saveAccount({QString(), supplier, QStringLiteral("SUNDRY CREDITORS"), true});
    const qint64 notebook = stock::saveItem(session, {0, QStringLiteral("NOTE BOOK LONG SIZE 200 PAGES"),
                                                      QStringLiteral("42.50"), QStringLiteral("10")});
    const qint64 geometry = stock::saveItem(session, {0, QStringLiteral("GEOMETRY BOX WITH PROTRACTOR"),
                                                      QStringLiteral("85"), QStringLiteral("5")});
    const QDate today = QDate::currentDate();
    stock::PurchaseInput purchase;
    purchase.party = supplier;
    purchase.invNo = QStringLiteral("SMB/1187");
    purchase.invDate = purchase.recpDate = today;
    // Prices in whole micro units: 4250 hundredths is the 42.50 typed for the item above, and 85
    // needs no division. The purchase is saved before the issue, so the 4 note books go out of the
    // 120 received. The issue's 1001 is the first student's number.
    purchase.lines = {{1, QString::number(notebook), QStringLiteral("120.00"), stock::Micro(4250) * (stock::kMicro / 100)},
                      {2, QString::number(geometry), QStringLiteral("40.00"), stock::Micro(85) * stock::kMicro}};
    stock::savePurchase(session, purchase);
    stock::saveStockIssue(session, {today, 1001, QString(), {{1, notebook, QStringLiteral("4"), 0},
                                                            {2, geometry, QStringLiteral("1"), 0}}, QString()});
}

} // namespace

void addLevelsAndStudents()
{
    // Switches off the first three groups, leaving the class and section entries at levels 4 and
    // 5.
    test::exec(QStringLiteral("update StGroup set Active = 'N' where StGroupid in (1, 2, 3)"));
    test::addLevelEntry(kClassI, 4, QStringLiteral("I"));
    test::addLevelEntry(42, 4, QStringLiteral("II"));
    test::addLevelEntry(kSectionA, 5, QStringLiteral("A"));
    int no = 1001;
    for (const char* name : kStudents) {
        // Numbers run from 1001 and the second argument from 1, so the fourth name is saved with
        // 1004 and 4.
        test::addStudent(no, no - 1000, QLatin1String(name), 1, kClassI, kSectionA);
        ++no;
    }
}

void addLibraryLoans()
{
    // Brings its own two staff members, because Screenshots.cpp also calls this function alone,
    // without addSchoolData. The ids are fixed, so it is meant to run once per database.
    test::exec(QStringLiteral("insert into StaffDetail (Staffid, StaffName) values (901, 'R. KUMARASWAMY'), "
                              "(902, 'S. DEVASENAPATHI')"));
    test::exec(QStringLiteral("insert into BookMaster (BookID, BookName, BookType) values (1, 'ELEMENTS OF ALGEBRA', 'I'), "
                              "(2, 'COLLECTED POEMS', 'I'), (3, 'A SHORT HISTORY OF INDIA', 'I')"));
    // Four copies of each of the three books, numbered from the book's id: book 1 has 1100 to
    // 1103, book 3 has 3100 to 3103. The return page in Screenshots.cpp looks up 3100 and 1100.
    test::exec(QStringLiteral("insert into BookStock (BookID, BookNo, BookCost, Status) select b, (b * 1000 + 100 + k)::text, "
                              "250, 'I' from generate_series(1, 3) b, generate_series(0, 3) k"));
    test::exec(QStringLiteral("insert into LibraryCond (StaffBooks, StudentBooks, StaffDays, StudentDays, FinePerDay) "
                              "values (5, 3, 14, 7, 2)"));
    const QDate today = QDate::currentDate();
    const school::SessionContext session = school::sessionContext();
    using library::BorrowerKind;
    // Out for 30 days against the 14 allowed to staff, so 16 days over; the next loan, 3 days old,
    // is still in time.
    library::saveIssue(gConn(), session, {BorrowerKind::Staff, QStringLiteral("901"), today.addDays(-30),
                                          {{1, QStringLiteral("1100")}, {2, QStringLiteral("2100")}}});
    library::saveIssue(gConn(), session, {BorrowerKind::Staff, QStringLiteral("902"), today.addDays(-3),
                                          {{3, QStringLiteral("3100")}, {1, QStringLiteral("1101")}}});
}

void addSchoolData()
{
    const school::SessionContext session = school::sessionContext();
    addAttendance(session);
    const QList<qint64> staffIds = addStaff(session);
    addTimetable(session, staffIds);
    addMarks(session);
    addSalaryMonth(session, staffIds);
    addStock(session);
    addLibraryLoans();
}

namespace {

template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

void choose(QWidget* w, const char* box, const QString& text)
{
    // A text that is not in the list gives index -1, which clears the choice without an error. The
    // list must therefore be filled before this is called.
    if (auto* c = child<QComboBox>(w, box))
        c->setCurrentIndex(c->findText(text));
}

void press(QWidget* w, const char* button)
{
    if (auto* b = child<QAbstractButton>(w, button))
        b->click();
}

} // namespace

// Windows are told apart by class where the code uses their members, and by name where named child
// controls are enough. Within a branch the choices come before the call or button that lists the
// data, as that step reads them.
void showWithData(const QString& name, QWidget* w)
{
    if (auto* entry = qobject_cast<attendance::frmAttendanceEntry*>(w)) {
        entry->levels()->combo(LevelClass)->setCurrentText(QStringLiteral("I"));
        entry->levels()->combo(LevelSection)->setCurrentText(QStringLiteral("A"));
        // The same Monday that addAttendance marked; another date would not show those codes.
        entry->dtpAttDate->setDate(lastMonday());
        entry->cmdView->click();
    } else if (auto* marks = qobject_cast<exams::frmExamMarkEntry*>(w)) {
        choose(w, "cboClass", QStringLiteral("I"));
        choose(w, "cboSection", QStringLiteral("A"));
        choose(w, "cboExam", QStringLiteral("QUARTERLY"));
        // Fills the subject list for the class, section and exam just chosen; before this,
        // MATHEMATICS could not be found in it.
        marks->fillSubjects();
        choose(w, "cboSubject", QStringLiteral("MATHEMATICS"));
        choose(w, "cboSubExam", QStringLiteral("WRITTEN"));
        marks->FillStudentList();
    } else if (name == QLatin1String("frmExamMarkList")) {
        choose(w, "cboClass", QStringLiteral("I"));
        choose(w, "cboExam", QStringLiteral("QUARTERLY"));
        press(w, "OptNormalView");
        press(w, "cmdView");
    } else if (auto* salary = qobject_cast<staff::frmStaffMonthSalary*>(w)) {
        // Takes the last month in the list. An empty list gives -1, which selects nothing.
        salary->cboMonthDetail->setCurrentIndex(salary->cboMonthDetail->count() - 1);
        salary->ViewMonthSalaryDetail();
        // Row 0 is the heading, so a cell is chosen only when a staff row follows it.
        if (salary->msfStaffDetail->rows() > 1)
            salary->msfStaffDetail->setCurrentCell(1, 2);
    } else if (auto* week = qobject_cast<timetable::frmTimetableEntry*>(w)) {
        choose(w, "cboClass", QStringLiteral("I"));
        choose(w, "cboSection", QStringLiteral("A"));
        week->cmdTimeView_Click();
    } else if (name == QLatin1String("frmTimeTableReportView")) {
        choose(w, "cboClass", QStringLiteral("I"));
        choose(w, "cboSection", QStringLiteral("A"));
        press(w, "optTimeTableView");
        press(w, "cmdView");
    } else if (auto* purchase = qobject_cast<stock::frmPurchase*>(w)) {
        purchase->BillView(); // the day's purchases, the first loaded
        purchase->FuncBillEdit();
    } else if (auto* issue = qobject_cast<stock::frmStockIssueEntry*>(w)) {
        issue->BillView();
        issue->loadIssue();
    } else if (name == QLatin1String("frmAttendanceReport")) {
        if (auto* from = child<QDateEdit>(w, "dtpFromDate"))
            from->setDate(yearStart());
        press(w, "cmdPeriodView");
    }
}

} // namespace vx::shots
