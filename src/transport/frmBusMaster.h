#pragma once
// The transport masters in five tabs over one list: areas, buses, bus fee periods, the areas
// each bus serves and the period sets of the year.
#include "transport/BusMasterService.h"
#include "output/TabbedMasterWindow.h"

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;

namespace vx {
class GridCellEditor;
class OptionalDateEdit;
}

namespace vx::transport {

class frmBusMaster : public TabbedMasterWindow {
    Q_OBJECT
public:
    explicit frmBusMaster(QWidget* parent = nullptr);

    QTabWidget* SSTBus = nullptr;
    // area tab
    QLineEdit* txtAreaID = nullptr;
    QLineEdit* txtAreaName = nullptr;
    QLineEdit* txtAreaAmount = nullptr;
    QCheckBox* ChkAreaActive = nullptr;
    QLineEdit* txtFare = nullptr;
    // bus tab
    QLineEdit* txtBusName = nullptr;
    QLineEdit* txtNoOfSeats = nullptr;
    QComboBox* cboAcctName = nullptr;
    QLineEdit* txtBusAcctID = nullptr;
    // DtpInsurDt, DtpFCDate, dtpLiftTaxDate, DtpRoadTaxDate, DtpGreenTax, DtpPermit, DtpEmission, DtpServiceDate
    std::array<OptionalDateEdit*, 8> busDates{};
    // period tab
    QListWidget* lstBusFeesSetting = nullptr;
    QListWidget* lstAreaName = nullptr;
    QListWidget* lstBusName = nullptr;
    QLineEdit* txtBusFeesName = nullptr;
    QLineEdit* txtFeesAmt = nullptr;
    QDateEdit* dtpEntryDate = nullptr;
    QDateEdit* dtpLastDate = nullptr;
    // travel tab
    QComboBox* cboBusName = nullptr;
    QListWidget* LstTravelArea = nullptr;
    // fee-set tab
    QLineEdit* txtBusSetName = nullptr;
    QDateEdit* dtpSetEntryDate = nullptr;
    QDateEdit* DtpSetLastDate = nullptr;

    MasterTab currentTab() const;
    bool editMode() const { return m_edit; }

    void ClearForm() override;
    void cmdEdit_Click() override;
    void cmdCancel_Click() override;
    // Delete on the list (periods, links, sets): without the delete right a DbError, else asked
    // first.
    void deleteCurrentRow();
    // Insert on the area list: the current row's fare cell becomes the area's fare. The fare is
    // typed in txtFare, the cell editor over the fare column (digits only).
    bool saveFareOfCurrentRow();
    // Leaving the bus name and the account name.
    void proposeAccountName();
    void showAccountId();

protected:
    void saveTab(int tab) override;
    QWidget* tabField(int tab) const override;
    // Choosing the period-set tab leaves the focus where it is.
    QWidget* chosenTabField(int tab) const override;
    TabList tabList(int tab) const override;
    // The periods and the travel areas are listed grouped.
    void fillTabList(int tab) override;
    // Ends edit mode; the period and travel tabs list every area.
    void tabChosen(int tab) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists(bool everyArea);

    GridCellEditor* m_fareEditor = nullptr;
    bool m_edit = false;
    int m_editAreaId = 0;
    int m_editBusId = 0;
};

} // namespace vx::transport
