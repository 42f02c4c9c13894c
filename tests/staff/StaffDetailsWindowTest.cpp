// The staff register window: a new member with a qualification, Edit from the list, the Enter
// moves between tabs.
#include "installer/ProcTestSupport.h"
#include "staff/frmStaffDetails.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

// Drives the staff register window the way a user would, filling its controls, clicking its
// buttons and sending keys, then compares the stored rows, the message shown and the widget with
// focus. Each test runs on its own database and builds its own window after SetUp has put the
// departments in place. Rows written straight by SQL stand in for earlier entries, so the window
// has to read them back through its list or its suggestions. The message service and the user id
// are process-wide, which is why SetUp sets them again each time.
class StaffDetailsWindowTest : public ::testing::Test {
protected:
    // As a member it is constructed before SetUp runs and destroyed after the test, and googletest
    // builds a new fixture object for each test, so no rows carry over.
    TestDatabase tdb;
    void SetUp() override
    {
        MessageService::instance().reset();
        gUserId = QStringLiteral("2");
        // The inactive department must be missing from the choices, yet its name must still show
        // for a member already stored under it.
        exec(QStringLiteral("insert into StaffDepartment (Deptid, DeptName, Active) values (1, 'SCIENCE', 'Y'), "
                            "(2, 'OLD DEPT', 'N')"));
    }
};

TEST_F(StaffDetailsWindowTest, ANewMemberIsSavedAndEditedFromTheList)
{
    frmStaffDetails w;
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_SAME(w.txtStaffid->text(), QStringLiteral("1"));
    EXPECT_EQ(w.cboDepartment->count(), 1); // active entries only
    // Saving with no name is refused and uses up no number: the row stored further down still gets
    // 1.
    w.cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Enter The StaffName"));

    w.txtStaffName->setText(QStringLiteral("ANITHA"));
    w.cboDepartment->setEditText(QStringLiteral("SCIENCE"));
    // No designation is seeded, so this typed name makes the save create one; the member then
    // carries DesignID 1.
    w.cboDesignation->setEditText(QStringLiteral("TEACHER"));
    // The thousands separator is accepted on input: "1,500" is stored as 1500.00.
    w.txtSalary->setText(QStringLiteral("1,500"));
    w.msfEdu->setTextMatrix(1, 1, QStringLiteral("B.Ed"));
    w.msfEdu->setTextMatrix(1, 3, QStringLiteral("81.5"));
    w.cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // The '~' stands for null, so sex and birth date left untouched must be stored as null and not
    // as empty text or a default date.
    EXPECT_SAME(one(QStringLiteral("select Staffid, StaffName, DeptId, DesignID, Salary, coalesce(Sex, '~'), Active, "
                                   "coalesce(DateofBirth::text, '~') from StaffDetail")),
                QStringLiteral("1|ANITHA|1|1|1500.00|~|Y|~"));
    EXPECT_SAME(one(QStringLiteral("select Qualification, Percentage from StaffQuali")), QStringLiteral("B.Ed|81.50"));
    EXPECT_SAME(w.txtStaffid->text(), QStringLiteral("2"));
    EXPECT_EQ(w.cboDesignation->count(), 1); // created by the save

    // Edit keeps the number; an inactive department's name still shows
    exec(QStringLiteral("update StaffDetail set DeptId = 2"));
    // The department was changed behind the window's back, so the list is loaded again before a
    // row is picked.
    w.ViewGrid();
    w.msfView->setCurrentCell(2, 3); // row 1 is the department heading
    w.cmdEdit->click();
    EXPECT_EQ(w.editId(), 1);
    EXPECT_FALSE(w.txtStaffid->isEnabled());
    EXPECT_SAME(w.cboDepartment->currentText(), QStringLiteral("OLD DEPT"));
    EXPECT_SAME(w.msfEdu->textMatrix(1, 1), QStringLiteral("B.Ed"));
    EXPECT_TRUE(w.dtpDOB->isEmpty());
    w.txtStaffName->setText(QStringLiteral("ANITHA R"));
    w.cmdSave->click();
    EXPECT_SAME(one(QStringLiteral("select Staffid, StaffName, DeptId, coalesce(DateofBirth::text, '~') from StaffDetail")),
                QStringLiteral("1|ANITHA R|2|~"));
    // The box offered 2 after the first save, yet the counter still reads 1: offering a number
    // does not reserve it, and saving an edit takes none.
    EXPECT_SAME(setting(QStringLiteral("Staffid")), QStringLiteral("1"));
}

TEST_F(StaffDetailsWindowTest, EnterOnTheLastFieldOfATabOpensTheNext)
{
    frmStaffDetails w;
    w.show();
    // Qt reports a focus widget only within the active window, so the focus checks depend on this
    // call.
    QApplication::setActiveWindow(&w);
    w.txtPincode->setFocus();
    pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(w.SSTDet->currentIndex(), 1);
    w.txtIFSCCode->setFocus();
    pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(w.SSTDet->currentIndex(), 2);
    w.txtAncillary->setFocus();
    pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(w.SSTDet->currentIndex(), 3);
    EXPECT_EQ(QApplication::focusWidget(), w.txtAdd);
}

TEST_F(StaffDetailsWindowTest, AddressFieldsSuggestTheirColumnsEarlierValues)
{
    // CHITRA's nulls must yield no suggestion, ANNA NAGAR and MADRAS occur twice to show that
    // duplicates collapse, and N_STREET holds a character that is a wildcard in SQL LIKE.
    exec(QStringLiteral("insert into StaffDetail (Staffid, StaffName, Address1, Address2, Address3, Address4, Pincode) "
                        "values (1, 'ANITHA', '12A', 'NORTH STREET', 'ANNA NAGAR', 'MADURAI', '625001'), "
                        "(2, 'BALU', '12B', 'NEW STREET', 'ANNA SALAI', 'MADRAS', '600002'), "
                        "(3, 'CHITRA', null, 'N_STREET', 'ANNA NAGAR', 'MADRAS', null)"));
    frmStaffDetails w;
    w.show();
    QApplication::setActiveWindow(&w);
    const auto suggestions = [&] {
        QStringList out;
        // Row 0 is the heading, and blank rows are skipped, so a cleared grid that keeps an empty
        // row still counts as no suggestions.
        for (int r = 1; r < w.msfSearch->rows(); ++r)
            if (!w.msfSearch->textMatrix(r, 0).isEmpty())
                out << w.msfSearch->textMatrix(r, 0);
        return out;
    };
    // Each box matches the start of its own column. "N_" must find N_STREET alone; taken as a LIKE
    // wildcard, the underscore would also let in NEW STREET and NORTH STREET. An empty box
    // suggests nothing, not everything.
    const struct {
        QLineEdit* box;
        const char* typed;
        QStringList shown;
    } cases[] = {
        {w.txtAddr1, "12", {"12A", "12B"}},
        {w.txtAddr2, "N", {"N_STREET", "NEW STREET", "NORTH STREET"}},
        {w.txtAddr2, "N_", {"N_STREET"}},
        {w.txtAddr3, "ANNA", {"ANNA NAGAR", "ANNA SALAI"}},
        {w.txtCity, "MAD", {"MADRAS", "MADURAI"}},
        {w.txtPincode, "6", {"600002", "625001"}},
        {w.txtCity, "X", {}},
        {w.txtCity, "", {}},
    };
    for (const auto& c : cases) {
        // setText emits textChanged but not textEdited, so the lookup has to react to the former
        // for these cases to work.
        c.box->setText(QString::fromLatin1(c.typed));
        EXPECT_SAME(suggestions(), c.shown) << c.typed;
    }

    // Down moves into the suggestions, Enter writes the chosen one back and empties them
    w.txtAddr3->setFocus();
    w.txtAddr3->setText(QStringLiteral("ANN"));
    pressKey(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w.msfSearch->view());
    // "ANN" lists ANNA NAGAR in row 1 and ANNA SALAI in row 2; taking the second shows that the
    // current row is used, not the first.
    w.msfSearch->setCurrentCell(2, 0);
    pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_SAME(w.txtAddr3->text(), QStringLiteral("ANNA SALAI"));
    EXPECT_EQ(QApplication::focusWidget(), w.txtAddr3);
    // ANNA SALAI would match itself, so writing the choice back must not start another lookup.
    EXPECT_SAME(suggestions(), QStringList());

    // Edit fills the address without looking anything up
    w.txtViewStaffName->setText(QStringLiteral("BALU"));
    w.msfView->setCurrentCell(2, 3);
    w.cmdEdit->click();
    // ANITHA's city is MADURAI, so MADRAS shows that the row opened is not hers.
    EXPECT_SAME(w.txtCity->text(), QStringLiteral("MADRAS"));
    EXPECT_SAME(suggestions(), QStringList());
}

} // namespace
