#pragma once
// Users and their rights. A stored password is never shown: Edit leaves the password box
// empty, and a save with an empty box keeps the stored hash.
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
}

namespace vx::shell {

class frmUserMaster : public QWidget {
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
    Grid* msfView = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    void ClearForm();
    void ViewGrid();
    void cmdEdit_Click();
    // True when the user was saved.
    bool cmdSave_Click();
    void cmdCancel_Click();
    void cmdPrint_Click();
    void cmdExcel_Click();
    void cmdExit_Click();
};

} // namespace vx::shell
