#pragma once
// Activities with their income accounts, the activity fee settings of the working year and the
// activities' fee periods: three tabs over one list; Save saves the current tab, Edit loads the
// listed activity.
#include "hostel/MasterParts.h"
#include "ui/MasterWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace vx::hostel {

class frmActivityFees : public MasterWindow {
    Q_OBJECT
public:
    enum Tab { TabActivities, TabPeriods, TabSettings };

    explicit frmActivityFees(QWidget* parent = nullptr);

    QTabWidget* SSTActivityFees = nullptr;
    QLineEdit* txtActivityFeesID = nullptr;
    QLineEdit* txtActivityFeesName = nullptr;
    QLineEdit* txtActivityFeesAmt = nullptr;
    QLineEdit* txtActivityAcctid = nullptr;
    QComboBox* cboAcctName = nullptr;
    QCheckBox* chkActive = nullptr;
    QListWidget* lstActivityname = nullptr;
    QListWidget* lstActivityFeesName = nullptr;
    SettingFields setting;

    void ClearForm() override;
    void ViewGrid();
    bool cmdSave_Click() override;
    void cmdEdit_Click() override;
    void cmdCancel_Click() override;
    void cmdPrint_Click() override;
    void cmdExcel_Click() override;

    // The activity loaded by Edit (0: a new one).
    qint64 editId() const { return m_editId; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void saveCurrentTab();
    QWidget* tabField(int tab) const;
    void proposeAccount();
    qint64 m_editId = 0;
};

} // namespace vx::hostel
