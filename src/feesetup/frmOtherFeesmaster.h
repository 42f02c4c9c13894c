#pragma once
// Other-fee heads: a new head with its income account, or a head and its account renamed.
#include "output/ListMasterWindow.h"

class QCheckBox;
class QLineEdit;

namespace vx::feesetup {

class frmOtherFeesmaster : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmOtherFeesmaster(QWidget* parent = nullptr);

    QLineEdit* txtOtherFeesName = nullptr;
    QLineEdit* txtShortName = nullptr;
    QLineEdit* txtFeesAmt = nullptr;
    QCheckBox* chkTrialBalance = nullptr;

    void ClearForm() override;
    void ViewGrid();
    void cmdEdit_Click() override;
    // True when the head was written.
    bool cmdSave_Click() override;

    bool editMode() const { return m_editId != 0; }

private:
    qint64 m_editId = 0; // the head loaded by Edit
};

} // namespace vx::feesetup
