#pragma once
// The material register: tab 0 a kind with its units typed in a grid, tab 1 a write-off or
// service issue of one held unit picked through five cascading pickers, tab 2 the units back
// from service, tab 3 the held units (Enter or Edit opens a kind). Save acts on the tab showing;
// Print and Excel on the list.
#include "stock/MaterialService.h"
#include "output/ListMasterWindow.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QPushButton;
class QTabWidget;

namespace vx {
class GridCellEditor;
class PickList;
}

namespace vx::stock {

class frmMaterialMaster : public ListMasterWindow {
    Q_OBJECT
public:
    enum Col { kSNo, kMatNo, kRemarks, kCost, kPurNo, kPurDate, kWarranty, kWarDate, kLocation, kIncharge, kCols };
    enum Tab { kKindTab, kIssueTab, kReturnTab, kViewTab };

    explicit frmMaterialMaster(QWidget* parent = nullptr);

    QTabWidget* SSTMaterialMaster = nullptr;
    // tab 0
    QLineEdit* txtMatID = nullptr;
    QLineEdit* txtMatMasterName = nullptr;
    QLineEdit* txtMatHeadName = nullptr;
    QLineEdit* txtMatDeptName = nullptr;
    QLineEdit* txtMatSupplierName = nullptr;
    Grid* msfSearch = nullptr;
    Grid* msfEntry = nullptr;
    QLineEdit* txtAdd = nullptr;
    QDateEdit* DtpDate = nullptr; // over the unit grid's date cells
    // tab 1
    QLineEdit* txtIssueNo = nullptr;
    QDateEdit* DtpIssueDate = nullptr;
    QComboBox* cboMatHeadName = nullptr;
    QComboBox* cboMatDeptName = nullptr;
    QComboBox* cboMatLocationName = nullptr;
    QComboBox* cboMatMasterName = nullptr;
    QComboBox* cboMatNo = nullptr;
    QRadioButton* OptDemage = nullptr;
    QRadioButton* OptWastage = nullptr;
    QRadioButton* OptService = nullptr;
    QLineEdit* txtRemarks = nullptr;
    QDateEdit* DtpDueDate = nullptr;
    // tab 2
    QLineEdit* txtRecpNo = nullptr;
    QDateEdit* dtpRecpDate = nullptr;
    QPushButton* cmdView = nullptr;
    Grid* msfPendingServiceList = nullptr;

    GridCellEditor* editor() const { return m_editor; }
    bool editMode() const { return m_editId != 0; }

    void ClearForm() override;
    bool cmdSave_Click() override;
    void cmdEdit_Click() override;
    void ViewGrid();
    // The pending service list (View).
    void viewPending();
    // Space on the pending list: marks or unmarks the current record.
    void markPending();
    // Fills a picker of tab 1 from the choices above it.
    void fillPicker(QComboBox* picker);

    MatKindInput kindInput() const;
    WriteOffInput writeOffInput() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GridSetting();
    MatPickFilter pickFilter() const;

    GridCellEditor* m_editor = nullptr;
    PickList* m_picker = nullptr;
    qint64 m_editId = 0;
};

} // namespace vx::stock
