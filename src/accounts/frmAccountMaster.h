#pragma once
// Accounts: name, group and the trial-balance flag; a second tab lists the groups.
#include "ui/MasterWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace vx::accounts {

class frmAccountMaster : public MasterWindow {
    Q_OBJECT
public:
    explicit frmAccountMaster(QWidget* parent = nullptr);

    QTabWidget* SSTAccount = nullptr;
    QLineEdit* txtAccountID = nullptr;
    QLineEdit* txtAccountName = nullptr;
    QComboBox* CboGroup = nullptr;
    QCheckBox* chkTrialBalance = nullptr;
    Grid* msfAccView = nullptr; // the list of tab 0 (msfView)
    Grid* msfGroupView = nullptr;

    void ClearForm() override;
    void ViewGrid(const QString& prefix);
    void cmdEdit_Click() override;
    bool cmdSave_Click() override;
    void cmdPrint_Click() override;
    void cmdExcel_Click() override;

    bool editMode() const { return !m_editId.isEmpty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Grid* listInFront() const;
    QString m_editId;
};

} // namespace vx::accounts
