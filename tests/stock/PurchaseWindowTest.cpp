// The purchase window's road: typed lines with their discounts, add/less lines, save, the day
// list and an edit saved again.
#include "StockFixture.h"
#include "stock/frmPurchase.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/KeyInput.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace vx;
using namespace vx::test;
using namespace vx::stock;

namespace {

// A key of the numeric pad sent to the focused widget.
void padKey(int key)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeypadModifier);
    QApplication::sendEvent(target, &press);
    QApplication::processEvents();
}

class PurchaseWindowTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        sql("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values ('S1', 'Book House', 4)");
        sql("insert into OtherMaster (Otherid, OtherName, OtherType, Acctid) values (1, 'FREIGHT', 'A', 'F1'), "
            "(2, 'REBATE', 'D', 'R1')");
        gCanEdit = false;
    }
    void TearDown() override { gCanEdit = false; }

    static QStringList rowTexts(const Grid* g, int row, std::initializer_list<int> cols)
    {
        QStringList out;
        for (int c : cols)
            out << g->textMatrix(row, c);
        return out;
    }
};

TEST_F(PurchaseWindowTest, TypedLinesAndDiscountsAreWorkedOut)
{
    frmPurchase w;
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Purchase Entry"));
    EXPECT_EQ(w.txtRecpNo->text(), QStringLiteral("1"));

    w.itemEditor()->moveTo(1, frmPurchase::kItemId);
    typeKeyScript(QStringLiteral("77<Enter>"));
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Product"));
    EXPECT_EQ(w.itemEditor()->openCol(), int(frmPurchase::kItemId));
    w.txtAdd->clear();
    // the pick list by name, then Enter confirms the id
    typeKeyScript(QStringLiteral("Note"));
    EXPECT_EQ(w.msfSearch->textMatrix(1, 1), QStringLiteral("Note Book"));
    typeKeyScript(QStringLiteral("<Down><Enter>"));
    EXPECT_EQ(w.txtAdd->text(), QStringLiteral("1"));
    typeKeyScript(QStringLiteral("<Enter>"));
    EXPECT_EQ(w.msfPurchase->textMatrix(1, frmPurchase::kProduct), QStringLiteral("Note Book"));
    EXPECT_EQ(w.msfPurchase->textMatrix(1, frmPurchase::kRate), QStringLiteral("20.00"));
    typeKeyScript(QStringLiteral("10<Enter><Enter>10<Enter><Enter>"));
    EXPECT_EQ(rowTexts(w.msfPurchase, 1, {frmPurchase::kQty, frmPurchase::kDiscPer, frmPurchase::kDiscVal, frmPurchase::kAmount}),
              (QStringList{"10.00", "10.00", "20", "180"}));
    EXPECT_EQ(w.msfPurchase->textMatrix(2, frmPurchase::kSNo), QStringLiteral("2"));

    // the per-cent line follows a new quantity
    w.itemEditor()->moveTo(1, frmPurchase::kQty);
    typeKeyScript(QStringLiteral("5<Enter>"));
    EXPECT_EQ(rowTexts(w.msfPurchase, 1, {frmPurchase::kDiscVal, frmPurchase::kAmount}), (QStringList{"10", "90"}));

    // Esc goes to the add/less grid: a deduction of 5 % of the gross
    w.itemEditor()->moveTo(2, frmPurchase::kItemId);
    typeKeyScript(QStringLiteral("<Esc>"));
    EXPECT_EQ(w.otherEditor()->openCol(), int(frmPurchase::kOtherId));
    typeKeyScript(QStringLiteral("2<Enter>5<Enter>"));
    EXPECT_EQ(w.msfDiscount->textMatrix(1, frmPurchase::kOtherName), QStringLiteral("REBATE"));
    EXPECT_EQ(rowTexts(w.msfDiscount, 1, {frmPurchase::kPercent, frmPurchase::kValue, frmPurchase::kNet}),
              (QStringList{"5", "5.00", "95.00"}));
    // typing a value empties the per cent, which follows the value
    typeKeyScript(QStringLiteral("8"));
    EXPECT_TRUE(w.msfDiscount->textMatrix(1, frmPurchase::kPercent).isEmpty());
    typeKeyScript(QStringLiteral("<Enter>"));
    EXPECT_EQ(rowTexts(w.msfDiscount, 1, {frmPurchase::kPercent, frmPurchase::kValue, frmPurchase::kNet}),
              (QStringList{"8.00", "8", "92.00"}));
    // and typing a per cent empties the value
    w.otherEditor()->moveTo(1, frmPurchase::kPercent);
    w.txtDiscAdd->clear();
    typeKeyScript(QStringLiteral("10"));
    EXPECT_TRUE(w.msfDiscount->textMatrix(1, frmPurchase::kValue).isEmpty());
    typeKeyScript(QStringLiteral("<Enter>"));
    EXPECT_EQ(rowTexts(w.msfDiscount, 1, {frmPurchase::kValue, frmPurchase::kNet}), (QStringList{"10.00", "90.00"}));
    EXPECT_EQ(rowTexts(w.msfTotal, 1, {0, 1, 2, 3, 4}), (QStringList{"5.00", "100.00", "0.00", "20.00", "80.00"}));
}

TEST_F(PurchaseWindowTest, SavedListedLoadedAndSavedAgain)
{
    frmPurchase w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.txtPartyName->setText(QStringLiteral("Book House"));
    w.txtInvNo->setText(QStringLiteral("A-1"));
    w.itemEditor()->moveTo(1, frmPurchase::kItemId);
    typeKeyScript(QStringLiteral("2<Enter>4<Enter><Enter><Enter><Enter>"));
    EXPECT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_EQ(w.txtRecpNo->text(), QStringLiteral("2"));
    EXPECT_TRUE(w.txtPartyName->text().isEmpty());
    EXPECT_EQ(rowsOf("select RecpNo || ':' || TotalAmount from PurchaseMain"), QStringList{"1:20.00"});

    w.cmdPrint_Click();
    ASSERT_TRUE(w.fraView->isVisible());
    EXPECT_EQ(w.msfView->textMatrix(1, 0), QStringLiteral("1"));
    typeKeyScript(QStringLiteral("e"));
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Access Denied"));
    EXPECT_FALSE(w.editMode());
    gCanEdit = true;
    typeKeyScript(QStringLiteral("e"));
    ASSERT_TRUE(w.editMode());
    EXPECT_FALSE(w.fraView->isVisible());
    EXPECT_EQ(w.txtPartyName->text(), QStringLiteral("Book House"));
    EXPECT_EQ(rowTexts(w.msfPurchase, 1, {frmPurchase::kItemId, frmPurchase::kProduct, frmPurchase::kQty, frmPurchase::kAmount}),
              (QStringList{"2", "Pencil", "4.00", "20"}));
    EXPECT_EQ(w.itemEditor()->openRow(), 2);
    w.itemEditor()->moveTo(1, frmPurchase::kQty);
    typeKeyScript(QStringLiteral("6<Enter>"));
    EXPECT_TRUE(w.cmdSave_Click());
    EXPECT_FALSE(w.editMode());
    EXPECT_EQ(rowsOf("select RecpNo || ':' || TotalAmount || ':' || TranRefNo from PurchaseMain"), QStringList{"1:30.00:2"});
    EXPECT_EQ(rowsOf("select sum(Qty) from Stock where itemid = 2"), QStringList{"6"});

    // an empty day hides the list and says nothing
    w.dtpRecpDate->setDate(QDate(2001, 1, 1));
    MessageService::instance().reset();
    MessageService::instance().setScripted(true);
    w.cmdEdit_Click();
    EXPECT_FALSE(w.fraView->isVisible());
    EXPECT_TRUE(MessageService::instance().lastShown().isEmpty());
}

// Both editors show the focus colours while they have the focus; on the add/less grid itself the
// pad's minus and times and Esc go to Save, and Delete takes the row away.
TEST_F(PurchaseWindowTest, EditorColoursAndAddLessGridKeys)
{
    frmPurchase w;
    w.show();
    QApplication::setActiveWindow(&w);
    const QColor normal = w.txtInvNo->palette().color(QPalette::Base);
    w.itemEditor()->moveTo(1, frmPurchase::kItemId);
    ASSERT_TRUE(w.txtAdd->hasFocus());
    const QColor focused = w.txtAdd->palette().color(QPalette::Base);
    EXPECT_NE(focused, normal);
    w.otherEditor()->moveTo(1, frmPurchase::kOtherId);
    ASSERT_TRUE(w.txtDiscAdd->hasFocus());
    EXPECT_EQ(w.txtDiscAdd->palette().color(QPalette::Base), focused);
    EXPECT_EQ(w.txtAdd->palette().color(QPalette::Base), normal);
    typeKeyScript(QStringLiteral("1<Enter>"));
    EXPECT_EQ(w.msfDiscount->textMatrix(1, frmPurchase::kOtherName), QStringLiteral("FREIGHT"));

    const struct {
        const char* what;
        int key;
        bool pad;
    } leaving[] = {{"pad minus", Qt::Key_Minus, true}, {"pad times", Qt::Key_Asterisk, true}, {"Esc", Qt::Key_Escape, false}};
    for (const auto& c : leaving) {
        SCOPED_TRACE(c.what);
        w.otherEditor()->moveTo(1, frmPurchase::kOtherName); // no editor on the name: the grid has the keys
        w.msfDiscount->view()->setFocus();
        ASSERT_TRUE(w.msfDiscount->view()->hasFocus());
        if (c.pad)
            padKey(c.key);
        else
            pressKey(c.key);
        EXPECT_TRUE(w.cmdSave->hasFocus());
        EXPECT_FALSE(w.txtDiscAdd->isVisible());
        EXPECT_EQ(w.msfDiscount->textMatrix(1, frmPurchase::kOtherName), QStringLiteral("FREIGHT"));
    }

    w.otherEditor()->moveTo(1, frmPurchase::kOtherName);
    w.msfDiscount->view()->setFocus();
    pressKey(Qt::Key_Delete);
    EXPECT_TRUE(w.msfDiscount->textMatrix(1, frmPurchase::kOtherName).isEmpty());
    EXPECT_EQ(w.msfDiscount->textMatrix(1, frmPurchase::kOSNo), QStringLiteral("1"));
}

} // namespace
