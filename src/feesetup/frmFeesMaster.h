#pragma once
// The fee master window: tabs for terms, fee heads, fine slabs, term dates, fee plans and
// concession categories over one list grid; saves go through FeeMasterService.
#include "output/TabbedMasterWindow.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace vx::feesetup {

class frmFeesMaster : public TabbedMasterWindow {
    Q_OBJECT
public:
    enum Tab { TabTerms, TabHeads, TabFine, TabTermDates, TabPlans, TabConcessions };

    explicit frmFeesMaster(QWidget* parent = nullptr);

    QTabWidget* SSTFees = nullptr;
    QLineEdit* txtFeesTermName = nullptr;
    QComboBox* cboFeesPlan = nullptr;
    QCheckBox* chkFeesTermActive = nullptr;
    QLineEdit* txtFeesName = nullptr;
    QLineEdit* txtFeesAmt = nullptr;
    QLineEdit* txtShortName = nullptr;
    QLineEdit* txtDispOrder = nullptr;
    QComboBox* cboAcctName = nullptr;
    QLineEdit* txtBusAcctID = nullptr;
    QCheckBox* chkTrialBalance = nullptr;
    QCheckBox* chkFeesMasterActive = nullptr;
    QComboBox* cboFeesName = nullptr;
    QLineEdit* txtFromDay = nullptr;
    QLineEdit* txtToDay = nullptr;
    QLineEdit* txtFinePer = nullptr;
    QLineEdit* txtFineAmt = nullptr;
    QComboBox* cboFeesTerm = nullptr;
    QDateEdit* dtpEntryDate = nullptr;
    QDateEdit* dtpLastDate = nullptr;
    QLineEdit* txtFeesPlanName = nullptr;
    QLineEdit* txtConcessName = nullptr;

    void ClearForm() override;
    void cmdEdit_Click() override;
    void cmdCancel_Click() override;

    // The record loaded by Edit on the terms or the fee-head tab (0: none).
    qint64 editTermId() const { return m_editTermId; }
    qint64 editHeadId() const { return m_editHeadId; }

protected:
    void saveTab(int tab) override;
    QWidget* tabField(int tab) const override;
    // After a save the tab's first field.
    QWidget* fieldAfterSave(int tab) const override;
    TabList tabList(int tab) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 m_editTermId = 0;
    qint64 m_editHeadId = 0;
};

} // namespace vx::feesetup
