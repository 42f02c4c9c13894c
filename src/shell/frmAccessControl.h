#pragma once
// Settings editor: lists the AccessControl rows a user may see and changes the name and value
// of one row. The right to change a row is checked again when saving; secret values are masked.
#include <QWidget>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vx {
class Grid;
}

namespace vx::shell {

class frmAccessControl : public QWidget {
    Q_OBJECT
public:
    explicit frmAccessControl(QWidget* parent = nullptr);

    QTabWidget* sstCtrl = nullptr;
    QLineEdit* txtCID = nullptr;
    QLineEdit* txtCName = nullptr;
    QComboBox* cmbCType = nullptr;
    QLineEdit* txtCtext = nullptr;
    QDateEdit* DtpDate = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;
    QLineEdit* txtSearch = nullptr;
    Grid* fgView = nullptr;
    QPushButton* cmdEdit = nullptr;
    QGroupBox* Frame3 = nullptr;

    // Keys whose values are never shown.

    void Form_Activate();
    void ListSettings();
    void txtSearch_Change();
    void cmdEdit_Click();
    // True when a row was changed.
    bool cmdSave_Click();
    void cmdCancel_Click();
    void cmdExit_Click();
    void txtCtext_Change();
    void txtCtext_LostFocus();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool fillList(const QString& prefix, bool showEmptyMsg);
    void resetEntry();
    bool isAdministrator() const;
};

} // namespace vx::shell
