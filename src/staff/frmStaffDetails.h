#pragma once
// The staff register window: number and name above four tabs of fields (address, personal,
// official, qualifications), the staff list below with its filters and letter keys; Save-F2, Edit-F3.
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vx {
class Grid;
class GridCellEditor;
class OptionalDateEdit;
}

namespace vx::staff {

class frmStaffDetails : public QWidget {
    Q_OBJECT
public:
    explicit frmStaffDetails(QWidget* parent = nullptr);

    QLineEdit* txtStaffid = nullptr;
    QLineEdit* txtStaffName = nullptr;
    QTabWidget* SSTDet = nullptr;
    QLineEdit *txtAddr1 = nullptr, *txtAddr2 = nullptr, *txtAddr3 = nullptr, *txtCity = nullptr, *txtPincode = nullptr;
    QComboBox* cboRelDet = nullptr;
    QLineEdit *txtFatherName = nullptr, *txtOccupation = nullptr, *txtContactno1 = nullptr, *txtContactNo2 = nullptr;
    QLineEdit *txtBloodGroup = nullptr, *txtBankName = nullptr, *txtACno = nullptr, *txtIFSCCode = nullptr;
    QComboBox* cboSex = nullptr;
    OptionalDateEdit* dtpDOB = nullptr;
    OptionalDateEdit* dtpDOJ = nullptr;
    QCheckBox* chkActive = nullptr;
    QLineEdit *txtSalary = nullptr, *txtNoofCert = nullptr, *txtQualification = nullptr;
    QComboBox* cboDepartment = nullptr;
    QComboBox* cboDesignation = nullptr;
    QLineEdit *txtLastExp = nullptr, *txtMajorSub = nullptr, *txtAncillary = nullptr;
    Grid* msfEdu = nullptr;
    QLineEdit* txtAdd = nullptr;
    Grid* msfSearch = nullptr;
    Grid* msfView = nullptr;
    QCheckBox* chkViewActive = nullptr;
    QLineEdit* txtViewStaffName = nullptr;
    QPushButton *cmdSave = nullptr, *cmdEdit = nullptr, *cmdCancel = nullptr, *cmdView = nullptr, *cmdPrint = nullptr,
                *cmdExcel = nullptr, *cmdExit = nullptr;

    qint64 editId() const { return m_editId; }

    void ClearForm();
    void ViewGrid();
    bool cmdSave_Click();
    void cmdEdit_Click();
    // A letter of the list's selected member (A, D, J, R); other keys and rows do nothing.
    bool printLetter(QChar key);
    // The earlier values of an address field's column beginning with its text.
    void FillSearch(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutQualifications();

    void takeSuggestion();

    GridCellEditor* m_editor = nullptr;
    QMap<QLineEdit*, QString> m_searchColumns;
    QPointer<QLineEdit> m_searchTarget;
    bool m_loading = false;
    qint64 m_editId = 0;
    qint64 m_proposedId = 0;
};

} // namespace vx::staff
