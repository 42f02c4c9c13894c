/*
 * Entry form for stock items: it lists them, loads one into the fields and hands the typed values
 * on for saving. m_editId ties the steps together: 0 stands for a new item, while Edit sets it to
 * the loaded item's number, which Save passes on with the field texts. Clearing the form resets it
 * and refreshes the list. The load and the save run through runShowingErrors, and a false result
 * ends the action with the fields as they were.
 */
#include "stock/frmStockItemMaster.h"
#include "stock/StockItems.h"

#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include "db/Connection.h"

namespace vx::stock {

frmStockItemMaster::frmStockItemMaster(QWidget* parent)
    : ListMasterWindow(parent, "frmStockItemMaster", "Stock Item Master")
{
    txtItemid = makeEdit(this, "txtItemid");
    // Display only: Save identifies the item by m_editId and does not read this box.
    txtItemid->setEnabled(false);
    txtItemName = makeEdit(this, "txtItemName");
    txtItemName->setMaxLength(50); // ItemName
    txtPurRate = makeEdit(this, "txtPurRate");
    txtPurRate->setAlignment(Qt::AlignRight);
    txtMinStock = makeEdit(this, "txtMinStock");
    txtMinStock->setAlignment(Qt::AlignRight);
    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Save, "Save"}, {MasterButton::Edit, "&Edit"},
                                              {MasterButton::Cancel, "&Cancel"}, {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "&Excel"}, {MasterButton::Exit, "E&xit"}});

    auto* grid = new QGridLayout(this);
    grid->addWidget(makeLabel(this, "lblItemid", "Item ID"), 0, 0);
    grid->addWidget(txtItemid, 0, 1);
    grid->addWidget(makeLabel(this, "lblItemName", "Item Name"), 1, 0);
    grid->addWidget(txtItemName, 1, 1);
    grid->addWidget(makeLabel(this, "lblPurRate", "Purchase Rate"), 2, 0);
    grid->addWidget(txtPurRate, 2, 1);
    grid->addWidget(makeLabel(this, "lblMinStock", "Minimum Stock"), 3, 0);
    grid->addWidget(txtMinStock, 3, 1);
    grid->addWidget(msfView, 4, 0, 1, 2);
    grid->addLayout(buttons, 5, 0, 1, 2);
    // The list's row takes the spare height, so the field rows stay compact when the window grows.
    grid->setRowStretch(4, 1);

    finishLoad(txtItemName, txtItemName, {680, 520});
}

void frmStockItemMaster::ClearForm()
{
    ClearFormControls(this);
    // only a proposal: a new item takes its number again when it is saved
    txtItemid->setText(QString::number(proposeItemId(gConn())));
    // Without this reset the next Save would still carry the number of the item loaded before.
    m_editId = 0;
    ViewGrid();
}

void frmStockItemMaster::ViewGrid()
{
    FillGridFromSql(msfView,
                    QStringLiteral("select Itemid as \"#key\", Itemid, ItemName, PurRate as \"Purchase Rate\", "
                                   "MinStockLevel as \"Minimum Stock\" from ItemMaster order by Itemid"),
                    {}, 350, -1, 9000, false);
}

void frmStockItemMaster::cmdEdit_Click()
{
    const QVariant key = currentRowKey();
    if (!key.isValid())
        return;
    std::optional<ItemRow> item;
    // An empty result ends Edit here without a message, before any field or m_editId has changed.
    if (!runShowingErrors([&] { item = loadItem(gConn(), key.toLongLong()); }) || !item)
        return;
    txtItemid->setText(QString::number(item->id));
    txtItemName->setText(item->name);
    txtPurRate->setText(item->purRate.toString());
    txtMinStock->setText(item->minStock.toString());
    m_editId = item->id;
    txtItemName->setFocus();
}

bool frmStockItemMaster::cmdSave_Click()
{
    if (txtItemName->text().isEmpty()) {
        msgInfo(QStringLiteral("Enter Item Name"));
        txtItemName->setFocus();
        return false;
    }
    const ItemInput input{m_editId, txtItemName->text(), txtPurRate->text(), txtMinStock->text()};
    // The save is tried only on an open connection. On either failure the fields and m_editId
    // stay, so the same entry can be corrected and saved again.
    if (!OpenConnection() || !runShowingErrors([&] { saveItem(gConn(), school::sessionContext(), input); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    clearForEntry();
    return true;
}

} // namespace vx::stock
