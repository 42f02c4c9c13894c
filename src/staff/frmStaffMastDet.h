#pragma once
// Departments and designations: two tabs over one list; saves go through StaffMasters.
#include "output/TabbedMasterWindow.h"

class QCheckBox;
class QLineEdit;

namespace vx::staff {

class frmStaffMastDet : public TabbedMasterWindow {
    Q_OBJECT
public:
    enum Tab { TabDepartment, TabDesignation };

    explicit frmStaffMastDet(QWidget* parent = nullptr);

    QTabWidget* SSTFees = nullptr;
    QLineEdit* txtdepartmentname = nullptr;
    QCheckBox* chkDeptActive = nullptr;
    QLineEdit* txtdesignationname = nullptr;
    QCheckBox* chkDesignActive = nullptr;

    // The entry Edit took on each tab; 0 adds one.
    qint64 editId(Tab tab) const { return m_editIds[tab]; }

    void ClearForm() override;
    void cmdEdit_Click() override;

protected:
    void saveTab(int tab) override;
    QWidget* tabField(int tab) const override;
    QWidget* fieldAfterSave(int tab) const override { return tabField(tab); }
    TabList tabList(int tab) const override;

private:
    qint64 m_editIds[2] = {0, 0};
};

} // namespace vx::staff
