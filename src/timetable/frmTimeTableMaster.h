#pragma once
// The class hours: the periods of the school day with their times and kind, over their list.
#include "output/ListMasterWindow.h"

class QComboBox;
class QLineEdit;
class QTimeEdit;

namespace vx::timetable {

class frmTimeTableMaster : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmTimeTableMaster(QWidget* parent = nullptr);

    QLineEdit* txtTimeTableID = nullptr;
    QTimeEdit* dtpStartTime = nullptr;
    QTimeEdit* dtpEndTime = nullptr;
    QLineEdit* txtPeriod = nullptr;
    QComboBox* cboPeriodType = nullptr;

    void ClearForm() override;
    bool cmdSave_Click() override;
    void cmdEdit_Click() override;

private:
    void ViewGrid();

    int m_proposed = 0;
};

} // namespace vx::timetable
