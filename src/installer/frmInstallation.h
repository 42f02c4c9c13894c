#pragma once
// The installer's wizard window: terms, installation, placement levels.
#include "installer/Installation.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace vx::install {

class frmInstallation : public QWidget {
    Q_OBJECT
public:
    explicit frmInstallation(QWidget* parent = nullptr);

    Installation& installation() { return m_install; }

    void Form_Load();
    void Form_Activate();
    void cmdNext_Click();
    void cmdCancel_Click();
    void cmdInstall_Click();
    void cmdAccessUpdate_Click();
    // Ticks the boxes of the levels in use, read from the school database whenever the
    // placement-level page is shown; Update stays off when they cannot be read. Before the
    // school database exists it says it must be installed first and goes back to Install.
    void LoadPlacementLevels();
    // True when the school database exists on the server (a connection failure is shown).
    bool schoolDatabaseInstalled();

    QTabWidget* SSTInstall = nullptr;
    QListWidget* lstTermsandCondtions = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblServer = nullptr;
    QLabel* lblDBPath = nullptr;
    QPushButton* cmdInstall = nullptr;
    QProgressBar* pb1 = nullptr;
    QCheckBox* chkYear = nullptr;
    QCheckBox* chkSem = nullptr;
    QCheckBox* chkDepartment = nullptr;
    QCheckBox* chkClass = nullptr;
    QCheckBox* chkSection = nullptr;
    QPushButton* cmdAccessUpdate = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Installation m_install;
    bool m_activated = false;
};

} // namespace vx::install
