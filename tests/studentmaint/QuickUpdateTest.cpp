// Quick update of one register column: the offered columns only, the rows changed since View
// only, whole registration numbers, and the window's editor.
#include "MaintFixture.h"

#include "studentmaint/QuickUpdateService.h"
#include "studentmaint/frmStudentQuickUpdate.h"
#include "output/LevelFilterBar.h"
#include "ui/GridCellEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include "db/Connection.h"

using namespace vx;
using namespace vx::maint;
using namespace vx::studentmaint;

namespace {

// The fixture puts known values into the students and drives frmStudentQuickUpdate through its own
// widgets and slots. A test that saves then reads StudentDetail back, so it checks what was stored
// and not only what the window shows.
class QuickUpdateTest : public MaintTest {
protected:
    void SetUp() override
    {
        MaintTest::SetUp();
        // The null values must be written after the base SetUp has made the students. They give
        // 1003 an empty starting value, which the tests use to check that null is shown as empty,
        // can be overwritten, and does not count as a change when left alone.
        exec(QStringLiteral("update StudentDetail set FatherName = null, RegNo = null where StudentNo = 1003"));
        // The application numbers run against the student numbers: 1001 gets A999, 1002 gets A998
        // and 1003 gets A997. The grid is therefore expected to start with 1003.
        exec(QStringLiteral("update StudentDetail set ApplicationNo = 'A' || (2000 - StudentNo)"));
    }

    static QStringList fathers()
    {
        // Null is spelled out as a word so that a father's name never written cannot be taken for
        // one saved as empty text.
        return rowsOf(QStringLiteral("select StudentNo, coalesce(FatherName, 'null') from StudentDetail order by 1"));
    }

    // Types the column name as a user would, so names outside the offered list can be tried too,
    // then runs the View handler directly.
    static void view(frmStudentQuickUpdate& w, const QString& column)
    {
        w.cboParticulars->setEditText(column);
        w.cmdView_Click();
    }
};

TEST_F(QuickUpdateTest, OnlyTheOfferedColumnsAreTaken)
{
    EXPECT_EQ(quickUpdateColumns().size(), 30);
    // The first member is the typed text and the second the name that must be found, with nullptr
    // for no match. Blanks around the name and its case are ignored, yet the result carries the
    // list's own spelling: " regno " gives Regno. The entry with an assignment in it shows that
    // only a whole listed name matches, never a text that merely contains SQL.
    const std::pair<const char*, const char*> cases[] = {
        {" regno ", "Regno"}, {"CONDUCTDET", "conductDet"}, {"Wt", "Wt"}, {"Address1", nullptr},
        {"StudentName = 'x', Active", nullptr}, {"", nullptr}};
    for (const auto& [typed, found] : cases) {
        SCOPED_TRACE(typed);
        const std::optional<QuickUpdateColumn> c = quickUpdateColumn(QString::fromLatin1(typed));
        EXPECT_EQ(c ? QString::fromLatin1(c->name) : QString(), QString::fromLatin1(found ? found : ""));
    }
    frmStudentQuickUpdate w;
    EXPECT_EQ(w.cboParticulars->count(), 30);
    view(w, QStringLiteral("Address1"));
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Select Valid Particulars"));
    // Two rows is the size of the cleared grid, so the refused column loaded no students.
    EXPECT_EQ(w.msfEntry->rows(), 2);
}

TEST_F(QuickUpdateTest, SaveWritesOnlyTheRowsChangedSinceView)
{
    frmStudentQuickUpdate w;
    // Ticked before View so that the grid carries the AdmissionNo column, which is filled from the
    // application numbers of SetUp.
    w.chkAdmissionNo->setChecked(true);
    view(w, QStringLiteral("fathername"));
    // 1003's line ends at the student's name because FatherName is null there.
    EXPECT_SAME(gridRows(w.msfEntry, 0),
                (QStringList{QStringLiteral("SNo,StudentNo,AdmissionNo,StudentName,FatherName"),
                             QStringLiteral("1,1003,A997,Chitra"), QStringLiteral("2,1002,A998,Bala,Ravi"),
                             QStringLiteral("3,1001,A999,Arun,Mani")}));
    EXPECT_EQ(w.editor()->openRow(), 1);
    EXPECT_EQ(w.txtAdd->maxLength(), 50);
    // nothing edited: nothing to save
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Nothing to save"));
    // another user changes Bala meanwhile; only Arun is edited here
    exec(QStringLiteral("update StudentDetail set FatherName = 'Ravi S' where StudentNo = 1002"));
    // Row 3 is student 1001 and column 4 is FatherName, counting from SNo as column 0.
    w.editor()->moveTo(3, 4);
    w.txtAdd->setText(QStringLiteral("Mani K"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Updated"));
    // 1002 keeps the other user's value. Its grid cell still equals what View loaded, so Save
    // leaves the row out and does not write the old name back.
    EXPECT_SAME(fathers(), (QStringList{QStringLiteral("1001|Mani K"), QStringLiteral("1002|Ravi S"),
                                        QStringLiteral("1003|null")}));
    EXPECT_EQ(w.msfEntry->rows(), 2); // cleared

    // one value for all: every row differs from what is stored
    w.txtSameValue->setText(QStringLiteral("Same"));
    // The answer has to be queued before the calls below, since the window's question is answered
    // from the queue and no user is there to click.
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    view(w, QStringLiteral("FatherName"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_SAME(fathers(), (QStringList{QStringLiteral("1001|Same"), QStringLiteral("1002|Same"),
                                        QStringLiteral("1003|Same")}));
}

TEST_F(QuickUpdateTest, WindowMainRoadByKeyboard)
{
    frmStudentQuickUpdate w;
    // Sends a press and a release, because a Qt push button goes down on the Space press and
    // clicks only on the release. sendEvent delivers at once, so the outcome can be checked on the
    // next line.
    const auto key = [](QWidget* to, int k, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QApplication::sendEvent(to, &release);
    };
    w.cboParticulars->setEditText(QStringLiteral("fathername"));
    key(w.cmdView, Qt::Key_Space, QStringLiteral(" "));
    // The heading plus three students. This is an ASSERT because the walk below reads rows 1 to 3.
    ASSERT_EQ(w.msfEntry->rows(), 4);
    EXPECT_EQ(w.editor()->openRow(), 1);
    EXPECT_EQ(w.msfEntry->textMatrix(0, 4), QStringLiteral("FatherName"));
    // Enter walks down the value column to 1001's row
    int row = 1;
    // The bound of 4 ends the walk if 1001 is not in the grid; row is then 4 and the check after
    // the loop fails.
    while (row < 4 && w.msfEntry->textMatrix(row, 1) != QStringLiteral("1001")) {
        key(w.txtAdd, Qt::Key_Return);
        ++row;
    }
    // Compares the editor's own row with the counted one, which proves that each Enter moved it
    // down by exactly one.
    ASSERT_EQ(w.editor()->openRow(), row);
    w.txtAdd->setText(QStringLiteral("Mani K"));
    key(w.txtAdd, Qt::Key_Escape); // Save takes the focus; the typed text is still saved
    key(w.cmdSave, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Updated"));
    EXPECT_SAME(fathers(), (QStringList{QStringLiteral("1001|Mani K"), QStringLiteral("1002|Ravi"),
                                        QStringLiteral("1003|null")}));
}

TEST_F(QuickUpdateTest, RegistrationNumbersMustBeWhole)
{
    const QuickUpdateColumn regNo = *quickUpdateColumn(QStringLiteral("Regno"));
    try {
        // Each change holds the student number, the old value and the new value. The good change
        // for 1001 stands before the bad one for 1002 on purpose: 1001 must still hold 0
        // afterwards, so one bad number refuses the whole batch.
        saveQuickUpdate(gConn(), regNo, {{1001, QStringLiteral("0"), QStringLiteral("55")}, {1002, QStringLiteral("0"),
                                                                                    QStringLiteral("12a")}},
                        false);
        ADD_FAILURE() << "saved";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), QStringLiteral("Invalid Reg No for Student No 1002"));
    }
    EXPECT_SAME(rowsOf(QStringLiteral("select StudentNo, coalesce(RegNo::text, 'null') from StudentDetail order by 1")),
                (QStringList{QStringLiteral("1001|0"), QStringLiteral("1002|0"), QStringLiteral("1003|null")}));
    // Blanks around a number are dropped, so " 55 " is stored as 55, and an emptied value is
    // stored as null. 1003 is null before and after, so it is not counted and the result is 2.
    EXPECT_EQ(saveQuickUpdate(gConn(), regNo, {{1001, QStringLiteral("0"), QStringLiteral(" 55 ")}, {1002, QStringLiteral("0"), QString()},
                                      {1003, QString(), QString()}},
                              false),
              2);
    EXPECT_SAME(rowsOf(QStringLiteral("select StudentNo, coalesce(RegNo::text, 'null') from StudentDetail order by 1")),
                (QStringList{QStringLiteral("1001|55"), QStringLiteral("1002|null"), QStringLiteral("1003|null")}));
}

} // namespace
