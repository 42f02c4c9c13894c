/*
 * Adds purchase add/less heads and lists the stored ones. ClearForm empties the entry, proposes
 * the next number and refills the list through ViewGrid. cmdSave_Click turns the chosen type into
 * a HeadType, hands it with the name to saveOtherHead and then readies the form for the next head.
 */
#include "stock/frmOtherMaster.h"
#include "stock/PurchaseHeads.h"

#include "db/Connection.h"
#include "db/Sql.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace vx::stock {

frmOtherMaster::frmOtherMaster(QWidget* parent)
    : ListMasterWindow(parent, "frmOtherMaster", "Stock Other Master")
{
    txtOtherID = makeEdit(this, "txtOtherID");
    txtOtherID->setEnabled(false);
    txtOtherName = makeEdit(this, "txtOtherName");
    txtOtherName->setMaxLength(30); // OtherName
    cboOtherType = named(new QComboBox(this), "cboOtherType");
    // The HeadType value is stored as the entry's data, so cmdSave_Click reads it back without
    // depending on the captions or their order.
    cboOtherType->addItem(QStringLiteral("Addition"), static_cast<int>(HeadType::Addition));
    cboOtherType->addItem(QStringLiteral("Deduction"), static_cast<int>(HeadType::Deduction));
    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Save, "Save"}, {MasterButton::Cancel, "&Cancel"},
                                              {MasterButton::Print, "&Print"}, {MasterButton::Excel, "&Excel"},
                                              {MasterButton::Exit, "E&xit"}});

    auto* grid = new QGridLayout(this);
    grid->addWidget(makeLabel(this, "lblOtherID", "Stock Other ID"), 0, 0);
    grid->addWidget(txtOtherID, 0, 1);
    grid->addWidget(makeLabel(this, "lblOtherName", "Other Name"), 1, 0);
    grid->addWidget(txtOtherName, 1, 1);
    grid->addWidget(makeLabel(this, "lblOtherType", "Other Type"), 2, 0);
    grid->addWidget(cboOtherType, 2, 1);
    grid->addWidget(msfView, 3, 0, 1, 2);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setRowStretch(3, 1);

    finishLoad(txtOtherName, txtOtherName, {600, 480});
}

void frmOtherMaster::ClearForm()
{
    ClearFormControls(this);
    // No type is preselected: a save without a choice passes HeadType::None on instead of silently
    // taking Addition.
    cboOtherType->setCurrentIndex(-1);
    // only a proposal: the save takes the number again
    txtOtherID->setText(QString::number(GetMaxId(gConn(), QStringLiteral("OtherMaster"), QStringLiteral("Otherid"))));
    ViewGrid();
}

void frmOtherMaster::ViewGrid()
{
    FillGridFromSql(msfView,
                    QStringLiteral("select Otherid as \"#key\", Otherid, OtherName from OtherMaster order by Otherid"), {},
                    350, -1, 9000, false);
}

bool frmOtherMaster::cmdSave_Click()
{
    const HeadType type = cboOtherType->currentIndex() < 0 ? HeadType::None
                                                           : static_cast<HeadType>(cboOtherType->currentData().toInt());
    const QString name = txtOtherName->text();
    // OpenConnection has to stand first, because the || then keeps gConn() from being used after a
    // failed connection. On either failure the method returns before clearForEntry, so the name
    // and type stay for another try.
    if (!OpenConnection() || !runShowingErrors([&] { saveOtherHead(gConn(), school::sessionContext(), name, type); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    clearForEntry();
    return true;
}

} // namespace vx::stock
