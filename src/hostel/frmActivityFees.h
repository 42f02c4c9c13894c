#pragma once
// Activities with their income accounts, the activity fee settings of the working year and the
// activities' fee periods: three tabs over one list; Save saves the current tab, Edit loads the
// listed activity.
#include "hostel/FamilyMaster.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace vx::hostel {

class frmActivityFees : public FamilyMaster {
    Q_OBJECT
public:
    enum Tab { TabActivities = TabMaster, TabPeriods = FamilyMaster::TabPeriods, TabSettings = FamilyMaster::TabSettings };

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

    void ClearForm() override;
    void cmdEdit_Click() override;
    void cmdCancel_Click() override;

    // The activity loaded by Edit (0: a new one).
    qint64 editId() const { return m_editId; }

protected:
    QString masterListSql() const override;
    void saveTab(int tab) override;
    QWidget* tabField(int tab) const override;
    void tabChosen(int tab) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void proposeAccount();
    qint64 m_editId = 0;
};

} // namespace vx::hostel
