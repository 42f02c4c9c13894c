/*
 * Declares the hostel form as a set of overrides on FamilyMaster: the base class supplies the tab
 * strip and the settings page, and this class adds the room and period fields.
 */
#pragma once
// Hostel rooms, the hostel fee settings of the working year and the rooms' fee periods.
#include "hostel/FamilyMaster.h"

class QDateEdit;
class QLineEdit;
class QListWidget;

namespace vx::hostel {

class frmHostelMaster : public FamilyMaster {
    Q_OBJECT
public:
    // The values are the base class's own, so a tab number means the same in both classes; only
    // the first tab gets a new name.
    enum Tab { TabRooms = TabMaster, TabPeriods = FamilyMaster::TabPeriods, TabSettings = FamilyMaster::TabSettings };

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

    void ClearForm() override;
    // Deliberately empty: the constructor asks for no edit button.
    void cmdEdit_Click() override {}

protected:
    QString masterListSql() const override;
    void saveTab(int tab) override;
    QWidget* tabField(int tab) const override;
    void tabChosen(int tab) override;
};

} // namespace vx::hostel
