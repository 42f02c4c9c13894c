#pragma once
// Stock items: number, name, purchase rate and minimum stock. A new item takes its number when
// it is saved; Edit loads the listed item by its key and the save replaces its row.
#include "output/ListMasterWindow.h"

class QLineEdit;

namespace vx::stock {

class frmStockItemMaster : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmStockItemMaster(QWidget* parent = nullptr);

    QLineEdit* txtItemid = nullptr;
    QLineEdit* txtItemName = nullptr;
    QLineEdit* txtPurRate = nullptr;
    QLineEdit* txtMinStock = nullptr;

    void ClearForm() override;
    void ViewGrid();
    void cmdEdit_Click() override;
    bool cmdSave_Click() override;

    qint64 editId() const { return m_editId; }

private:
    qint64 m_editId = 0; // the item loaded by Edit
};

} // namespace vx::stock
