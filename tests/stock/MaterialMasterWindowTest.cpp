// The material register window's road: a kind with units, the list and Edit, write-offs with
// the options cleared, service out and back.
#include "StockFixture.h"
#include "shell/WindowRegistry.h"
#include "stock/StockWindows.h"
#include "stock/frmMaterialMaster.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/KeyInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace vx;
using namespace vx::test;
using namespace vx::stock;

namespace {

// Walks the material window through its tabs: a kind is saved with its units, listed, edited,
// written off, sent to service and taken back. cmdSave_Click acts on the current tab, so each test
// selects the tab before saving and checks the result in the last message or in the tables.
// typeUnit fills a unit row directly in the grid, while pickUnit refills the unit list before
// choosing, because each write-off changes what it offers. Edit rights come from the global
// gCanEdit, which is switched off again after each test.
class MaterialMasterWindowTest : public StockFixture {
protected:
    // gCanEdit outlives the window and the test, so a test that leaves it on would give the next
    // one edit rights.
    void TearDown() override
    {
        gCanEdit = false;
        StockFixture::TearDown();
    }

    static void typeUnit(frmMaterialMaster& w, int row, const char* matNo)
    {
        // Row 0 holds the headings, and one empty row is kept below the typed one: row 2 needs
        // four rows.
        if (w.msfEntry->rows() <= row + 1)
            w.msfEntry->setRows(row + 2);
        // One text for each column in grid order, starting at kMatNo. The index c - 1 works
        // because that column is number 1, so a new column needs a new entry at the same place.
        const char* cells[] = {matNo, "", "250", "P1", "01/04/2026", "N", "01/04/2027", "Office", "Mary"};
        for (int c = frmMaterialMaster::kMatNo; c < frmMaterialMaster::kCols; ++c)
            w.msfEntry->setTextMatrix(row, c, QLatin1String(cells[c - 1]));
    }

    static void pickUnit(frmMaterialMaster& w, const char* matNo)
    {
        w.fillPicker(w.cboMatNo);
        const int i = w.cboMatNo->findText(QLatin1String(matNo));
        // Stops before index -1 would clear the choice. A failed ASSERT leaves only this helper,
        // and the calling test goes on.
        ASSERT_GE(i, 0) << matNo;
        w.cboMatNo->setCurrentIndex(i);
    }
};

TEST_F(MaterialMasterWindowTest, KindSavedListedAndOpenedAgain)
{
    frmMaterialMaster w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Material Master Details"));
    EXPECT_EQ(w.SSTMaterialMaster->currentIndex(), frmMaterialMaster::kViewTab);
    EXPECT_EQ(w.txtMatID->text(), QStringLiteral("1"));
    // Save on the list tab does nothing
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_TRUE(MessageService::instance().lastShown().isEmpty());

    w.SSTMaterialMaster->setCurrentIndex(frmMaterialMaster::kKindTab);
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Enter Master Name"));
    w.txtMatMasterName->setText(QStringLiteral("Table"));
    w.txtMatHeadName->setText(QStringLiteral("Furniture"));
    typeUnit(w, 1, "T-1");
    typeUnit(w, 2, "T-2");
    // Day, month and year without leading zeros are not accepted. The message names the grid row,
    // and nothing may be stored yet, not even the valid row 1.
    w.msfEntry->setTextMatrix(2, frmMaterialMaster::kPurDate, QStringLiteral("1/4/26"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Invalid Date (row 2)"));
    w.msfEntry->setTextMatrix(2, frmMaterialMaster::kPurDate, QStringLiteral("02/04/2026"));
    EXPECT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // After an insert the window is ready for the next kind: number 1 is used, 2 is proposed, and
    // the tab stays.
    EXPECT_EQ(w.txtMatID->text(), QStringLiteral("2"));
    EXPECT_EQ(w.SSTMaterialMaster->currentIndex(), frmMaterialMaster::kKindTab);
    EXPECT_EQ(rowsOf("select MatNo || '|' || PurCost || '|' || to_char(PurDate, 'DD-MM') from MatDetailStock order by 1"),
              (QStringList{"T-1|250.00|01-04", "T-2|250.00|02-04"}));

    // the list: one row a held unit, then the empty row
    w.SSTMaterialMaster->setCurrentIndex(frmMaterialMaster::kViewTab);
    // Heading, T-1, T-2 and the empty row make four.
    ASSERT_EQ(w.msfView->rows(), 4);
    w.msfView->setRow(3);
    gCanEdit = true;
    // The empty row has no unit behind it, so Edit does nothing even with the right granted.
    w.cmdEdit_Click();
    EXPECT_FALSE(w.editMode());
    w.msfView->setRow(1);
    gCanEdit = false;
    // The right is tested on a row that could be opened, so the refusal can only come from
    // gCanEdit.
    w.cmdEdit_Click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Access Denied"));
    gCanEdit = true;
    w.cmdEdit_Click();
    ASSERT_TRUE(w.editMode());
    EXPECT_EQ(w.SSTMaterialMaster->currentIndex(), frmMaterialMaster::kKindTab);
    EXPECT_EQ(w.txtMatMasterName->text(), QStringLiteral("Table"));
    EXPECT_EQ(w.msfEntry->textMatrix(2, frmMaterialMaster::kPurDate), QStringLiteral("02/04/2026"));

    // a loaded unit number cannot be typed over; the new row takes one
    w.editor()->moveTo(1, frmMaterialMaster::kMatNo);
    w.txtAdd->setText(QStringLiteral("T-9"));
    // QLineEdit sends textEdited only for user input, not for setText, so the signal is raised by
    // hand to imitate typing.
    w.txtAdd->textEdited(QStringLiteral("T-9"));
    w.editor()->commit();
    EXPECT_EQ(w.msfEntry->textMatrix(1, frmMaterialMaster::kMatNo), QStringLiteral("T-1"));
    typeUnit(w, 3, "T-3");
    EXPECT_TRUE(w.cmdSave_Click());
    EXPECT_FALSE(w.editMode());
    // The two loaded units are kept, not inserted again, and T-3 joins the same kind 1.
    EXPECT_EQ(rowsOf("select MatDetailid || '|' || MatNo from MatDetailStock order by 1"), (QStringList{"1|T-1", "1|T-2", "1|T-3"}));
}

// An empty cell of a new unit offers the unit above (its number never); the two date columns
// open the date box, today on the first row, and write dd/MM/yyyy back.
TEST_F(MaterialMasterWindowTest, NewUnitOffersTheOneAboveAndDatesUseTheDateBox)
{
    frmMaterialMaster w;
    w.show();
    // Visibility and focus are checked below, and both need a window that is shown and active.
    QApplication::setActiveWindow(&w);
    w.SSTMaterialMaster->setCurrentIndex(frmMaterialMaster::kKindTab);
    typeUnit(w, 1, "T-1");
    w.msfEntry->setTextMatrix(1, frmMaterialMaster::kRemarks, QStringLiteral("oak"));

    const struct {
        int col;
        const char* offered;
    } cases[] = {{frmMaterialMaster::kMatNo, ""},        {frmMaterialMaster::kRemarks, "oak"},
                 {frmMaterialMaster::kCost, "250"},      {frmMaterialMaster::kPurNo, "P1"},
                 {frmMaterialMaster::kWarranty, "N"},    {frmMaterialMaster::kLocation, "Office"},
                 {frmMaterialMaster::kIncharge, "Mary"}};
    for (const auto& c : cases) {
        w.editor()->moveTo(2, c.col);
        EXPECT_EQ(w.txtAdd->text(), QLatin1String(c.offered)) << c.col;
        // Dropping the offered text keeps row 2 empty, so each case gets its offer from row 1 and
        // not from an earlier case.
        w.editor()->discard();
    }
    // a typed cell keeps its own text
    w.msfEntry->setTextMatrix(2, frmMaterialMaster::kCost, QStringLiteral("300"));
    w.editor()->moveTo(2, frmMaterialMaster::kCost);
    EXPECT_EQ(w.txtAdd->text(), QStringLiteral("300"));

    // the purchase date: the date box with the date above; Enter writes it and goes on to Warranty
    w.editor()->moveTo(2, frmMaterialMaster::kPurDate);
    EXPECT_TRUE(w.DtpDate->isVisible());
    EXPECT_FALSE(w.txtAdd->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), w.DtpDate);
    EXPECT_EQ(w.DtpDate->date(), QDate(2026, 4, 1));
    w.DtpDate->setDate(QDate(2026, 5, 3));
    // Enter does three things: it writes the date as dd/MM/yyyy, hides the date box and opens the
    // text editor on Warranty.
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w.msfEntry->textMatrix(2, frmMaterialMaster::kPurDate), QStringLiteral("03/05/2026"));
    EXPECT_EQ(w.msfEntry->col(), frmMaterialMaster::kWarranty);
    EXPECT_FALSE(w.DtpDate->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.txtAdd);

    // the first row has no row above: today
    w.msfEntry->setTextMatrix(1, frmMaterialMaster::kWarDate, QString());
    w.editor()->moveTo(1, frmMaterialMaster::kWarDate);
    EXPECT_EQ(w.DtpDate->date(), QDate::currentDate());
    // Moving to another cell also writes the open date, without Enter.
    w.editor()->moveTo(1, frmMaterialMaster::kLocation);
    EXPECT_EQ(w.msfEntry->textMatrix(1, frmMaterialMaster::kWarDate), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

TEST_F(MaterialMasterWindowTest, WriteOffsServiceAndReturn)
{
    frmMaterialMaster w;
    w.SSTMaterialMaster->setCurrentIndex(frmMaterialMaster::kKindTab);
    w.txtMatMasterName->setText(QStringLiteral("Table"));
    for (int r = 1; r <= 3; ++r)
        typeUnit(w, r, QStringLiteral("T-%1").arg(r).toLatin1().constData());
    ASSERT_TRUE(w.cmdSave_Click());

    w.SSTMaterialMaster->setCurrentIndex(frmMaterialMaster::kIssueTab);
    // no unit picked
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Mat. No"));
    // typed text that is no entry of the list does not filter
    w.cboMatHeadName->setEditText(QStringLiteral("Nothing"));
    // T-1 is still found although the head name box holds "Nothing".
    pickUnit(w, "T-1");
    w.OptDemage->setChecked(true);
    ASSERT_TRUE(w.cmdSave_Click());
    // the options are cleared: the next write-off is an issue
    EXPECT_FALSE(w.OptDemage->isChecked());
    // With no option chosen the write-off is stored as I. Had the damage option stayed set, T-2
    // would be stored as D.
    pickUnit(w, "T-2");
    ASSERT_TRUE(w.cmdSave_Click());
    pickUnit(w, "T-3");
    w.OptService->setChecked(true);
    ASSERT_TRUE(w.cmdSave_Click());
    // T-3 went to service and must not appear here. Issue numbers run on from one write-off to the
    // next, 1 then 2.
    EXPECT_EQ(rowsOf("select MatNo || '|' || DemageType || '|' || IssueNo from MatDetailStockIssue order by IssueNo"),
              (QStringList{"T-1|D|1", "T-2|I|2"}));
    w.fillPicker(w.cboMatNo);
    EXPECT_EQ(w.cboMatNo->count(), 1);

    w.SSTMaterialMaster->setCurrentIndex(frmMaterialMaster::kReturnTab);
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Nothing to save"));
    w.viewPending();
    // The heading and T-3, the only unit out for service.
    ASSERT_EQ(w.msfPendingServiceList->rows(), 2);
    EXPECT_EQ(w.msfPendingServiceList->textMatrix(1, 3), QStringLiteral("T-3"));
    w.msfPendingServiceList->setRow(1);
    // Each call switches the mark on or off, so three calls end with the row marked. An even
    // number would leave nothing to save.
    w.markPending();
    w.markPending();
    w.markPending();
    // Read before saving, because the save moves the box on to the next receipt number.
    const QString recpNo = w.txtRecpNo->text();
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(rowsOf("select MatNo || '|' || Status || '|' || RecpNo from MatDetailStockServiceDet"), QStringList{"T-3|Y|" + recpNo});
    EXPECT_EQ(w.txtRecpNo->text(), QString::number(recpNo.toLongLong() + 1));
}

TEST_F(MaterialMasterWindowTest, StockWindowsRegisterOnce)
{
    // The registry is shared by the whole process. It is emptied first so that earlier entries
    // cannot clash with these, and emptied again so that none are left for later tests.
    shell::resetWindowRegistry();
    EXPECT_NO_THROW(registerWindows());
    shell::resetWindowRegistry();
}

} // namespace
