// Permissions and late arrivals of a day, leave applications and their status keys.
#include "PayrollFixture.h"
#include "db/QueryRows.h"
#include "staff/StaffAttendance.h"
#include "staff/StaffLeave.h"
#include "staff/frmStaffAttendance.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

// Checks permissions, late arrivals and leave applications twice over: first through the save and
// list functions, then through the attendance window that uses the same tables. SetUp adds two
// calendar days to what the payroll fixture provides, and saves run under a session context whose
// study year is fixed here. Refusals arrive as DbError and are turned into plain text, so an
// accepted save and a refused one can be compared in the same way. Leave also feeds attendance: an
// application with status L changes the marks that loadStaffAttendance proposes for the days it
// covers.
class StaffLeaveTest : public PayrollFixture {
protected:
    static constexpr int kYear = 4;
    const QDate kDay{2030, 6, 10};

    void SetUp() override
    {
        // The base runs first; the staff numbers used by the tests, such as 101 to 103, are not
        // inserted in this class.
        PayrollFixture::SetUp();
        MessageService::instance().reset();
        // Only these two days are added here; a permission for 2031-01-01 is refused as not being
        // a valid date.
        exec(QStringLiteral("insert into DateMaster (DayDate, DayActive) values ('2030-06-10 00:00', 1), "
                            "('2030-06-11 00:00', 1)"));
    }

    static school::SessionContext year()
    {
        school::SessionContext c = context();
        c.studyYearId = kYear;
        return c;
    }

    // Returns an empty string when the save goes through. Only DbError is caught, so another kind
    // of exception still fails the test.
    static QString refusalOf(const std::function<void()>& save)
    {
        try {
            save();
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }

    // Joins each row's columns with '|', taking the column count from the query itself so that it
    // serves both lists. A null column comes out as an empty piece, not as a missing one.
    static QStringList listed(QSqlQuery q)
    {
        QStringList out;
        while (nextRow(q)) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(StaffLeaveTest, APermissionReplacesItsDayAndTypeAndRefusesBeforeWriting)
{
    // The last argument picks the type: true is stored as 'L' for late, false as 'P' for
    // permission.
    const auto save = [&](qint64 staff, const QDate& day, QTime from, QTime to, bool late) {
        return refusalOf([&] { savePermission(gConn(), year(), {staff, day, from, to, late}); });
    };
    EXPECT_SAME(save(101, kDay, QTime(9, 0), QTime(10, 0), false), QString());
    // Same member, day and type as the save before, so 11:00 to 11:20 replaces 9:00 to 10:00. The
    // late arrival that follows has another type and stays beside it, which leaves two rows.
    EXPECT_SAME(save(101, kDay, QTime(11, 0), QTime(11, 20), false), QString());
    EXPECT_SAME(save(101, kDay, QTime(9, 0), QTime(9, 10), true), QString());
    EXPECT_SAME(save(0, kDay, QTime(9, 0), QTime(9, 10), true), QStringLiteral("Please Select StaffName"));
    EXPECT_SAME(save(102, QDate(2031, 1, 1), QTime(9, 0), QTime(9, 10), true),
                QStringLiteral("Please Select Valid Date"));
    // Neither refused save may leave a row, so staff 0 and 102 must be absent from this result.
    EXPECT_SAME(rows(QStringLiteral("select StaffID, PermissionType, to_char(FT, 'HH24:MI'), to_char(TT, 'HH24:MI'), StudyYearid "
                                    "from StaffPermission "
                                    "order by PermissionType")),
                QStringList({QStringLiteral("101|L|09:00|09:10|4"), QStringLiteral("101|P|11:00|11:20|4")}));
}

TEST_F(StaffLeaveTest, PermissionTimesAndHoursShowAsWritten)
{
    // Hours and minutes are written without padding: 9:05 to 10:10 is 65 minutes, shown as "1:5".
    // Clock times are padded with a space instead, as in " 9:05AM". An end before the start is not
    // refused: 11:00 to 10:30 is -30 minutes, giving 0 hours and -30 minutes, "0:-30".
    struct Case {
        QTime from, to;
        const char* fromText;
        const char* toText;
        const char* hrs;
    } cases[] = {
        {QTime(10, 45), QTime(11, 15), "10:45AM", "11:15AM", "0:30"},
        {QTime(10, 0), QTime(11, 30), "10:00AM", "11:30AM", "1:30"},
        {QTime(9, 5), QTime(10, 10), " 9:05AM", "10:10AM", "1:5"},
        {QTime(12, 0), QTime(13, 0), "12:00PM", " 1:00PM", "1:0"},
        {QTime(0, 15), QTime(2, 15), "12:15AM", " 2:15AM", "2:0"},
        {QTime(11, 0), QTime(10, 30), "11:00AM", "10:30AM", "0:-30"}, // the end before the start
    };
    for (const Case& c : cases) {
        // The list is asked for without a day or member, so the table is emptied to leave exactly
        // one row for each case.
        exec(QStringLiteral("delete from StaffPermission"));
        savePermission(gConn(), year(), {101, kDay, c.from, c.to, false});
        EXPECT_SAME(listed(permissionList(gConn())),
                    QStringList({QStringLiteral("10/06/2030|ANITHA|PERMISSION|%1|%2|%3")
                                     .arg(QLatin1String(c.fromText), QLatin1String(c.toText), QLatin1String(c.hrs))}))
            << c.fromText;
    }
}

TEST_F(StaffLeaveTest, LeaveApplicationsAreAddedListedByStatusAndApprovedLeaveIsProposed)
{
    // Every application covers 10 and 11 June; only member, day count and status vary. The number
    // returned by saveLeave is what setLeaveStatus needs later.
    const auto apply = [&](qint64 staff, const QString& days, const QString& status) {
        LeaveInput in;
        in.staffId = staff;
        in.applyDate = kDay;
        in.reason = QStringLiteral("FEVER");
        in.from = kDay;
        in.to = kDay.addDays(1);
        in.days = days;
        in.status = status;
        return saveLeave(gConn(), year(), in);
    };
    const qint64 first = apply(101, QStringLiteral("2"), QStringLiteral("L"));
    // An empty day count is accepted and listed as 0.00.
    apply(102, QString(), QStringLiteral("P"));
    apply(103, QStringLiteral("1.5"), QStringLiteral("C"));
    // Text that is no number, a number of fourteen digits and one with three decimals are all
    // refused with the same message. None of them may add a row, so the list below still has
    // three.
    for (const char* days : {"two", "10000000000000", "1.005"})
        EXPECT_SAME(refusalOf([&] { apply(102, QString::fromLatin1(days), QStringLiteral("P")); }),
                    QStringLiteral("Invalid No of Days"))
            << days;
    EXPECT_SAME(refusalOf([&] { apply(0, QStringLiteral("1"), QStringLiteral("P")); }),
                QStringLiteral("Please Select StaffName"));
    QStringList list = listed(leaveList(gConn()));
    for (QString& row : list)
        row = row.section(QLatin1Char('|'), 2); // without the numbers
    // The list is grouped by status, pending, then cancelled, then approved, and not in the order
    // of entry, where ANITHA came first.
    EXPECT_SAME(list, QStringList({QStringLiteral("BALU|PENDING|10/06/2030|11/06/2030|0.00"),
                                   QStringLiteral("CHITRA|CANCEL|10/06/2030|11/06/2030|1.50"),
                                   QStringLiteral("ANITHA|APPROVED|10/06/2030|11/06/2030|2.00")}));
    // approved leave is proposed by the attendance entry; cancelling it withdraws the proposal
    QString marks;
    // Takes the second day of the leave, so the end date must count as covered. One letter is
    // added per member: 101 is approved and gives L, while pending 102 and cancelled 103 stay P.
    for (const StaffDayMarks& m : loadStaffAttendance(gConn(), year(), kDay.addDays(1), false))
        marks += m.fn;
    EXPECT_SAME(marks, QStringLiteral("LPPP"));
    // No attendance is saved in this test, so the marks are worked out from the applications at
    // each load and the change of status shows at once.
    setLeaveStatus(gConn(), year(), first, QStringLiteral("C"));
    marks.clear();
    for (const StaffDayMarks& m : loadStaffAttendance(gConn(), year(), kDay.addDays(1), false))
        marks += m.fn;
    EXPECT_SAME(marks, QStringLiteral("PPPP"));
}

TEST_F(StaffLeaveTest, ProposedDaysCountBothEndsAndNeverLessThanOne)
{
    // The count is the difference in days plus one, with a floor of 1. 27 February to 2 March 2030
    // is 3 + 1 = 4, as that February has 28 days; 12 June back to 10 June would be -2 + 1 = -1 and
    // becomes 1.
    struct Case {
        QDate from, to;
        qint64 days;
    } cases[] = {
        {QDate(2030, 6, 10), QDate(2030, 6, 10), 1},
        {QDate(2030, 6, 10), QDate(2030, 6, 12), 3},
        {QDate(2030, 6, 12), QDate(2030, 6, 10), 1},
        {QDate(2030, 2, 27), QDate(2030, 3, 2), 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leaveDays(c.from, c.to), c.days) << c.from.toString(Qt::ISODate).toStdString();
}

TEST_F(StaffLeaveTest, WindowSavesFromBothTabsAndStatusKeysActOnApplicationRowsOnly)
{
    gStudyYearId = QString::number(kYear);
    frmStaffAttendance w;
    w.show();
    QApplication::setActiveWindow(&w);

    w.SSTStaffAttendance->setCurrentIndex(1);
    w.cmdPerSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Please Select StaffName"));
    w.dtpPerDate->setDate(kDay);
    // Finds the entry by staff number, not by name. A missing number would give index -1, which
    // clears the selection, and the save would then be refused.
    w.cboStaffName->setCurrentIndex(w.cboStaffName->findData(102));
    w.OptLate->setChecked(true);
    w.dtpStartTime->setTime(QTime(9, 0));
    w.dtpEndTime->setTime(QTime(9, 40));
    w.cmdPerSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // the list is rebuilt: the day's heading, then the row
    EXPECT_SAME(w.msfPerView->textMatrix(2, 2), QStringLiteral("LATE"));
    EXPECT_SAME(w.msfPerView->textMatrix(2, 5), QStringLiteral("0:40"));
    // After a save the type goes back to permission, so a late arrival has to be chosen anew for
    // each entry.
    EXPECT_TRUE(w.OptPermission->isChecked());

    w.SSTStaffAttendance->setCurrentIndex(2);
    w.cboLeaveStaff->setCurrentIndex(w.cboLeaveStaff->findData(101));
    w.dtpLeaveFrom->setDate(kDay);
    w.dtpLeaveTo->setDate(kDay.addDays(2));
    // Entering the empty box proposes the days: 10 to 12 June, both ends counted, is 3.
    w.txtNoofDays->setFocus();
    EXPECT_SAME(w.txtNoofDays->text(), QStringLiteral("3"));
    w.dtpLeaveTo->setDate(kDay);
    // Focus has to leave the box first, or entering it again would raise no focus event and the
    // check would prove nothing. The new dates alone would give 1.
    w.txtReason->setFocus();
    w.txtNoofDays->setFocus();
    EXPECT_SAME(w.txtNoofDays->text(), QStringLiteral("3")); // a filled box stays
    w.cmdLeaveSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // The window stores a new application as pending, with the day count from the box and not one
    // worked out again from the dates.
    EXPECT_SAME(rows(QStringLiteral("select StaffID, NoOfDays, Status from LeaveApproval")),
                QStringList({QStringLiteral("101|3.00|P")}));

    // row 1 is the PENDING heading: A there changes nothing; on the application it approves
    w.msfLeaveView->setCurrentCell(1, 1);
    // The key goes to the widget with focus, so the grid's inner view needs it before A can act on
    // the current row.
    w.msfLeaveView->view()->setFocus();
    pressKey(Qt::Key_A, QStringLiteral("a"));
    EXPECT_SAME(one(QStringLiteral("select Status from LeaveApproval")), QStringLiteral("P"));
    w.msfLeaveView->setCurrentCell(2, 1);
    pressKey(Qt::Key_A, QStringLiteral("a"));
    EXPECT_SAME(one(QStringLiteral("select Status from LeaveApproval")), QStringLiteral("L"));
    // With a single application the row stays at 2 after approval, now showing the new status, so
    // the list follows the change without being reopened.
    EXPECT_SAME(w.msfLeaveView->textMatrix(2, 2), QStringLiteral("APPROVED"));
}

} // namespace
