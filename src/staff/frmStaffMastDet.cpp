/*
 * Keeps the departments and designations of the staff, one tab for each, on top of the shared
 * tabbed window. Edit reads the name of the current list row into the tab's field and remembers
 * its id in m_editIds; saveTab hands that id with the name and the Active mark to saveListEntry.
 * An id of 0 stands for a new entry, and ClearForm sets both ids back to it.
 */
#include "staff/frmStaffMastDet.h"

#include "school/SessionContext.h"
#include "staff/StaffMasters.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>

namespace vx::staff {

// Creates the fields and pages first and lets the base class add the list and buttons afterwards.
// These calls belong in this constructor: virtual calls made while the base is still being
// constructed would not reach the overrides below.
frmStaffMastDet::frmStaffMastDet(QWidget* parent)
    : TabbedMasterWindow(parent, "frmStaffMastDet", "Staff - Department / Designation Details", "SSTFees")
{
    SSTFees = tabStrip();
    txtdepartmentname = makeEdit(this, "txtdepartmentname");
    txtdepartmentname->setMaxLength(50);
    chkDeptActive = makeCheck(this, "chkDeptActive", "Active");
    txtdesignationname = makeEdit(this, "txtdesignationname");
    txtdesignationname->setMaxLength(50);
    chkDesignActive = makeCheck(this, "chkDesignActive", "Active");

    auto* dept = new QWidget(SSTFees);
    auto* deptForm = new QFormLayout(dept);
    deptForm->addRow(QStringLiteral("Department Name"), txtdepartmentname);
    deptForm->addRow(QString(), chkDeptActive);
    auto* design = new QWidget(SSTFees);
    auto* designForm = new QFormLayout(design);
    designForm->addRow(QStringLiteral("Designation "), txtdesignationname);
    designForm->addRow(QString(), chkDesignActive);
    SSTFees->addTab(dept, QStringLiteral("Department"));
    SSTFees->addTab(design, QStringLiteral("Designation "));

    addTabsListAndButtons({{MasterButton::Edit, "&Edit"},
                           {MasterButton::Save, "Save"},
                           {MasterButton::Cancel, "&Cancel"},
                           {MasterButton::Print, "&Print"},
                           {MasterButton::Excel, "E&xcel"},
                           {MasterButton::Exit, "E&xit"}});
    finishTabbedLoad({chkDeptActive, chkDesignActive}, {760, 560});
}

void frmStaffMastDet::ClearForm()
{
    ClearFormControls(this);
    chkDeptActive->setChecked(true);
    chkDesignActive->setChecked(true);
    // Without this reset the next save would overwrite the entry last taken for editing instead of
    // adding one.
    m_editIds[0] = m_editIds[1] = 0;
    ViewGrid();
}

// Any tab number other than TabDesignation gives the department field; fieldAfterSave uses the
// same answer.
QWidget* frmStaffMastDet::tabField(int tab) const
{
    return tab == TabDesignation ? txtdesignationname : txtdepartmentname;
}

// Both queries return id, name and active mark in the same order, with the id also as \"#key\",
// which cmdEdit_Click reads back through currentRowKey.
TabList frmStaffMastDet::tabList(int tab) const
{
    if (tab == TabDesignation)
        return {QStringLiteral("select Designid as \"#key\", Designid as \"Designid\", DesignName as \"DesignName\", "
                               "Active as \"Active\" from StaffDesignation order by Designid"),
                {}, 400, 7000};
    return {QStringLiteral("select Deptid as \"#key\", Deptid as \"Deptid\", DeptName as \"DeptName\", "
                           "Active as \"Active\" from StaffDepartment order by Deptid"),
            {}, 400, 7000};
}

// Loads the name from the database and not from the list.
void frmStaffMastDet::cmdEdit_Click()
{
    const int tab = SSTFees->currentIndex();
    const QVariant key = currentRowKey();
    if (!key.isValid())
        return;
    const bool dept = tab == TabDepartment;
    QSqlQuery q = runQuery(dept ? QStringLiteral("select DeptName from StaffDepartment where Deptid = ?")
                                : QStringLiteral("select DesignName from StaffDesignation where Designid = ?"),
                           {key});
    // If the entry has been deleted since the list was filled, nothing changes, and the tab keeps
    // the id it had.
    if (!nextRow(q))
        return;
    // Index 0 is the department and 1 the designation, the order of the Tab enum, which editId
    // uses as the index.
    m_editIds[dept ? 0 : 1] = key.toLongLong();
    QLineEdit* name = dept ? txtdepartmentname : txtdesignationname;
    name->setText(q.value(0).toString());
    (dept ? chkDeptActive : chkDesignActive)->setChecked(true);
    name->setFocus();
}

// Picks table, id and fields by the tab given, so an edit begun on the other tab stays untouched.
void frmStaffMastDet::saveTab(int tab)
{
    const bool dept = tab == TabDepartment;
    saveListEntry(gConn(), school::sessionContext(), dept ? StaffList::Department : StaffList::Designation,
                  {m_editIds[dept ? 0 : 1], (dept ? txtdepartmentname : txtdesignationname)->text(),
                   (dept ? chkDeptActive : chkDesignActive)->isChecked()});
}

} // namespace vx::staff
