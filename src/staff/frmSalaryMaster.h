#pragma once
// Salary heads, salary months and the PF/ESI settings in three tabs over one list, with a
// calculator panel that writes into the formula box last entered.
#include "output/TabbedMasterWindow.h"

#include <QList>

class QComboBox;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vx::staff {

class frmSalaryMaster : public TabbedMasterWindow {
    Q_OBJECT
public:
    enum Tab { TabHeads, TabMonths, TabPf };

    explicit frmSalaryMaster(QWidget* parent = nullptr);

    QTabWidget* SSTSalaryMaster = nullptr;
    QLineEdit* txtSalaryID = nullptr;
    QLineEdit* txtSalaryName = nullptr;
    QComboBox* cboSalaryType = nullptr;
    QCheckBox* chkManual = nullptr;
    QLineEdit* txtCalcFormula = nullptr;
    QLineEdit* txtDisplayOrder = nullptr;
    QLineEdit* txtMonthDetID = nullptr;
    QLineEdit* txtMonthDetailName = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QLineEdit* txtNoofDays = nullptr;
    QLineEdit* txtLeave = nullptr;
    // EmpPF, ComPF, EPF, PFCutOff, EmpESI, ComESI, ESICutOff, AccNo02, AccNo21, AccNo22
    QList<QLineEdit*> pfBoxes;
    QLineEdit* txtPFCalc = nullptr;
    QLineEdit* txtESICalc = nullptr;
    QGroupBox* fraCalc = nullptr;
    QList<QPushButton*> cmdNum;
    QList<QPushButton*> cmdOption;
    QPushButton* cmdBack = nullptr;
    QListWidget* lstPerk = nullptr;

    qint64 editHeadId() const { return m_editHeadId; }
    // The formula box the calculator writes into; none before one was entered.
    QLineEdit* formulaTarget() const { return m_target; }

    void ClearForm() override;
    void cmdEdit_Click() override;

protected:
    void saveTab(int tab) override;
    QWidget* tabField(int tab) const override;
    QWidget* fieldAfterSave(int tab) const override { return tabField(tab); }
    TabList tabList(int tab) const override;
    void fillTabList(int tab) override;
    // The PF/ESI tab shows the stored settings; the heads tab aims the calculator at its formula.
    void tabChosen(int tab) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void append(const QString& text);
    void loadPfSettings();

    QLineEdit* m_target = nullptr;
    qint64 m_editHeadId = 0;
};

} // namespace vx::staff
