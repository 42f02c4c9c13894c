#pragma once
// Management units (companies) and the ledger accounts assigned to each. A new unit takes its
// id when it is saved, under a table lock; a unit loaded by Edit keeps its id.
#include "output/ListMasterWindow.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace vx::shell {

class frmCompanyMaster : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmCompanyMaster(QWidget* parent = nullptr);

    QTabWidget* SSTCompanyMaster = nullptr;
    QLineEdit* txtCompanyID = nullptr;
    QLineEdit* txtCompanyName = nullptr;
    QComboBox* cboCompany = nullptr;
    QListWidget* lstAcctDetail = nullptr;

    void ClearForm() override;
    void ViewGrid();
    void SSTCompanyMaster_Click();
    void cmdEdit_Click() override;
    // True when the tab's entry was written.
    bool cmdSave_Click() override;

    bool editMode() const { return m_edit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool saveUnit();
    bool saveAssignments();

    bool m_edit = false;
    qint64 m_editId = 0; // the unit loaded by Edit
};

} // namespace vx::shell
