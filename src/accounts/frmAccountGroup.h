/*
 * Declares the window that lists the account groups and edits one at a time.
 */
#pragma once
// Account groups: name, parent, ledger class, type class and display order.
#include "output/ListMasterWindow.h"

class QComboBox;
class QLineEdit;

namespace vx::accounts {

class frmAccountGroup : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmAccountGroup(QWidget* parent = nullptr);

    QLineEdit* txtAcctGroupName = nullptr;
    QComboBox* cboGroupUnder = nullptr;
    QComboBox* cboGroupLedger = nullptr;
    QComboBox* cboGroupType = nullptr;
    QLineEdit* txtDisplayOrder = nullptr;

    void ClearForm() override;
    void cmdEdit_Click() override;
    bool cmdSave_Click() override;

    int editId() const { return m_editId; }

private:
    // Rebuilds the type choices to suit the ledger now picked, with none selected.
    void fillTypes();
    // Id of the group loaded for editing; 0 when none is.
    int m_editId = 0;
};

} // namespace vx::accounts
