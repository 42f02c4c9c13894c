// The department/designation and salary master windows on their main roads.
#include "support/Captions.h"
#include "installer/ProcTestSupport.h"
#include "staff/frmSalaryMaster.h"
#include "staff/frmStaffMastDet.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

// Opens the windows on a fresh database. Messages are cleared first because most steps are judged
// by the last message shown, and user 4 is expected in the Userid column of what is saved.
class StaffMasterWindowsTest : public ::testing::Test {
protected:
    TestDatabase tdb;
    void SetUp() override
    {
        MessageService::instance().reset();
        gUserId = QStringLiteral("4");
    }
};

TEST_F(StaffMasterWindowsTest, DepartmentsAreAddedAndEditedInPlace)
{
    frmStaffMastDet w;
    w.show();
    w.txtdepartmentname->setText(QStringLiteral("SCIENCE"));
    w.cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    w.txtdepartmentname->setText(QStringLiteral("ARTS"));
    // ARTS is stored as inactive, so the tick found after Edit cannot come from the stored row.
    w.chkDeptActive->setChecked(false);
    w.cmdSave->click();
    EXPECT_SAME(w.msfView->textMatrix(2, 1), QStringLiteral("ARTS"));
    // Edit takes the row by its key and ticks Active again
    w.msfView->setCurrentCell(2, 1);
    w.cmdEdit->click();
    // editId holds the id being edited and is 0 when the next save adds an entry. Here it is 2, so
    // the save below changes ARTS instead of adding a third department.
    EXPECT_EQ(w.editId(frmStaffMastDet::TabDepartment), 2);
    EXPECT_TRUE(w.chkDeptActive->isChecked());
    w.txtdepartmentname->setText(QStringLiteral("FINE ARTS"));
    w.cmdSave->click();
    // Row 2 kept its id, took the new name and went from inactive to active, because Edit had set
    // the tick.
    EXPECT_SAME(rows(QStringLiteral("select Deptid, DeptName, Active, Userid from StaffDepartment order by 1")),
                QStringList({QStringLiteral("1|SCIENCE|Y|4"), QStringLiteral("2|FINE ARTS|Y|4")}));
    // the other tab lists and saves designations
    w.SSTFees->setCurrentIndex(frmStaffMastDet::TabDesignation);
    // The same Save button serves both tabs and the current tab decides the list. With an empty
    // name the designation's message appears, not the department's.
    w.cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Please Enter Designation Name"));
    w.txtdesignationname->setText(QStringLiteral("TEACHER"));
    w.cmdSave->click();
    EXPECT_SAME(w.msfView->textMatrix(1, 1), QStringLiteral("TEACHER"));
    EXPECT_EQ(w.editId(frmStaffMastDet::TabDepartment), 0); // Cancel and saves clear both
}

TEST_F(StaffMasterWindowsTest, CalculatorWritesIntoTheLastFormulaBoxAndThePfTabShowsTheStoredRow)
{
    // Stored before the window is opened, so that the PF tab has a row to show. The formulas are
    // in PFDetail alone at this point; heads 2 and 3 receive them when the tab is saved below.
    exec(QStringLiteral("insert into PFDetail (EmpPF, ComPF, EPF, PFCutOff, EmpESI, ComESI, ESICutOff, AccNo02, AccNo21, "
                        "AccNo22, PFCalc, ESICalc) values (12, 13, 0, 15000, 0.75, 3.25, 21000, 0, 0, 0, "
                        "'[BASIC PAY]*12/100', '[BASIC PAY]*0.75/100')"));
    frmSalaryMaster w;
    w.show();
    QApplication::setActiveWindow(&w);
    // With no formula box chosen yet the digit goes nowhere: the finished formula below contains
    // no 5.
    w.cmdNum[5]->click(); // no target yet
    // Focus makes this box the target of the calculator buttons. Events are processed so that the
    // change of focus has arrived before the first button is used.
    w.txtCalcFormula->setFocus();
    QApplication::processEvents();
    w.lstPerk->setCurrentRow(4);
    // setCurrentRow does not emit itemClicked, so the click is emitted by hand. It puts the head's
    // name into the formula in square brackets.
    emit w.lstPerk->itemClicked(w.lstPerk->item(4)); // BASIC PAY, the first head
    // The text grows to "[BASIC PAY]*", then "*1" and "*10"; Back removes the 0 and the last digit
    // makes it "*12".
    w.cmdOption[2]->click();
    w.cmdNum[1]->click();
    w.cmdNum[0]->click();
    w.cmdBack->click();
    w.cmdNum[2]->click();
    EXPECT_SAME(w.txtCalcFormula->text(), QStringLiteral("[BASIC PAY]*12"));
    EXPECT_SAME(captionOf(w.txtCalcFormula), QStringLiteral("Calucation Method"));
    w.txtSalaryName->setText(QStringLiteral("HRA"));
    w.cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // Type A and manual entry N are what the form saves when neither is touched. The number 7
    // follows the six heads of a new database.
    EXPECT_SAME(one(QStringLiteral("select Salaryid, SalaryType, ManualEntry, CalcFormula from SalaryMaster "
                                   "where Salaryname = 'HRA'")),
                QStringLiteral("7|A|N|[BASIC PAY]*12"));
    EXPECT_SAME(w.txtSalaryID->text(), QStringLiteral("8"));
    // The name list has been refreshed after the save and holds the new head once, ready for use
    // in formulas.
    EXPECT_TRUE(w.lstPerk->findItems(QStringLiteral("HRA"), Qt::MatchExactly).size() == 1);

    w.SSTSalaryMaster->setCurrentIndex(frmSalaryMaster::TabPf);
    EXPECT_SAME(w.pfBoxes[0]->text(), QStringLiteral("12.00"));
    EXPECT_SAME(w.txtPFCalc->text(), QStringLiteral("[BASIC PAY]*12/100"));
    // Changing the tab moves the calculator's target to the PF formula, without a click into that
    // box.
    EXPECT_EQ(w.formulaTarget(), w.txtPFCalc);
    // saving the tab as shown keeps both formulas
    w.pfBoxes[4]->setText(QStringLiteral("0.5"));
    w.cmdSave->click();
    EXPECT_SAME(rows(QStringLiteral("select Salaryid, CalcFormula from SalaryMaster where Salaryid in (2, 3) order by 1")),
                QStringList({QStringLiteral("2|[BASIC PAY]*12/100"), QStringLiteral("3|[BASIC PAY]*0.75/100")}));
    // Only the edited number changed, 0.75 to 0.50; the cut-off went through its box and back
    // without loss.
    EXPECT_SAME(one(QStringLiteral("select EmpESI, PFCutOff from PFDetail")), QStringLiteral("0.50|15000.00"));
    // Not a number, so the save is refused with the name of the box.
    w.pfBoxes[4]->setText(QStringLiteral("1,5x"));
    w.cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Invalid Employee ESI"));
}

// At its own size the window shows every tab's caption, a head name of 30 capitals in the name
// list and each PF/ESI number of the list whole.
TEST_F(StaffMasterWindowsTest, SalaryMasterShowsCaptionsNamesAndNumbersWhole)
{
    // Exactly 30 characters, the most a salary head's name may have.
    const QString longName = QStringLiteral("GROUP INSURANCE PREMIUM ARREAR");
    exec(QStringLiteral("insert into SalaryMaster (Salaryid, Salaryname, SalaryType, DisplayOrder, ManualEntry, Active) "
                        "values (7, ?, 'D', 20, 'Y', 1)"),
         {longName});
    exec(QStringLiteral("insert into PFDetail (EmpPF, ComPF, EPF, PFCutOff, EmpESI, ComESI, ESICutOff, AccNo02, AccNo21, "
                        "AccNo22, PFCalc, ESICalc) values (12, 13.61, 3.67, 15000, 0.75, 3.25, 21000, 1.1, 0.5, 0.01, "
                        "'([BASIC PAY]+[HRA]+[DA]+[CCA]+[SPECIAL PAY]+[PERSONAL PAY])*12/100', "
                        "'([BASIC PAY]+[HRA]+[DA]+[CCA]+[SPECIAL PAY]+[PERSONAL PAY])*1.75/100')"));
    frmSalaryMaster w;
    w.show();
    // The layout must have run before widths are measured, otherwise sizes from before showing
    // would be compared.
    QApplication::processEvents();
    QTabBar* bar = w.SSTSalaryMaster->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        // The ampersand marks the shortcut letter and is not drawn, so it must not count towards
        // the width.
        const QString caption = bar->tabText(i).remove(QLatin1Char('&'));
        EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(caption)) << caption.toStdString();
        // A tab may be wide enough and still run past the bar's right edge, where its caption
        // would be cut off, so both limits are checked.
        EXPECT_LE(bar->tabRect(i).right(), bar->width()) << caption.toStdString();
    }
    EXPECT_GE(w.lstPerk->viewport()->width(), w.lstPerk->fontMetrics().horizontalAdvance(longName));

    w.SSTSalaryMaster->setCurrentIndex(frmSalaryMaster::TabPf);
    QApplication::processEvents();
    // The row has ten numbers and two formulas. The loop measures the ten numbers; the long
    // formulas are not required to fit.
    ASSERT_EQ(w.msfView->cols(), 12);
    for (int c = 0; c < 10; ++c) {
        const QString text = w.msfView->textMatrix(1, c);
        // Grid widths are kept in twips and text is measured in pixels, so the width is converted
        // before comparing.
        EXPECT_GE(w.msfView->twipsToPixelsX(w.msfView->colWidth(c)),
                  w.msfView->view()->fontMetrics().horizontalAdvance(text))
            << w.msfView->textMatrix(0, c).toStdString() << " " << text.toStdString();
    }
}

} // namespace
