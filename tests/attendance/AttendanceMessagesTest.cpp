// Messages from the attendance report: the detail texts, the absence list's send flags, the
// period-count messages, and senders that act only on their own view.
#include "AttendanceFixture.h"
#include "attendance/AttendanceMessages.h"
#include "attendance/frmAttendanceReport.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include "db/Connection.h"

using namespace vx;
using namespace vx::test;
using namespace vx::attendance;

namespace {

using AttendanceMessagesTest = AttendanceFixture;

// Plain text building, so it needs neither the fixture nor a database. Periods marked P or H are
// left out of the detail, which makes PHP an empty string, and each entry ends in a blank before
// the comma.
TEST(AttendanceMessageTextTest, DetailForms)
{
    const QList<AttendancePeriod> periods{{1, "I"}, {2, "II"}, {3, "III"}};
    EXPECT_EQ(absenceDetail(periods, QStringLiteral("AAP")), QStringLiteral("I - Absent ,II - Absent "));
    EXPECT_EQ(absenceDetail(periods, QStringLiteral("LPA")), QStringLiteral("I - Leave ,III - Absent "));
    EXPECT_EQ(absenceDetail(periods, QStringLiteral("PHP")), QString());
    // The absent count is left unset and shows as 0, although 40 less 38 is 2: the text prints
    // each count as given and works none out from the others.
    PresenceCounts c;
    c.total = 40;
    c.present = 38;
    EXPECT_EQ(periodCountDetail(c), QStringLiteral("Total-40 Hrs ,Absent-0 Hrs ,Present-38 Hrs "));
}

// Messages are queued through their own connection, so an SmsDatabase must be alive when this is
// called. Ordering by id gives them in the order they were queued.
QStringList queued()
{
    QSqlQuery q = execQuery(gSmsConn(), QStringLiteral("select MobileNo || '|' || MsgDet from SendDetail order by id"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

TEST_F(AttendanceMessagesTest, SendersActOnlyOnTheirOwnView)
{
    SmsDatabase sms;
    // Bala gets a full ten digits here, so when he is left out below the cause is his cleared flag
    // and not his number.
    run("update StudentDetail set ContactNo1 = '9876500002' where StudentNo = 102");
    run("insert into Absent (StudentNo, DayMasterid, StudyYearid, i, ii, iii) values "
        "(101, ?, 3, 'A', 'P', 'L'), (102, ?, 3, 'A', 'A', 'A'), (103, ?, 3, 'A', 'A', 'A')",
        {dayId(kMonday), dayId(kMonday), dayId(kMonday)});
    frmAttendanceReport w;
    w.dtpFromDate->setDate(kMonday);
    w.dtpToDate->setDate(kMonday);
    w.levels->combo(LevelClass)->setCurrentText(QStringLiteral("X"));
    EXPECT_EQ(w.cmdSendSms_Click(), 0); // no message view yet

    w.smsView();
    // One heading row, then Asha and Bala.
    ASSERT_EQ(w.msfView->rows(), 3); // Chitra is in IX
    EXPECT_EQ(w.msfView->textMatrix(1, 7), QStringLiteral("A"));
    // Column 10 is the send flag, set for everyone when the view opens.
    EXPECT_EQ(w.msfView->textMatrix(1, 10), QStringLiteral("Y"));
    // The space key acts on the current cell, so the flag cell of Bala's row has to be current
    // before the key is sent.
    w.msfView->setCurrentCell(2, 10);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(w.msfView->view(), &space); // Bala left out
    EXPECT_EQ(w.msfView->textMatrix(2, 10), QString());
    EXPECT_EQ(w.cmdperiodSms_Click(), 0); // the grid is the absence list
    // Only the row that still has its Y is queued.
    EXPECT_EQ(w.cmdSendSms_Click(), 1);
    ASSERT_EQ(queued().size(), 1);
    EXPECT_TRUE(queued()[0].startsWith(QStringLiteral("9876543210|")));
    // The queued text is in capitals, unlike what absenceDetail returns. II is missing because
    // Asha was present in it.
    EXPECT_TRUE(queued()[0].contains(QStringLiteral("I - ABSENT ,III - LEAVE"))) << queued()[0].toStdString();

    // The same grid now shows the period counts, so the absence sender must do nothing.
    w.periodView();
    EXPECT_EQ(w.cmdSendSms_Click(), 0);
    // The queue keeps the absence message sent earlier, so the new ones are counted from here.
    const int before = int(queued().size());
    // Row 2 is the first student here, as this view has two heading rows. Its last cell is Asha's
    // total of 3 periods, and the space key must not turn it into a flag.
    w.msfView->setCurrentCell(2, w.msfView->cols() - 1);
    QApplication::sendEvent(w.msfView->view(), &space); // never a count
    EXPECT_EQ(w.msfView->textMatrix(2, w.msfView->cols() - 1), QStringLiteral("3"));
    EXPECT_EQ(w.cmdperiodSms_Click(), 3); // Dev's withdrawn placement is listed too
    EXPECT_EQ(queued().size(), before + 3);
    EXPECT_TRUE(queued()[before].contains(QStringLiteral("TOTAL-3 HRS ,ABSENT-1 HRS ,PRESENT-1 HRS"))) // Asha; leave left out
        << queued()[before].toStdString();

    // The ordinary View replaces the grid's contents, so the period sender must find no view of
    // its own afterwards.
    w.cmdView->click(); // message mode off
    EXPECT_EQ(w.messageView(), frmAttendanceReport::MessageView::None);
    EXPECT_EQ(w.cmdperiodSms_Click(), 0);
}

// Tab from the focused control until target has the focus.
bool tabTo(QWidget* target)
{
    // The limit of 80 keys makes a control outside the tab order fail the test instead of looping
    // for ever. Some widget must have the focus before the first key, since each key goes to the
    // focused one.
    for (int i = 0; i < 80 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

TEST_F(AttendanceMessagesTest, PeriodCountsViewedAndSentByKeyboard)
{
    SmsDatabase sms;
    run("insert into Absent (StudentNo, DayMasterid, StudyYearid, i, ii, iii) values (101, ?, 3, 'A', 'P', 'L')",
        {dayId(kMonday)});
    frmAttendanceReport w;
    w.resize(1366, 768);
    w.show();
    // Qt reports a focus widget only for the active window, so the window is shown and activated
    // before setFocus and tabTo.
    QApplication::setActiveWindow(&w);
    w.dtpFromDate->setDate(kMonday);
    w.dtpToDate->setDate(kMonday);
    w.levels->combo(LevelClass)->setCurrentText(QStringLiteral("X"));
    w.dtpToDate->setFocus();
    ASSERT_TRUE(tabTo(w.cmdPeriodView));
    // The key goes through the button's own handling, which a direct call to periodView would pass
    // by.
    QTest::keyClick(w.cmdPeriodView, Qt::Key_Return);
    ASSERT_EQ(w.messageView(), frmAttendanceReport::MessageView::Period);
    ASSERT_TRUE(tabTo(w.cmdperiodSms));
    QTest::keyClick(w.cmdperiodSms, Qt::Key_Return);
    // Asha and withdrawn Dev; Bala's number has nine digits
    const QStringList sent = queued();
    // Dev has no marks on this day and still gets a message, since this view lists placements and
    // not absences.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].startsWith(QStringLiteral("9876543210|")));
    EXPECT_TRUE(sent[0].contains(QStringLiteral("TOTAL-3 HRS ,ABSENT-1 HRS ,PRESENT-1 HRS"))) << sent[0].toStdString();
}

TEST_F(AttendanceMessagesTest, ClassWiseTemplateWithoutItsRowQueuesNothing)
{
    SmsDatabase sms;
    run("insert into Absent (StudentNo, DayMasterid, StudyYearid, i, ii, iii) values (101, ?, 3, 'A', 'P', 'P')",
        {dayId(kMonday)});
    const QList<AbsenceListRow> rows =
        absenceList(gConn(), school::sessionContext(), kMonday, kMonday, {{LevelClass, QStringLiteral("X")}});
    // Asha alone has an absence in class X, so each call below has one message at most to queue.
    ASSERT_EQ(rows.size(), 1);
    // The flag asks for the class-wise template. The same rows queue one message without it, so
    // the 0 comes from the template and not from the student or her number.
    EXPECT_EQ(queueAbsenceMessages(attendancePeriods(gConn()), rows, true), 0);
    EXPECT_EQ(queueAbsenceMessages(attendancePeriods(gConn()), rows, false), 1);
}

} // namespace
