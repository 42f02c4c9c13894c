#pragma once
// Purchase entry: a header, an item grid with a discount per line, a grid of additions and
// deductions and a totals row, all typed through floating cell editors. Edit, Print and Excel
// show the day's purchases; E there loads one for editing.
#include "stock/PurchaseService.h"
#include "ui/MasterWindow.h"

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;

namespace vx {
class GridCellEditor;
class PickList;
}

namespace vx::stock {

class frmPurchase : public MasterWindow {
    Q_OBJECT
public:
    enum ItemCol { kSNo, kItemId, kProduct, kQty, kRate, kDiscPer, kDiscVal, kAmount, kItemCols };
    enum OtherCol { kOSNo, kOtherId, kOtherName, kPercent, kValue, kNet, kOtherType, kOtherCols };

    explicit frmPurchase(QWidget* parent = nullptr);

    QLineEdit* txtRecpNo = nullptr;
    QDateEdit* dtpRecpDate = nullptr;
    QLineEdit* txtPartyName = nullptr;
    QLineEdit* txtInvNo = nullptr;
    QDateEdit* dtpInvDate = nullptr;
    Grid* msfPurchase = nullptr;
    Grid* msfDiscount = nullptr;
    Grid* msfTotal = nullptr;
    Grid* msfSearch = nullptr;
    QFrame* fraView = nullptr;
    QLineEdit* txtAdd = nullptr;
    QLineEdit* txtDiscAdd = nullptr;

    GridCellEditor* itemEditor() const { return m_items; }
    GridCellEditor* otherEditor() const { return m_others; }
    PickList* picker() const { return m_picker; }

    void ClearForm() override;
    bool cmdSave_Click() override;
    // Edit, Print and Excel: the day's purchases over the item grid.
    void cmdEdit_Click() override { BillView(); }
    void cmdPrint_Click() override { BillView(); }
    void cmdExcel_Click() override { BillView(); }
    void BillView();
    // Loads the purchase of the day list's current row.
    void FuncBillEdit();
    // Works out the lines, the add/less chain and the totals row again.
    void recalculate();

    bool editMode() const { return !m_editRefno.isEmpty(); }
    QString editRefno() const { return m_editRefno; }
    PurchaseInput input() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetEntryGrid();
    void SetDiscountGrid();
    bool confirmItem(const QString& text);
    bool confirmHead(const QString& text);
    void hideView();

    GridCellEditor* m_items = nullptr;
    GridCellEditor* m_others = nullptr;
    PickList* m_picker = nullptr;
    QString m_editRefno;
};

} // namespace vx::stock
