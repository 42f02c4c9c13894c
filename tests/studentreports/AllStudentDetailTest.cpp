// The all-student detail report: birthday ranges and their order, photos by content, the
// listed placements, captions and heading, and the SMS to the flagged rows of a grouped list.
#include "feereports/FeeReportFixture.h"
#include "core/Program.h"
#include "db/Connection.h"
#include "output/LevelFilterBar.h"
#include "studentreports/frmAllStudentDetailRpt.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

using namespace vx;
using namespace vx::test;
using namespace vx::studentreports;

namespace {

// Drives the all-student report by ticking fields, viewing, and reading the grid back by caption,
// so a test need not know where a column landed. Two helpers find a caption in row 0 and collect
// its cells from rows that carry a student key. The fixture gives four students of the work year
// different birthdays, sexes and phone numbers. The tests set filters, grouping keys and flags on
// the window, then compare the rows, messages, pictures or stored SMS numbers.
int captionColumn(const Grid* g, const QString& caption)
{
    for (int c = 0; c < g->cols(); ++c)
        if (g->textMatrix(0, c) == caption)
            return c;
    return -1;
}

// The texts of one column on the keyed (data) rows.
QStringList keyedColumn(const Grid* g, const QString& caption)
{
    const int c = captionColumn(g, caption);
    QStringList out;
    // Grouping adds heading rows that carry no student key, so testing the key keeps them out of
    // the compared names and serials.
    for (int r = 1; r < g->rows(); ++r)
        if (g->rowKey(r).isValid())
            out << g->textMatrix(r, c);
    return out;
}

class AllStudentDetailTest : public FeeReportFixture {
protected:
    void SetUp() override
    {
        FeeReportFixture::SetUp();
        student(1001, "Asha", 41, 51, kWorkYear, "Y", "9000000001");
        // The blank at the end is deliberate: the SMS test expects no message to be stored for
        // this number.
        student(1002, "Binu", 42, 52, kWorkYear, "Y", "9000000002 ");
        student(1003, "Chitra", 41, 52, kWorkYear, "Y", "9000000003");
        student(1004, "Deepa", 41, 51, kWorkYear, "Y", "9000000004", "N"); // placement withdrawn
        student(1005, "Ezhil", 42, 51, 2);                                  // another year only
        birth(1001, "2010-03-15", "m");
        birth(1002, "2009-03-15", "F");
        birth(1003, "2011-02-28", "");
        birth(1004, "2010-03-20", "M");
    }

    static void birth(qint64 no, const char* date, const char* sex)
    {
        // The second contact number is built from the last two digits of the student number,
        // padded to two places: 1001 gives 01 and so 9100000001. The differing 90 and 91 prefixes
        // let the SMS test tell which column was used.
        runQuery("update StudentDetail set DateofBirth = ?, Sex = ?, ContactNo2 = ? where StudentNo = ?",
                 {QDate::fromString(date, Qt::ISODate), sex, QString("91000000%1").arg(no % 100, 2, 10, QChar('0')), no});
    }
};

TEST_F(AllStudentDetailTest, BirthdayRangesAndTheirOrder)
{
    // The years in the range play no part: March 2024 finds births of 2009 and 2010. Deepa's 20
    // March would fall in the first range, but her withdrawn placement keeps her out.
    struct Case {
        const char* from;
        const char* to;
        QStringList names;
    } cases[] = {
        {"2024-03-01", "2024-03-31", {"Binu", "Asha"}},          // the elder first within a day
        {"2030-01-20", "2030-02-10", {}},                         // days 20 to 10: nobody
        {"2024-02-14", "2024-03-28", {"Chitra", "Binu", "Asha"}}, // days 14 to 28 of February and March
        {"2024-03-16", "2024-03-15", {}},                         // reversed days
        {"2024-02-01", "2024-03-31", {"Chitra", "Binu", "Asha"}}, // across months, calendar order
    };
    frmAllStudentDetailRpt w;
    w.tickFields({"StudentName", "Date of Birth"});
    w.chkDOB->setChecked(true);
    for (const Case& c : cases) {
        // Messages pile up from case to case, so they are cleared before each view to tie the
        // check to one range.
        MessageService::instance().clearShown();
        w.dtpFromDate->setDate(QDate::fromString(c.from, Qt::ISODate));
        w.DtpToDate->setDate(QDate::fromString(c.to, Qt::ISODate));
        w.cmdView_Click();
        if (c.names.isEmpty()) {
            EXPECT_EQ(MessageService::instance().shown(), QStringList{"No Information to View"}) << c.from;
        } else {
            EXPECT_EQ(MessageService::instance().shown(), QStringList()) << c.from;
            EXPECT_EQ(keyedColumn(w.msfView, "StudentName"), c.names) << c.from << " " << c.to;
        }
    }
}

TEST_F(AllStudentDetailTest, PlacementsCaptionsAndHeading)
{
    // An apostrophe ends a quoted SQL string unless it is escaped, so this caption and the class
    // name O'Brien below both test the quoting.
    setSetting("ClassName", "Pupil's Std");
    place(1001, "Asha", 42, 52, kWorkYear); // a second placement: listed twice
    frmAllStudentDetailRpt w;
    w.cmdView_Click();
    // nothing ticked: the serial and the name
    EXPECT_EQ(w.msfView->textMatrix(0, 0), "SNo");
    EXPECT_EQ(w.msfView->textMatrix(0, 1), "StudentName");
    EXPECT_EQ(w.msfView->cols(), 2);
    EXPECT_EQ(keyedColumn(w.msfView, "StudentName"), (QStringList{"Asha", "Asha", "Binu", "Chitra"}));
    EXPECT_EQ(keyedColumn(w.msfView, "SNo"), (QStringList{"1", "2", "3", "4"}));

    w.tickFields({"StudentNo", "StudentName", "Sex", "Pupil's Std", "Section", "Signature"});
    // Combo 4 is the class. Asha stays through her second placement and Binu through his only one,
    // while Chitra is placed in X alone and drops out.
    w.levels->combo(4)->setEditText("O'Brien");
    w.cmdView_Click();
    EXPECT_EQ(MessageService::instance().shown(), QStringList());
    EXPECT_EQ(keyedColumn(w.msfView, "StudentName"), (QStringList{"Asha", "Binu"}));
    EXPECT_EQ(keyedColumn(w.msfView, "Sex"), (QStringList{"MALE", "FEMALE"}));
    EXPECT_EQ(keyedColumn(w.msfView, "Pupil's Std"), (QStringList{"O'Brien", "O'Brien"}));
    EXPECT_EQ(mainHeading(), "Student Detail  CLASS : O'Brien");
}

TEST_F(AllStudentDetailTest, GroupedByClassThenSectionNumbersOnAndBreaksTiesByName)
{
    frmAllStudentDetailRpt w;
    w.tickFields({"StudentName", "Class", "Section"});
    w.cmdView_Click();
    // The order of the presses matters: each F5 adds its column after the keys already set, so
    // class becomes the outer group and section the inner one.
    for (const char* caption : {"Class", "Section"}) {
        w.msfView->setCol(captionColumn(w.msfView, caption));
        w.gridKeyDown(Qt::Key_F5);
    }
    EXPECT_EQ(w.sortKeyCaptions(), (QStringList{"Class", "Section"}));
    // O'Brien sorts before X, which puts Binu first. Within X, Asha's section A comes before
    // Chitra's B.
    EXPECT_EQ(keyedColumn(w.msfView, "StudentName"), (QStringList{"Binu", "Asha", "Chitra"}));
    // The serials run on through the groups instead of starting again at 1 under each heading.
    EXPECT_EQ(keyedColumn(w.msfView, "SNo"), (QStringList{"1", "2", "3"}));
    // unticking the section drops its key
    w.tickFields({"StudentName", "Class"});
    // No view click is needed here: QryGen alone brings the sort keys into line with the ticked
    // fields.
    w.QryGen();
    EXPECT_EQ(w.sortKeyCaptions(), QStringList{"Class"});
}

TEST_F(AllStudentDetailTest, PhotosByContentMissingFilesAndHeadingRows)
{
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    QDir(dir.path()).mkpath("StudentImg");
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The explicit format overrides the file suffix, so the report can load this picture only by
    // looking at its content.
    ASSERT_TRUE(image.save(dir.filePath("StudentImg/1001.jpg"), "BMP")); // a bitmap under .jpg
    frmAllStudentDetailRpt w;
    w.tickFields({"Student Photo", "StudentName", "Class"});
    w.cmdView_Click();
    // the photo ticks the student number
    EXPECT_EQ(w.lstView->item(2)->checkState(), Qt::Checked);
    // Grouping puts heading rows between the students, which would show up any picture placed by
    // row position instead of by student.
    w.msfView->setCol(captionColumn(w.msfView, "Class"));
    w.gridKeyDown(Qt::Key_F5);
    const int photo = captionColumn(w.msfView, "Student Photo");
    // Above zero rules out both a missing caption, which gives -1, and the first column.
    ASSERT_GT(photo, 0);
    int pictures = 0;
    for (int r = 1; r < w.msfView->rows(); ++r) {
        // A heading row's key converts to 0, so only Asha's own row may hold a picture, and the
        // rows of students without a file must stay empty.
        const bool asha = w.msfView->rowKey(r).toLongLong() == 1001;
        EXPECT_EQ(!w.msfView->cellPicture(r, photo).isNull(), asha) << r;
        pictures += w.msfView->cellPicture(r, photo).isNull() ? 0 : 1;
        if (asha) {
            EXPECT_EQ(w.msfView->rowHeight(r), 2000);
        }
    }
    EXPECT_EQ(pictures, 1);
    // The program folder is global and the temporary directory is deleted when the test ends, so
    // the setting must not outlive it.
    setProgramFolder(QString());
}

TEST_F(AllStudentDetailTest, SmsToFlaggedRowsOfAGroupedList)
{
    // Declared before the window, so it is destroyed after it and the SMS connection lasts as long
    // as the window does.
    SmsDatabase sms;
    frmAllStudentDetailRpt w;
    w.tickFields({"StudentName", "Contact No1", "Class", "SendSMS"});
    w.cmdView_Click();
    w.msfView->setCol(captionColumn(w.msfView, "Class"));
    w.gridKeyDown(Qt::Key_F5);
    // Space unflags Chitra
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (w.msfView->rowKey(r).toLongLong() == 1003)
            w.msfView->setRow(r);
    // Space acts on the current row, which the loop above has moved to Chitra. The rows start out
    // flagged, so one press clears hers.
    w.gridKeyDown(Qt::Key_Space);
    EXPECT_EQ(keyedColumn(w.msfView, "StudentName"), (QStringList{"Binu", "Asha", "Chitra"}));
    EXPECT_EQ(keyedColumn(w.msfView, "SendSMS"), (QStringList{"Y", "Y", ""}));
    w.txtSMS->setText("School reopens");
    // The answer must be queued before the click, because the question is asked and answered
    // inside it.
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    w.cmdSMSSend_Click();
    // Binu's number has a trailing blank
    QSqlQuery q = execQuery(gSmsConn(), "select MobileNo from SendDetail order by MobileNo");
    QStringList numbers;
    while (q.next())
        numbers << q.value(0).toString();
    // Of three rows, Chitra is unflagged and Binu's number is passed over, which leaves Asha's.
    EXPECT_EQ(numbers, QStringList{"9000000001"});

    // with both contact columns the second one receives
    w.tickFields({"StudentName", "Contact No1", "Contact No2", "SendSMS"});
    // A new view flags every row again, so Chitra is among the receivers this time.
    w.cmdView_Click();
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    w.cmdSMSSend_Click();
    // The number stored by the first sending is still in the table, and the 91 prefix leaves it
    // out.
    q = execQuery(gSmsConn(), "select MobileNo from SendDetail where MobileNo like '91%' order by MobileNo");
    numbers.clear();
    while (q.next())
        numbers << q.value(0).toString();
    EXPECT_EQ(numbers, (QStringList{"9100000001", "9100000002", "9100000003"}));
    // Messages were not cleared between the sendings, so this also shows that nothing but the two
    // questions appeared, not even for the number passed over.
    EXPECT_EQ(MessageService::instance().shown(), (QStringList{"Send Sms?", "Send Sms?"}));
}

} // namespace
