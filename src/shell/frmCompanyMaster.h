#pragma once
// Management units (companies) and the ledger accounts assigned to each. A new unit takes its
// id when it is saved, under a table lock; a unit loaded by Edit keeps its id.
#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace vx {
class Grid;
}

namespace vx::shell {

class frmCompanyMaster : public QWidget {
    Q_OBJECT
public:
    explicit frmCompanyMaster(QWidget* parent = nullptr);

    QTabWidget* SSTCompanyMaster = nullptr;
    QLineEdit* txtCompanyID = nullptr;
    QLineEdit* txtCompanyName = nullptr;
    QComboBox* cboCompany = nullptr;
    QListWidget* lstAcctDetail = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExit = nullptr;

    void ClearForm();
    void ViewGrid();
    void SSTCompanyMaster_Click();
    void cmdEdit_Click();
    // True when the tab's entry was written.
    bool cmdSave_Click();
    void cmdCancel_Click();
    void cmdExcel_Click();
    void cmdPrint_Click();
    void cmdExit_Click();

    bool editMode() const { return m_edit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool saveUnit();
    bool saveAssignments();

    bool m_edit = false;
};

} // namespace vx::shell
