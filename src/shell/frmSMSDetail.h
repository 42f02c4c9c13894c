#pragma once
// SMS templates: rewrite the heading and body of an installed template. Templates are never
// added, removed or renamed here.
#include "output/ListMasterWindow.h"

#include <QVariant>

class QLineEdit;

namespace vx::shell {

class frmSMSDetail : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmSMSDetail(QWidget* parent = nullptr);

    QLineEdit* txtSmsDetailid = nullptr;
    QLineEdit* txtHeading = nullptr;
    QLineEdit* txtPresetWord = nullptr;

    void ClearForm() override;
    void ViewGrid();
    void cmdEdit_Click() override;
    // True when a template was changed.
    bool cmdSave_Click() override;

private:
    QVariant m_editKey; // the template loaded by Edit
};

} // namespace vx::shell
