#pragma once
// The items each student of a class receives with a school fee: ticked classes and one fee, the
// items typed into an entry grid; below, the saved rows by class and fee, deleted one by one.
#include "output/ListMasterWindow.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace vx {
class GridCellEditor;
class PickList;
}

namespace vx::stock {

class frmStockBulkDet : public ListMasterWindow {
    Q_OBJECT
public:
    enum Col { kSNo, kItemId, kItemName, kQty, kCols };

    explicit frmStockBulkDet(QWidget* parent = nullptr);

    QLabel* lblClass = nullptr;
    QListWidget* lstClass = nullptr;
    QListWidget* lstFeesName = nullptr;
    Grid* msfEntry = nullptr;
    Grid* msfSearch = nullptr;
    QLineEdit* txtAdd = nullptr;

    GridCellEditor* editor() const { return m_editor; }

    void ClearForm() override;
    void ViewGrid();
    bool cmdSave_Click() override;
    void cmdEdit_Click() override {}
    // Delete on the saved list: the current data row, with the delete right.
    void deleteCurrent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GridSet();

    GridCellEditor* m_editor = nullptr;
    PickList* m_picker = nullptr;
};

} // namespace vx::stock
