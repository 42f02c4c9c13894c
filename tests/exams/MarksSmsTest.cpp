// Marks messages: the SMS view's cells and detail text, the send flags, the 10-character rule,
// nothing from other views and nothing with SMS off.
#include "ExamFixture.h"
#include "exams/ExamSelectorPanel.h"
#include "exams/MarkSms.h"
#include "exams/frmExamMarkList.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QRadioButton>

using namespace vx;
using namespace vx::exams;
using namespace vx::test;

namespace {

// The three students cover the send rule: Anu can be sent to, Babu's number is too long, and
// Chitra has a negative mark and an absence.
class MarksSmsTest : public ExamFixture {
protected:
    void SetUp() override
    {
        ExamFixture::SetUp();
        student(1, QStringLiteral("Anu"));
        student(2, QStringLiteral("Babu"));
        student(3, QStringLiteral("Chitra"));
        sql("update StudentDetail set ContactNo1 = '+919876500002' where StudentNo = 2");
        sql("insert into ExamSubjectDet (ExamSubID, ExamId, SubExamId, SubRefid, MaxMark, PassMark, StudyYearid) "
            "values (1, 1, 1, 101, 100, 35, 3), (2, 1, 1, 102, 100, 35, 3)");
        // Babu has no SCIENCE row at all, and Chitra has -1 in MATHS and an absent 0 in SCIENCE.
        // The grid shows these as an empty cell, A and 0.
        sql("insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) values "
            "(1, 1, 85, 'N'), (2, 1, 90, 'N'), (1, 2, 50, 'N'), (1, 3, -1, 'N'), (2, 3, 0, 'Y')");
    }

    static QStringList queued()
    {
        QStringList out;
        // Ordering by id gives the messages in the order they were queued, so Anu's is first and
        // Chitra's second.
        QSqlQuery q = execQuery(gSmsConn(), QStringLiteral("select MobileNo || '|' || MsgDet from SendDetail order by id"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

TEST(MarksDetailTest, HeadingColonCellJoinedByBlanks)
{
    EXPECT_EQ(marksDetail({"MATHS", "SCIENCE", "Total"}, {"85", "90", "175"}), QStringLiteral("MATHS:85 SCIENCE:90 Total:175"));
    // An empty cell keeps its heading and colon, so no subject drops out of the text.
    EXPECT_EQ(marksDetail({"MATHS", "Total"}, {"", "0"}), QStringLiteral("MATHS: Total:0"));
    EXPECT_EQ(marksDetail({}, {}), QString());
}

TEST_F(MarksSmsTest, FlaggedRowsWithTenCharacterNumbersAreQueued)
{
    // This object has to live until the last send; the test below goes without it and its send
    // returns 0.
    SmsDatabase sms;
    frmExamMarkList w;
    w.OptSMS->setChecked(true);
    w.cmdView->click();
    // One heading row and three students. The subjects take columns 8 and 9, the total 10 and the
    // send flag 11.
    ASSERT_EQ(w.msfView->rows(), 4);
    EXPECT_EQ(w.msfView->textMatrix(0, 8), QStringLiteral("MATHS"));
    EXPECT_EQ(w.msfView->textMatrix(0, 11), QStringLiteral("SendSMS"));
    EXPECT_EQ(w.msfView->textMatrix(1, 5), QStringLiteral("X"));     // class
    EXPECT_EQ(w.msfView->textMatrix(3, 8), QStringLiteral("A"));     // a negative mark
    EXPECT_EQ(w.msfView->textMatrix(3, 9), QStringLiteral("0"));     // absent
    EXPECT_EQ(w.msfView->textMatrix(3, 10), QStringLiteral("A"));    // a negative total
    EXPECT_EQ(w.msfView->textMatrix(2, 9), QString());               // no mark

    EXPECT_EQ(w.cmdSendSms_Click(), 2); // Babu's number has 13 characters
    const QStringList first = queued();
    ASSERT_EQ(first.size(), 2);
    EXPECT_TRUE(first[0].startsWith(QStringLiteral("9876500001|"))) << first[0].toStdString();
    EXPECT_TRUE(first[0].contains(QStringLiteral("MATHS:85 SCIENCE:90 TOTAL:175."))) << first[0].toStdString();
    EXPECT_TRUE(first[1].contains(QStringLiteral("MATHS:A SCIENCE:0 TOTAL:A."))) << first[1].toStdString();

    // Space clears Anu's flag, a second Space sets it again; a second Send queues again
    w.msfView->setCurrentCell(1, 2);
    // The toggle acts on the current row, here Anu's. With her flag cleared only Chitra is queued,
    // which makes three messages in all.
    w.toggleSendFlag();
    EXPECT_EQ(w.msfView->textMatrix(1, 11), QString());
    EXPECT_EQ(w.cmdSendSms_Click(), 1);
    w.toggleSendFlag();
    EXPECT_EQ(w.msfView->textMatrix(1, 11), QStringLiteral("Y"));

    // the normal view sends nothing, even with the SMS option chosen
    w.OptNormalView->setChecked(true);
    w.cmdView->click();
    // Choosing the option without pressing View again leaves the normal view in the grid, and the
    // send goes by the view that is shown.
    w.OptSMS->setChecked(true);
    EXPECT_EQ(w.cmdSendSms_Click(), 0);
    EXPECT_EQ(queued().size(), 3);
}

TEST_F(MarksSmsTest, SmsOffQueuesNothing)
{
    frmExamMarkList w;
    w.OptSMS->setChecked(true);
    w.cmdView->click();
    EXPECT_EQ(w.cmdSendSms_Click(), 0);
}

} // namespace
