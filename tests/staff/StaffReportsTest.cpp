// The staff attendance report (absence days grouped by the ticked columns) and the staff detail
// report (register rows, qualification sub-rows, birthday filter, SMS).
#include "PayrollFixture.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "staff/frmStaffAttendanceRpt.h"
#include "staff/frmStaffDetailReport.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "support/GridLines.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

// Drives the two report windows through their ticked fields, dates and keys, and compares the
// filled grid line by line with the rows set up beforehand. The fixtures let PayrollFixture create
// the staff first, then clear the shared message service and add absences or qualifications.
// Because a column's place depends on the ticked fields, captionCol looks it up by its heading in
// row 0 and returns -1 when there is none. The column must be current before F5 is sent, since
// that key sorts by the current column.
int captionCol(const Grid* g, const QString& caption)
{
    for (int c = 0; c < g->cols(); ++c)
        if (g->textMatrix(0, c) == caption)
            return c;
    return -1;
}

class StaffReportsTest : public PayrollFixture {
protected:
    void SetUp() override
    {
        PayrollFixture::SetUp();
        MessageService::instance().reset();
        // Day 9002 carries a time of 08:00, yet the report must show it as a plain date. Day 9004
        // lies after the 10 July end date used below.
        exec(QStringLiteral("insert into DateMaster (DateMasterid, DayDate, DayActive) values "
                            "(9001, '2030-06-10 00:00', 1), (9002, '2030-06-11 08:00', 1), (9003, '2030-07-01', 1), "
                            "(9004, '2030-07-20', 1)"));
        // FN and AN are half days: A and L each count 0.50 and P counts nothing. For 101 that is
        // 1.00 + 0.50 + 1.00 = 2.50. For 102 it is 0.50, as 20 July is out of range. The row under
        // study year 2 counts as well.
        exec(QStringLiteral("insert into StaffAbsent (StaffID, DayMasterid, FN, AN, StudyYearid) values "
                            "(101, 9001, 'A', 'A', 1), (101, 9002, 'P', 'A', 2), (102, 9001, 'L', 'P', 1), "
                            "(101, 9003, 'A', 'L', 1), (102, 9004, 'A', 'A', 1)"));
    }
};

TEST_F(StaffReportsTest, AttendanceReportTotalsAbsenceDaysByTheTickedColumns)
{
    frmStaffAttendanceRpt w;
    w.dtpFromDate->setDate(QDate(2030, 6, 1));
    w.dtpToDate->setDate(QDate(2030, 7, 10));
    struct Case {
        QStringList ticks;
        QStringList rows;
    } cases[] = {
        {{QStringLiteral("StaffName"), QStringLiteral("Total")},
         {QStringLiteral("ANITHA|2.50"), QStringLiteral("BALU|0.50")}},
        // nothing ticked: the distinct names
        {{}, {QStringLiteral("ANITHA"), QStringLiteral("BALU")}},
        // only the total: one unnamed total per name
        {{QStringLiteral("Total")}, {QStringLiteral("0.50"), QStringLiteral("2.50")}},
        {{QStringLiteral("WorkingDay"), QStringLiteral("StaffID"), QStringLiteral("Total")},
         {QStringLiteral("01/07/2030|101|1.00"), QStringLiteral("10/06/2030|101|1.00"),
          QStringLiteral("10/06/2030|102|0.50"), QStringLiteral("11/06/2030|101|0.50")}},
    };
    for (const Case& c : cases) {
        w.tickFields(c.ticks);
        w.cmdView_Click();
        QStringList rows = gridLines(w.msfView, 1);
        // Sorted as text so that the check does not depend on the report's own order. This is why
        // 01/07/2030 stands before 10/06/2030 in the expected rows.
        rows.sort();
        EXPECT_SAME(rows, c.rows) << c.ticks.join(QLatin1Char(',')).toStdString();
    }
    EXPECT_SAME(mainHeading(), QStringLiteral(" Staff Attendance Report From date :01/06/2030 To Date :10/07/2030"));

    // F5 on the day orders by the date, not by its text
    w.tickFields({QStringLiteral("WorkingDay"), QStringLiteral("Total")});
    w.cmdView_Click();
    w.msfView->setCol(captionCol(w.msfView, QStringLiteral("WorkingDay")));
    w.gridKeyDown(Qt::Key_F5);
    QStringList headings;
    // With the day as sort key, each day gets a merged heading row. Only those are collected, so
    // the list shows the order of the groups; by text, 01/07/2030 would come first.
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (w.msfView->mergeRow(r))
            headings << w.msfView->textMatrix(r, 1);
    EXPECT_SAME(headings, QStringList({QStringLiteral("10/06/2030"), QStringLiteral("11/06/2030"),
                                        QStringLiteral("01/07/2030")}));

    // the from date after the to date: nothing
    w.dtpFromDate->setDate(QDate(2030, 7, 11));
    // The to date is still 10 July, one day before the new from date.
    w.cmdView_Click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("No Information to View"));
}

class StaffDetailReportTest : public PayrollFixture {
protected:
    void SetUp() override
    {
        PayrollFixture::SetUp();
        // The message service is shared by the whole process, so messages from an earlier test
        // would otherwise still be there.
        MessageService::instance().reset();
        exec(QStringLiteral("update StaffDetail set DateofBirth = '1990-06-15', Sex = 'F', ContactNo1 = '9000000101' "
                            "where Staffid = 101"));
        exec(QStringLiteral("update StaffDetail set DateofBirth = '1985-12-01', Sex = 'M', ContactNo1 = '9000000102' "
                            "where Staffid = 102"));
        // Only TC is given. The report shows Y for the three other certificates, so a row ends in
        // Y|Y|Y|Y or N|Y|Y|Y.
        exec(QStringLiteral("insert into StaffQuali (Staffid, Qualification, Studied, Percentage, TC) values "
                            "(101, 'BSC', 'MADRAS', 75.5, 'Y'), (101, 'MSC', 'ANNA', 80, 'N'), "
                            "(102, 'BA', 'CALICUT', 60, 'Y')"));
    }
};

TEST_F(StaffDetailReportTest, QualificationRowsFollowTheirStaffRowAndTheBirthdayFilter)
{
    frmStaffDetailReport w;
    // a key set before: dropped by the qualification rows, which also tick StaffID and StaffName
    w.tickFields({QStringLiteral("StaffName"), QStringLiteral("Sex")});
    w.cmdView_Click();
    w.msfView->setCol(captionCol(w.msfView, QStringLiteral("Sex")));
    // Makes Sex a sort key, so that the empty key list after QryGen shows the key was really
    // dropped.
    w.gridKeyDown(Qt::Key_F5);
    w.tickFields({QStringLiteral("Sex"), QStringLiteral("QualificationDet"), QStringLiteral("SendSMS")});
    w.chkDOB->setChecked(true);
    // The years differ from the birth years, so only day and month can match: 15 June 1990 falls
    // within 10 to 20 June, 1 December 1985 does not.
    w.dtpFromDate->setDate(QDate(2030, 6, 10));
    w.DtpToDate->setDate(QDate(2030, 6, 20));
    w.QryGen();
    EXPECT_TRUE(w.sortKeyCaptions().isEmpty());
    EXPECT_SAME(w.msfView->textMatrix(0, 4), QStringLiteral("Det Qualification"));
    // A staff row leaves the seven qualification columns empty and carries the SMS flag. A
    // qualification row does the reverse: its first four cells are blank, and so is its flag. The
    // rows of 102 disappear along with the member.
    EXPECT_SAME(gridLines(w.msfView, 1),
                QStringList({QStringLiteral("1|101|ANITHA|FEMALE||||||||Y"),
                             QStringLiteral("||||BSC|MADRAS|75.50|Y|Y|Y|Y|"),
                             QStringLiteral("||||MSC|ANNA|80.00|N|Y|Y|Y|")}));

    // without the filter every live member; 104 (inactive) stays, 105 (cancelled) goes
    w.chkDOB->setChecked(false);
    // Columns come out in the report's own order, not in the order ticked: Contact No1 stands
    // before Sex. Members without a contact number are still flagged Y.
    w.tickFields({QStringLiteral("StaffID"), QStringLiteral("Sex"), QStringLiteral("Contact No1"),
                  QStringLiteral("SendSMS")});
    w.cmdView_Click();
    EXPECT_SAME(gridLines(w.msfView, 1),
                QStringList({QStringLiteral("1|101|9000000101|FEMALE|Y"), QStringLiteral("2|102|9000000102|MALE|Y"),
                             QStringLiteral("3|103||MALE|Y"), QStringLiteral("4|104||MALE|Y")}));
}

TEST_F(StaffDetailReportTest, SmsIsQueuedWithoutAQuestion)
{
    // Set up before the window sends, because the messages are read back through gSmsConn().
    SmsDatabase sms;
    frmStaffDetailReport w;
    w.tickFields({QStringLiteral("StaffName"), QStringLiteral("Contact No1"), QStringLiteral("SendSMS")});
    w.cmdView_Click();
    // Space unflags the second row
    w.msfView->setRow(2);
    // Rows start flagged Y, so one Space takes BALU out and only the number of 101 is queued.
    w.gridKeyDown(Qt::Key_Space);
    w.txtSMS->setText(QStringLiteral("Staff meeting at 4"));
    w.cmdSMSSend_Click();
    QSqlQuery q = execQuery(gSmsConn(), QStringLiteral("select MobileNo from SendDetail order by MobileNo"));
    QStringList numbers;
    while (nextRow(q))
        numbers << q.value(0).toString();
    EXPECT_SAME(numbers, QStringList({QStringLiteral("9000000101")}));
    // shown() is searched as a whole, so the question is caught even if another message followed
    // it.
    EXPECT_FALSE(MessageService::instance().shown().contains(QStringLiteral("Send Sms?")));
}

} // namespace
