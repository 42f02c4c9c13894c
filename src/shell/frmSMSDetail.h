#pragma once
// SMS templates: rewrite the heading and body of an installed template. Templates are never
// added, removed or renamed here.
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
}

namespace vx::shell {

class frmSMSDetail : public QWidget {
    Q_OBJECT
public:
    explicit frmSMSDetail(QWidget* parent = nullptr);

    QLineEdit* txtSmsDetailid = nullptr;
    QLineEdit* txtHeading = nullptr;
    QLineEdit* txtPresetWord = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    void ClearForm();
    void ViewGrid();
    void cmdEdit_Click();
    // True when a template was changed.
    bool cmdSave_Click();
    void cmdCancel_Click();
    void cmdPrint_Click();
    void cmdExcel_Click();
    void cmdExit_Click();
};

} // namespace vx::shell
