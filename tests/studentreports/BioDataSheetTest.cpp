// The bio-data sheet on the ledger's kind of fixture: the parts in order with their exact
// cells, cancelled fee rows skipped everywhere, the bus fee once per period with single-trip
// halves rounded once, absences and exams, heading rows coloured by value.
#include "feereports/FeeReportFixture.h"
#include "studentreports/frmStudentDetailRpt.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QRadioButton>

using namespace vx;
using namespace vx::test;
using namespace vx::studentreports;

namespace {

// Sets up one student with fees, receipts, bus enrolments, absences and exam marks, then views her
// bio-data sheet and compares it row by row. The first cell of a row tells its kind: 1000 for
// headings and totals, small numbers for the lines of a part. That code drives the colouring and
// sits in a column of zero width. Several rows of test data are cancelled or entered out of order,
// so the expected text also proves filtering and sorting.
class BioDataSheetTest : public FeeReportFixture {
protected:
    void SetUp() override
    {
        FeeReportFixture::SetUp();
        student(1001, "Asha", 41, 51);
        sql("update StudentDetail set Sex = 'm', DateofBirth = '2010-03-15', City = 'Salem' where StudentNo = 1001");
        // Only groups 4 and 5 stay active, which is why the education part lists just the class
        // and the section.
        sql("update StGroup set Active = case when StGroupId in (4, 5) then 'Y' else 'N' end");
        const QDate d(2024, 6, 10);
        // The concession comes off first: 1000 less 100 is the 900.00 shown as the fee.
        feeRow(1001, 1, 1, 1, "1000", d, kWorkYear, QVariant("100"));
        feePaid(1001, 1, 1, 1, "300", QDate(2024, 6, 12), "0", "N", kWorkYear, "A-17");
        // This receipt is cancelled. The collection therefore stays at 300.00 and the pending
        // amount at 900 - 300 = 600.00; counting it would leave 200.00.
        feePaid(1001, 1, 1, 1, "400", QDate(2024, 8, 1), "0", "Y", kWorkYear, "C-9");
        feeRow(1001, 3, 2, 2, "500", d, kWorkYear, QVariant(), "Y");
        // single trip from June: 801.01 / 2 + 100.01 / 2 summed, then rounded once (450.51,
        // where rounding each half would give 450.52); a second enrolment covers July again
        sql("update BusFeesPeriod set FeesAmount = FeesAmount + 0.01");
        // The added 0.01 makes both halves end in half a cent, 400.505 and 50.005, so the moment
        // of rounding shows in the total.
        busJoin(1001, QDate(2024, 6, 1), "Y");
        busJoin(1001, QDate(2024, 6, 25), "Y");
        // The ids run against the dates: id 1 is 3 July and id 2 is 20 June. The sheet must list
        // June first, so it cannot go by id.
        sql("insert into DateMaster (DateMasterid, DayDate) values (1, '2024-07-03'), (2, '2024-06-20')");
        sql("insert into Absent (StudentNo, DayMasterid, StudyYearid) values (1001, 1, 3), (1001, 2, 3)");
        sql("insert into ExamMaster (Examid, ExamName) values (1, 'Midterm')");
        sql("insert into subjectMaster (SubRefID, subjectName) values (1, 'English'), (2, 'Maths')");
        // Maths has the lower ExamSubID, yet English is expected first, so the order of entry does
        // not decide.
        sql("insert into ExamSubjectDet (ExamSubID, ExamId, SubRefid) values (10, 1, 2), (11, 1, 1)");
        sql("insert into ExamMarkEntry (ExamSubid, StudentNo, Mark) values (10, 1001, 78.5), (11, 1001, 64)");
    }
};

TEST_F(BioDataSheetTest, PartsInOrderWithExactCells)
{
    frmStudentDetailRpt w;
    // Taking the focus fills the name list. Asha is the only student, so no index is chosen before
    // the view.
    w.cboStudentName_GotFocus();
    w.OptBioData->setChecked(true);
    w.cmdView_Click();
    ASSERT_EQ(MessageService::instance().shown(), QStringList());
    const Grid* g = w.msfView;
    QStringList lines;
    for (int r = 1; r < g->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->cols(); ++c)
            cells << g->textMatrix(r, c);
        // Blank spacer rows are dropped, so the comparison covers the content and its order but
        // not the spacing.
        if (cells.join("").isEmpty())
            continue;
        lines << cells.join("|");
    }
    const QStringList expected{
        "1000|Personal Detail|||",
        "1|Student No:|1001|Student Name :|Asha",
        "1|Admn No:|AD1001|Reg No:|1101",
        "1|Door No:||Street:|",
        "1|Area:||City:|Salem",
        "1|State:||Pincode:|",
        "1|Father Name:||Occupation:|",
        "1|Mother Name:|||",
        "1|Contact No 1:|9876543210|Contact No 2:|",
        "1|Blood Group|||",
        "1|Height||Weight|",
        "1|Aadhar No||EMISNo|",
        "1|Class Join||Date of Join|",
        "1|Sex :|MALE||",
        "1|Date Of Birth:|15/03/2010|GS No:|",
        "1|Caste:||Community:|",
        "1|Religion:||Nationality:|",
        "1000|Education Detail|||",
        "2|Class|X||",
        "2|Section|A||",
        "2|Roll No:|||",
        "1000|Fees Detail|||",
        "3|Fees :Tuition|FeesTerm :Term I|Amount :900.00|",
        "1000|Fees Total Amount||900.00|",
        "1000|Fees Collection Detail|||",
        "4|Fees :Tuition|FeesTerm :Term I|Paid Amount :300.00|Receipt Date :12/06/2024",
        "1000|TOTAL FEES COLLECTION||300.00|",
        "1000|Fees Pending Detail|||",
        "5|Fees :Tuition|FeesTerm :Term I|Balance Amount :600.00|",
        "1000|Fees Total Pending||600.00|",
        "1000|Bus Detail|||",
        "6|Bus|Bus One|Bus Stop|North",
        "6|Bus|Bus One|Bus Stop|North",
        "6|Fees : 450.51|Fees Paid  : 0.00|Fees Balance : |450.51",
        "1000|ABSENT Detail|||",
        "7|20/06/2024|||",
        "7|03/07/2024|||",
        "1000|Midterm|||",
        "7|English|64.00||",
        "7|Maths|78.50||",
    };
    EXPECT_EQ(lines, expected);
    // headings coloured, other rows not
    for (int r = 1; r < g->rows(); ++r) {
        // Total rows also carry 1000, so they must be coloured like the headings.
        const bool head = g->textMatrix(r, 0) == "1000";
        EXPECT_EQ(g->cellBackColor(r, 1) == QColor(120, 170, 255), head) << r;
    }
    EXPECT_EQ(g->colWidth(0), 0);
}

} // namespace
