// The voucher and opening windows' main roads through the cell editor.
#include "AccountsFixture.h"

#include "accounts/frmAccOpening.h"
#include "accounts/frmDayBookEntry.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/KeyInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>

using namespace vx;
using namespace vx::accounts;
using namespace vx::accountstest;

namespace {

class EntryWindowsTest : public AccountsFixture {};

} // namespace

TEST_F(EntryWindowsTest, VoucherTypedSavedListedLoadedAndSavedAgain)
{
    // Gives Rent a balance, so that the balance cell of the typed line has 100.00 Dr to show.
    opening(QStringLiteral("103"), QStringLiteral("100"), QStringLiteral("0"), 1);
    frmDayBookEntry w;
    w.show();
    // The key script names no widget, so keys go to whatever has the focus; the window has to be
    // shown and active before typing.
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.txtDBBillNo->text(), QStringLiteral("1"));
    w.dtpDBDate->setDate(QDate(2024, 6, 10));
    w.dtpDBDate->setFocus();
    // The first Enter leaves the date for the grid; 999 is no account and is refused.
    test::typeKeyScript(QStringLiteral("<Enter>999<Enter>"));
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Enter Valid Account Name"));
    // Empties the cell so that 103 is not typed on to the end of the refused 999.
    w.txtAdd->clear();
    test::typeKeyScript(QStringLiteral("103<Enter>"));
    EXPECT_EQ(w.msfEntry->textMatrix(1, 2), QStringLiteral("Rent"));
    EXPECT_EQ(w.msfEntry->textMatrix(1, 3), QStringLiteral("100.00 Dr"));
    // The first Enter passes the credit cell empty, 250 goes into the debit cell and the text into
    // the narration. The window then offers CASH as the contra without any typing.
    test::typeKeyScript(QStringLiteral("<Enter>250<Enter>rent paid<Enter>"));
    EXPECT_EQ(w.txtAdd->text(), QStringLiteral("CASH"));
    // The first Enter accepts CASH and starts the second line. With 75 entered as credit the debit
    // cell is passed over, and the last Enter skips the narration, which leaves the editor in
    // column 7, the contra.
    test::typeKeyScript(QStringLiteral("<Enter>102<Enter>75<Enter><Enter>"));
    EXPECT_EQ(w.editor()->openCol(), 7);
    // the cheque panel fills the line's cheque
    test::typeKeyScript(QStringLiteral("<F4>"));
    ASSERT_TRUE(w.fraBank->isVisible());
    w.cboContraBank->setEditText(QStringLiteral("City Bank"));
    w.txtChqNo->setFocus();
    // The second Enter passes the cheque date unchanged, which is why today's date is expected in
    // the posting below.
    test::typeKeyScript(QStringLiteral("88<Enter><Enter>"));
    EXPECT_FALSE(w.fraBank->isVisible());
    EXPECT_EQ(w.msfEntry->textMatrix(2, 7), QStringLiteral("CHEQUE"));
    // The totals differ and the save still succeeds: each line carries its own contra, so each is
    // a balanced posting by itself.
    EXPECT_EQ(w.txtDebitTotal->text(), QStringLiteral("250.00"));
    EXPECT_EQ(w.txtCreditTotal->text(), QStringLiteral("75.00"));

    ASSERT_TRUE(w.cmdSave_Click()) << qPrintable(MessageService::instance().lastShown());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // The line crediting 102 against the bank is stored as a debit to 101 with Paymode Q, the cash
    // line as C. The order is by debit account, so the second line typed comes first.
    EXPECT_EQ(postings(QStringLiteral("1")),
              (QStringList{QStringLiteral("101|102|75.00|Q|1|88|%1||10/06/2024").arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))),
                           QStringLiteral("103|CASH|250.00|C|1|-|-|rent paid|10/06/2024")}));
    EXPECT_EQ(w.txtDBBillNo->text(), QStringLiteral("2"));

    // Edit lists the day's vouchers; Enter loads one; saving it again keeps number and Paymode
    w.dtpDBDate->setDate(QDate(2024, 6, 10));
    // Edit lists the vouchers of the date in the box, so the date is set again before the click.
    w.cmdEdit_Click();
    ASSERT_TRUE(w.fraView->isVisible());
    EXPECT_EQ(w.msfDBView->textMatrix(1, 1), QStringLiteral("1"));
    // Enter has to reach the table view inside the grid, so the focus goes there and not to the
    // Grid.
    w.msfDBView->view()->setFocus();
    test::typeKeyScript(QStringLiteral("<Enter>"));
    ASSERT_TRUE(w.editMode());
    EXPECT_FALSE(w.fraView->isVisible());
    EXPECT_EQ(w.txtDBBillNo->text(), QStringLiteral("1"));
    ASSERT_TRUE(w.cmdSave_Click());
    // The second save posts under reference 2, while the fifth field, the voucher number, is still
    // 1.
    EXPECT_EQ(postings(QStringLiteral("2")),
              (QStringList{QStringLiteral("101|102|75.00|Q|1|88|%1||10/06/2024").arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))),
                           QStringLiteral("103|CASH|250.00|C|1|-|-|rent paid|10/06/2024")}));
    // Two lines make two pairs, which is four rows. Still four after the second save means that
    // the rows of the first were replaced, not kept beside the new ones.
    EXPECT_EQ(journalRows(), 4);
    EXPECT_EQ(pairFaults(), QStringList());

    // the cash position of the day
    w.dtpDBDate->setDate(QDate(2024, 6, 10));
    w.GetTransaction();
    // The net stands in the last row. Only the 250 paid from CASH counts, as the 75 went to City
    // Bank and CASH has no opening in this test.
    const int net = w.msfView->rows() - 1;
    EXPECT_EQ(w.msfView->textMatrix(net, 4), QStringLiteral("Net Balance"));
    EXPECT_EQ(w.msfView->textMatrix(net, 6), QStringLiteral("250.00"));
}

TEST_F(EntryWindowsTest, OpeningsViewedPerUnitAndSavedBack)
{
    opening(QStringLiteral("CASH"), QStringLiteral("1000"), QStringLiteral("0"), 1);
    // Has no unit, so it is what the window shows while no company is chosen.
    opening(QStringLiteral("103"), QStringLiteral("40"), QStringLiteral("0"), QVariant());
    frmAccOpening w;
    w.show();
    QApplication::setActiveWindow(&w);
    // no unit: the carried-forward row, then the empty row with the editor
    ASSERT_EQ(w.msfEntry->rows(), 3);
    EXPECT_EQ(w.msfEntry->textMatrix(1, 1), QStringLiteral("103"));
    EXPECT_EQ(w.editor()->openRow(), 2);

    // Typing a company does not load it; ViewGrid does, and loadedUnit then tells whose rows the
    // grid holds.
    w.cboCompany->setEditText(QStringLiteral("Main School"));
    w.ViewGrid();
    EXPECT_EQ(w.loadedUnit(), 1);
    EXPECT_EQ(w.msfEntry->textMatrix(1, 1), QStringLiteral("CASH"));
    EXPECT_EQ(w.msfEntry->textMatrix(1, 4), QStringLiteral("1000.00"));
    w.editor()->moveTo(2, 1);
    // The amount is typed with a thousands comma and must be read as 1000.00. It fills the credit
    // cell, after which Enter goes on to the narration and then to a new row 3.
    test::typeKeyScript(QStringLiteral("105<Enter>1,000<Enter>loan<Enter>"));
    EXPECT_EQ(w.msfEntry->textMatrix(2, 3), QStringLiteral("1000.00"));
    EXPECT_EQ(w.editor()->openRow(), 3);

    // The grid still holds the rows of Main School, so saving now would store them under Annexe.
    // The window refuses until the company named is the one loaded; naming Main School again is
    // enough, without another ViewGrid.
    w.cboCompany->setEditText(QStringLiteral("Annexe"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please View the Account Group before Saving"));
    w.cboCompany->setEditText(QStringLiteral("Main School"));
    ASSERT_TRUE(w.cmdSave_Click());
    // Joins account, credit and debit in Entryorder, so it checks the amounts and that the rows
    // keep the order of the grid.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select string_agg(Acctid || ':' || Credit || ':' || Debit, ',' order by Entryorder) "
                                                 "from AccountOpening where Companyid = 1"))
                  .toString(),
              QStringLiteral("CASH:0.00:1000.00,105:1000.00:0.00"));
    // Saving unit 1 must leave the opening without a unit alone.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from AccountOpening where Companyid is null")).toInt(), 1);
}

TEST_F(EntryWindowsTest, TypedCellsAndBoxesStopAtTheirColumnLength)
{
    frmDayBookEntry voucher;
    frmAccOpening openings;
    // Pairs one grid column of a window with the database column whose length should limit what
    // can be typed there.
    struct Cell {
        QWidget* window;
        GridCellEditor* editor;
        int col;
        const char* table;
        const char* column;
    };
    const Cell cells[] = {
        {&voucher, voucher.editor(), 1, "AccountMaster", "Acctid"},
        {&voucher, voucher.editor(), 6, "AccTran", "Narration"},
        {&voucher, voucher.editor(), 7, "AccTran", "Contra"},
        {&voucher, voucher.editor(), 8, "AccountMaster", "AcctName"},
        {&openings, openings.editor(), 1, "AccountMaster", "Acctid"},
        {&openings, openings.editor(), 5, "AccountOpening", "Narration"},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.window->objectName().toStdString() + " column " + std::to_string(c.col));
        // The limit is read from the database, so the test follows a change of column length. The
        // ASSERT stops a column without a length from passing unnoticed.
        const int length = test::textColumnLength(QLatin1String(c.table), QLatin1String(c.column));
        ASSERT_GT(length, 0);
        c.window->show();
        // Both windows exist at once, so the one under test must be made active before keys are
        // typed.
        QApplication::setActiveWindow(c.window);
        c.editor->moveTo(1, c.col);
        c.editor->editor()->clear();
        // Types five characters more than fit; the surplus must be dropped while typing.
        test::typeText(QString(length + 5, QLatin1Char('W')));
        // The grid has the text only after the commit, and the length is measured there.
        c.editor->commit();
        EXPECT_EQ(c.editor->grid()->textMatrix(1, c.col).size(), length);
    }
    // the bank box of the head takes an account name
    const int nameLength = test::textColumnLength(QStringLiteral("AccountMaster"), QStringLiteral("AcctName"));
    // The loop ended with the openings window active, so the voucher window is activated again
    // before its bank box gets the focus.
    QApplication::setActiveWindow(&voucher);
    voucher.cboBank->setFocus();
    test::typeText(QString(nameLength + 5, QLatin1Char('W')));
    EXPECT_EQ(voucher.cboBank->currentText().size(), nameLength);
}
