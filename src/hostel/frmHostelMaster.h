#pragma once
// Hostel rooms, the hostel fee settings of the working year and the rooms' fee periods: three
// tabs over one list; Save saves the current tab through MasterService.
#include "hostel/MasterParts.h"
#include "ui/MasterWindow.h"

class QDateEdit;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace vx::hostel {

class frmHostelMaster : public MasterWindow {
    Q_OBJECT
public:
    enum Tab { TabRooms, TabPeriods, TabSettings };

    explicit frmHostelMaster(QWidget* parent = nullptr);

    QTabWidget* SSTHostel = nullptr;
    QLineEdit* txtRoomID = nullptr;
    QLineEdit* txtRoomNo = nullptr;
    QLineEdit* txtRoomName = nullptr;
    QLineEdit* txtRoomAmount = nullptr;
    QLineEdit* txtMembers = nullptr;
    QLineEdit* txtHostelAcctid = nullptr;
    QListWidget* lstRoomNo = nullptr;
    QListWidget* lstHostelFeesSetting = nullptr;
    QLineEdit* txtHostelFeesname = nullptr;
    QDateEdit* dtpEntryDate = nullptr;
    QDateEdit* dtpLastDate = nullptr;
    QLineEdit* txtFeesAmt = nullptr;
    SettingFields setting;

    void ClearForm() override;
    void ViewGrid();
    bool cmdSave_Click() override;
    void cmdEdit_Click() override {}
    void cmdCancel_Click() override;
    void cmdPrint_Click() override;
    void cmdExcel_Click() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void saveCurrentTab();
    // The tab's first field (none on the setting tab, where the focus stays).
    QWidget* tabField(int tab) const;
    void focusTab(int tab);
};

} // namespace vx::hostel
