// One day's staff attendance: marks shown from stored rows and approved leave, saved for the
// listed members, a day outside the calendar and an empty list refused.
#include "PayrollFixture.h"
#include "staff/StaffAttendance.h"

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

class StaffAttendanceTest : public PayrollFixture {
protected:
    static constexpr int kYear = 4;
    static school::SessionContext year()
    {
        school::SessionContext c = context();
        c.studyYearId = kYear;
        return c;
    }

    void SetUp() override
    {
        PayrollFixture::SetUp();
        exec(QStringLiteral("insert into DateMaster (DayDate, DayActive) values ('2030-06-10 00:00', 1), "
                            "('2030-06-11 08:00', 1)"));
        // 102 on approved leave over both days, 103 over an application not approved
        exec(QStringLiteral("insert into LeaveApproval (StaffID, FromDate, ToDate, Status) values "
                            "(102, '2030-06-09', '2030-06-11', 'L'), (102, '2030-06-10', '2030-06-10', 'L'), "
                            "(103, '2030-06-10', '2030-06-12', 'A')"));
    }

    static QString marks(const QDate& day)
    {
        QStringList out;
        for (const StaffDayMarks& m : loadStaffAttendance(gConn(), year(), day, false))
            out << QStringLiteral("%1:%2%3").arg(m.staffId).arg(m.fn, m.an);
        return out.join(QLatin1Char(' '));
    }

    static QString refusal(const QDate& day, const QList<StaffDayMarks>& rows)
    {
        try {
            saveStaffAttendance(gConn(), year(), day, rows);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }
};

TEST_F(StaffAttendanceTest, MarksComeFromStoredRowsThenApprovedLeave)
{
    const QDate day(2030, 6, 11);
    EXPECT_SAME(marks(day), QStringLiteral("101:PP 102:LL 103:PP 105:PP"));
    QList<StaffDayMarks> rows = loadStaffAttendance(gConn(), year(), day, false);
    rows[0].an = QStringLiteral("A");
    rows[1].fn = QStringLiteral("P"); // a stored row wins over the leave
    rows[1].an = QStringLiteral("A");
    EXPECT_SAME(refusal(day, rows), QString());
    EXPECT_SAME(marks(day), QStringLiteral("101:PA 102:PA 103:PP 105:PP"));
    // all present again: the rows go
    for (StaffDayMarks& m : rows)
        m.fn = m.an = QStringLiteral("P");
    EXPECT_SAME(refusal(day, rows), QString());
    EXPECT_EQ(count(QStringLiteral("StaffAbsent")), 0);
}

TEST_F(StaffAttendanceTest, AnotherDayTheCycleAndRefusals)
{
    // the viewed marks saved under another day are stored under that day
    QList<StaffDayMarks> viewed = loadStaffAttendance(gConn(), year(), QDate(2030, 6, 10), true);
    EXPECT_EQ(viewed.size(), 4); // one row per member under two approved leaves
    EXPECT_SAME(refusal(QDate(2030, 6, 11), viewed), QString());
    EXPECT_SAME(rows(QStringLiteral("select a.StaffID, a.FN, a.AN, d.DayDate::date, a.StudyYearid from StaffAbsent a "
                                    "join DateMaster d on d.DateMasterid = a.DayMasterid")),
                QStringList({QStringLiteral("102|L|L|2030-06-11|4")}));
    EXPECT_SAME(refusal(QDate(2031, 1, 1), viewed), QString::fromLatin1(kSelectValidDate));
    EXPECT_SAME(refusal(QDate(2030, 6, 10), {}), QString::fromLatin1(kNothingToSave));
    EXPECT_SAME(nextMark(QStringLiteral("P")) + nextMark(QStringLiteral("L")) + nextMark(QStringLiteral("A"))
                    + nextMark(QStringLiteral("X")),
                QStringLiteral("LAPX"));
}

} // namespace

#include "staff/frmStaffAttendance.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>

namespace {

TEST_F(StaffAttendanceTest, WindowMarksKeysAndSavesUnderTheViewedDay)
{
    MessageService::instance().reset();
    gStudyYearId = QString::number(kYear);
    frmStaffAttendance w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QString::fromLatin1(kNothingToSave));
    w.dtpAttDate->setDate(QDate(2030, 6, 10));
    w.cmdView->click();
    EXPECT_SAME(w.msfEntry->textMatrix(2, frmStaffAttendance::kFnCol), QStringLiteral("L"));
    // A on the name column changes nothing; on a mark cell it sets the mark
    w.msfEntry->setCurrentCell(1, 2);
    w.msfEntry->view()->setFocus();
    pressKey(Qt::Key_A, QStringLiteral("a"));
    EXPECT_SAME(w.msfEntry->textMatrix(1, 2), QStringLiteral("ANITHA"));
    w.msfEntry->setCurrentCell(1, frmStaffAttendance::kAnCol);
    pressKey(Qt::Key_A, QStringLiteral("a"));
    w.msfEntry->setCurrentCell(3, frmStaffAttendance::kFnCol);
    pressKey(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_SAME(w.msfEntry->textMatrix(3, frmStaffAttendance::kFnCol), QStringLiteral("L"));
    EXPECT_EQ(w.msfEntry->cellBackColor(1, frmStaffAttendance::kAnCol), QColor(255, 0, 0));
    // the date changed after View: the marks go under the viewed day
    w.dtpAttDate->setDate(QDate(2030, 6, 11));
    w.cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_SAME(rows(QStringLiteral("select a.StaffID, a.FN, a.AN, d.DayDate::date from StaffAbsent a "
                                    "join DateMaster d on d.DateMasterid = a.DayMasterid order by 1")),
                QStringList({QStringLiteral("101|P|A|2030-06-10"), QStringLiteral("102|L|L|2030-06-10"),
                             QStringLiteral("103|L|P|2030-06-10")}));
}

} // namespace
