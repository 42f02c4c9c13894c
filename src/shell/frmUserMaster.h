#pragma once
// Users and their rights, saved through saveUser (UserService.h). A stored password is never
// shown: Edit leaves the password box empty, and a save with an empty box keeps the stored hash.
#include "output/ListMasterWindow.h"

class QCheckBox;
class QLineEdit;

namespace vx::shell {

class frmUserMaster : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmUserMaster(QWidget* parent = nullptr);

    QLineEdit* txtUserid = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QCheckBox* chkAdd = nullptr;
    QCheckBox* chkEdit = nullptr;
    QCheckBox* chkView = nullptr;
    QCheckBox* chkDelete = nullptr;
    QCheckBox* chkRePrint = nullptr;
    QCheckBox* chkdis = nullptr;
    QCheckBox* chkDLock = nullptr;
    QCheckBox* chkActive = nullptr;

    void ClearForm() override;
    void ViewGrid();
    void cmdEdit_Click() override;
    // True when the user was saved.
    bool cmdSave_Click() override;

private:
    int m_proposedId = 0;
    int m_editId = 0; // the user loaded by Edit, 0 for a new one
};

} // namespace vx::shell
