#pragma once
// Purchase add/less heads: a name and a type; heads are only added, each with its account.
#include "output/ListMasterWindow.h"

class QComboBox;
class QLineEdit;

namespace vx::stock {

class frmOtherMaster : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmOtherMaster(QWidget* parent = nullptr);

    QLineEdit* txtOtherID = nullptr;
    QLineEdit* txtOtherName = nullptr;
    QComboBox* cboOtherType = nullptr; // "Addition" 'A', "Deduction" 'D'

    void ClearForm() override;
    void ViewGrid();
    void cmdEdit_Click() override {}
    bool cmdSave_Click() override;
};

} // namespace vx::stock
