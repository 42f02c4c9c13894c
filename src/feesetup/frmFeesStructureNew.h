#pragma once
// The fee structure window: ticked terms, fee heads, classes, sections and concession
// categories saved as structure rows of the working year; the list's keys U and A apply rows
// to students, Delete removes one (FeeStructureService).
#include "output/ListMasterWindow.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vx::feesetup {

class frmFeesStructureNew : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmFeesStructureNew(QWidget* parent = nullptr);

    QFrame* fraYear = nullptr;
    QFrame* fraSemester = nullptr;
    QFrame* fraDepartment = nullptr;
    QFrame* fraClass = nullptr;
    QFrame* fraSection = nullptr;
    QListWidget* lstYear = nullptr;
    QListWidget* lstSemester = nullptr;
    QListWidget* lstDepartment = nullptr;
    QListWidget* lstClass = nullptr;
    QListWidget* LstSection = nullptr;
    QCheckBox* chkClass = nullptr;
    QCheckBox* chkSection = nullptr;
    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    QListWidget* lstConcess = nullptr;
    QCheckBox* chkConcess = nullptr;
    QListWidget* lstFeesTerm = nullptr;
    QCheckBox* chkFeesTerm = nullptr;
    QListWidget* lstFeesName = nullptr;
    QCheckBox* ChkFeesName = nullptr;
    QCheckBox* chkBothStudent = nullptr;
    QRadioButton* OptOldStudent = nullptr;
    QRadioButton* OptNewStudent = nullptr;
    QCheckBox* ChkBothSex = nullptr;
    QRadioButton* OptMale = nullptr;
    QRadioButton* OptFemale = nullptr;
    QLineEdit* txtFeesAmount = nullptr;
    QPushButton* cmdView = nullptr;

    void ClearForm() override;
    void ViewGrid();
    bool cmdSave_Click() override;
    void cmdEdit_Click() override {}
    void cmdCancel_Click() override;
    // The grid keys: U, A and Delete on the current row / the listed rows.
    void FeesUpdate();
    void AllFeesUpdate();
    void deleteCurrentRow();

    // Ticks the items of a list whose text is one of names (tests and the select-all boxes).
    static void tick(QListWidget* list, const QStringList& names);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetSearchOption();
    QList<qint64> listedIds() const;
};

} // namespace vx::feesetup
