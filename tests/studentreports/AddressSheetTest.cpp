// The address sheet: bands of three for one to seven students, the order by name, and the
// pending option read from a fresh pending report while the user's own stays as it was.
#include "feereports/FeeReportFixture.h"
#include "feereports/FeeReportWindows.h"
#include "output/LevelFilterBar.h"
#include "shell/WindowRegistry.h"
#include "studentreports/AddressSheet.h"
#include "studentreports/frmStudentAddress.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"

#include <QComboBox>
#include <QRadioButton>

using namespace vx;
using namespace vx::test;
using namespace vx::studentreports;

namespace {

// Checks the address sheet at two levels. The band layout is tested on plain lists of made-up
// students, with no database or window. The fixture below then loads four students and drives the
// window through its view click, reading back the grid, the heading and the messages. In the
// pending case a second window, opened first, must come through the view with its typed class
// intact.
TEST(AddressBandsTest, ThreeAcrossInBandsOfEightLines)
{
    for (int n = 1; n <= 7; ++n) {
        QList<StudentAddress> students;
        for (int i = 1; i <= n; ++i)
            students.append({QString("S%1").arg(i), "S/O F", "1", "2", "3", "City", QString("98%1").arg(i)});
        const auto lines = addressBands(students);
        // The integer division rounds up to whole bands: 4 students give (4 + 2) / 3 = 2 bands, so
        // 16 lines. It has to be an ASSERT because the loops below index into these lines.
        ASSERT_EQ(lines.size(), 8 * ((n + 2) / 3)) << n;
        for (int i = 0; i < n; ++i) {
            const int band = i / 3, across = i % 3;
            EXPECT_EQ(lines[band * 8][across], QString("S%1").arg(i + 1)) << n;
            EXPECT_EQ(lines[band * 8 + 6][across], QString("98%1").arg(i + 1)) << n;
            // The eighth line of a band is the blank gap before the next one.
            EXPECT_EQ(lines[band * 8 + 7][across], "") << n;
        }
        // places after the last student stay empty
        for (int i = n; i < 8 * ((n + 2) / 3) / 8 * 3; ++i)
            EXPECT_EQ(lines[(i / 3) * 8][i % 3], "") << n << " " << i;
    }
}

class AddressSheetTest : public FeeReportFixture {
protected:
    void SetUp() override
    {
        FeeReportFixture::SetUp();
        feereports::registerWindows();
        student(1001, "Chitra", 41, 51);
        student(1002, "Asha", 41, 51);
        student(1003, "Binu", 42, 52);
        student(1004, "Deepa", 41, 51, kWorkYear, "Y", "9876543210", "N"); // placement withdrawn
        // The sexes are stored in mixed case, so a lower-case m must still give S/O and a capital
        // F D/O.
        sql("update StudentDetail set Sex = case when StudentNo = 1003 then 'm' else 'F' end, FatherName = 'Raman'");
    }

    static QStringList firstLines(const Grid* g)
    {
        QStringList out;
        // Row 0 is skipped, each step moves one band down, and a band counts only if all eight of
        // its rows exist.
        for (int r = 1; r + 7 < g->rows(); r += 8)
            for (int c = 0; c < g->cols(); ++c)
                out << g->textMatrix(r, c);
        return out;
    }
};

TEST_F(AddressSheetTest, AllStudentsByName)
{
    frmStudentAddress w;
    w.cmdView_Click();
    EXPECT_EQ(firstLines(w.msfView), (QStringList{"Asha", "Binu", "Chitra"}));
    EXPECT_EQ(w.msfView->textMatrix(2, 0), "D/O Raman");
    EXPECT_EQ(w.msfView->textMatrix(2, 1), "S/O Raman");
    EXPECT_EQ(mainHeading(), " Student Address Detail");
}

TEST_F(AddressSheetTest, PendingOptionLeavesTheUsersPendingWindowAlone)
{
    // This window must be open before the view click, so that the pointer comparison at the end
    // can show it was neither replaced nor closed.
    QWidget* mine = shell::windowInstance("FrmAllFeesPending");
    ASSERT_TRUE(mine);
    auto* myClass = mine->findChild<QComboBox*>("cboClass");
    myClass->setEditText("O'Brien");

    frmStudentAddress w;
    w.optPendingStudent->setChecked(true);
    // nobody owes: an empty sheet, the pending report's message the only one
    w.cmdView_Click();
    EXPECT_EQ(MessageService::instance().shown(), QStringList{"No Information to View"});
    EXPECT_TRUE(firstLines(w.msfView).join("").isEmpty());
    EXPECT_EQ(mainHeading(), " Student Address Detail - Pending Fees Only");

    MessageService::instance().clearShown();
    // The date is taken relative to today, so the fee lies in the past on whatever day the test
    // runs.
    feeRow(1001, 1, 1, 1, "1000", QDate::currentDate().addDays(-3));
    w.levels->combo(4)->setEditText("X");
    w.cmdView_Click();
    EXPECT_EQ(MessageService::instance().shown(), QStringList());
    // Chitra fills the first place of a single band, and the other two places are read back as
    // empty strings.
    EXPECT_EQ(firstLines(w.msfView), (QStringList{"Chitra", "", ""}));
    EXPECT_EQ(shell::openWindowInstance("FrmAllFeesPending"), mine);
    EXPECT_EQ(myClass->currentText(), "O'Brien");
}

} // namespace
