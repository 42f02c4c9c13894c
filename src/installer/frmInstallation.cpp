/*
 * Builds the installer's three-page window and leads the user through the terms, the installation
 * and the placement levels. Reaching page 2, by Next, by a finished install or by a click on the
 * tab, raises currentChanged, and that signal loads the levels. The database work goes through
 * m_install, which the handlers share. The enabled state of cmdInstall also records whether the
 * settings file was found when the window was first shown, so Form_Activate has to run before
 * schoolDatabaseInstalled can give a useful answer.
 */
#include "installer/frmInstallation.h"

#include "ui/Controls.h"
#include "ui/Messages.h"
#include "core/Program.h"
#include "db/Sql.h"

#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx::install {

namespace {
const QString kInstallFirst = QStringLiteral("Please Install the Database First: press Install on the Installation page");
} // namespace

frmInstallation::frmInstallation(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmInstallation"));
    setWindowTitle(QStringLiteral("Vexaro - Installation"));
    setFont(QFont(QStringLiteral("Verdana")));

    // The order of the addTab calls fixes the page numbers used below: 0 terms, 1 installation, 2
    // levels. Inserting a page means changing the index tests in the handlers too.
    SSTInstall = named(new QTabWidget(this), "SSTInstall");

    auto* terms = new QWidget;
    auto* termsLayout = new QVBoxLayout(terms);
    termsLayout->addWidget(new QLabel(QStringLiteral("Terms and Conditions")));
    lstTermsandCondtions = named(new QListWidget, "lstTermsandCondtions");
    termsLayout->addWidget(lstTermsandCondtions);
    SSTInstall->addTab(terms, QStringLiteral("Terms and Conditions"));

    auto* installPage = new QWidget;
    auto* form = new QFormLayout(installPage);
    lblCompany = named(new QLabel, "lblCompany");
    lblServer = named(new QLabel, "lblServer");
    lblDBPath = named(new QLabel, "lblDBPath");
    form->addRow(QStringLiteral("Company Name :"), lblCompany);
    form->addRow(QStringLiteral("Server"), lblServer);
    form->addRow(QStringLiteral("DB Path"), lblDBPath);
    cmdInstall = named(new QPushButton(QStringLiteral("&Install")), "cmdInstall");
    form->addRow(cmdInstall);
    pb1 = named(new QProgressBar, "pb1");
    pb1->setRange(0, 100);
    pb1->setVisible(false);
    form->addRow(pb1);
    SSTInstall->addTab(installPage, QStringLiteral("Installation"));

    auto* levels = new QWidget;
    auto* levelLayout = new QVBoxLayout(levels);
    chkYear = named(new QCheckBox(QStringLiteral("Year")), "chkYear");
    chkSem = named(new QCheckBox(QStringLiteral("Semester")), "chkSem");
    chkDepartment = named(new QCheckBox(QStringLiteral("Department")), "chkDepartment");
    chkClass = named(new QCheckBox(QStringLiteral("Class")), "chkClass");
    chkSection = named(new QCheckBox(QStringLiteral("Section")), "chkSection");
    for (QCheckBox* box : {chkYear, chkSem, chkDepartment, chkClass, chkSection})
        levelLayout->addWidget(box);
    cmdAccessUpdate = named(new QPushButton(QStringLiteral("Update")), "cmdAccessUpdate");
    levelLayout->addWidget(cmdAccessUpdate);
    levelLayout->addStretch();
    SSTInstall->addTab(levels, QStringLiteral("Settings"));

    cmdNext = named(new QPushButton(QStringLiteral("&Next")), "cmdNext");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel")), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdNext);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTInstall);
    layout->addLayout(buttons);

    // pb1 must exist by now, because m_install is given the pointer. The widget belongs to the
    // window's child tree.
    m_install.setProgressBar(pb1);

    connect(cmdNext, &QPushButton::clicked, this, &frmInstallation::cmdNext_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInstallation::cmdCancel_Click);
    connect(cmdInstall, &QPushButton::clicked, this, &frmInstallation::cmdInstall_Click);
    connect(cmdAccessUpdate, &QPushButton::clicked, this, &frmInstallation::cmdAccessUpdate_Click);
    // Listening to the tab widget rather than to Next also covers a direct click on the tab, so
    // page 2 does not depend on the path taken to it.
    connect(SSTInstall, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 2)
            LoadPlacementLevels();
    });

    Form_Load();
}

void frmInstallation::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event on every show, so the flag limits the settings check to the first one.
    // It is set before the call, so a further show event while the message box is open does not
    // start the check again.
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void frmInstallation::Form_Load()
{
    SSTInstall->setCurrentIndex(0);
}

void frmInstallation::Form_Activate()
{
    if (!QFile::exists(settingsFilePath())) {
        msgError(QStringLiteral("The Company Name is Not Installed"));
        cmdInstall->setEnabled(false);
        // Empty settings replace whatever m_install held, so the three labels below show defaults
        // instead of leftovers.
        m_install.setSettings(SettingsFile());
    } else {
        m_install.readSettings();
    }
    lblCompany->setText(m_install.settings().companyName);
    lblServer->setText(m_install.settings().server);
    lblDBPath->setText(m_install.settings().folder);
    pb1->setVisible(false);
}

bool frmInstallation::schoolDatabaseInstalled()
{
    if (!cmdInstall->isEnabled())
        return false; // no settings file: nothing can have been installed
    try {
        // The check connects through connectMaster, so a caller that needs the school's own tables
        // must call ConnectToDatabase afterwards. A DbError is shown here and then counts as not
        // installed.
        m_install.connectMaster();
        return m_install.databaseExists(m_install.schoolDbName());
    } catch (const DbError& e) {
        msgError(errorText(e));
        return false;
    }
}

void frmInstallation::cmdNext_Click()
{
    // The page is read once, before anything can move it. From page 0 the step needs no database;
    // from page 1 the check runs here and again in LoadPlacementLevels once page 2 opens.
    const int page = SSTInstall->currentIndex();
    // The levels page and the end come only after the database exists.
    if (page >= 1 && !schoolDatabaseInstalled()) {
        msgInfo(kInstallFirst);
        SSTInstall->setCurrentIndex(1);
        return;
    }
    if (page >= 2)
        endProgram(0);
    SSTInstall->setCurrentIndex(page + 1);
}

void frmInstallation::cmdCancel_Click()
{
    endProgram(0);
}

void frmInstallation::cmdInstall_Click()
{
    // Only a successful run moves on; the page change then loads the levels through
    // currentChanged.
    if (m_install.run())
        SSTInstall->setCurrentIndex(2);
}

void frmInstallation::LoadPlacementLevels()
{
    // Array order is level order: level n sits at index n - 1, so level 4 is boxes[3], chkClass.
    // cmdAccessUpdate_Click repeats this order and must stay the same, or levels would be saved
    // under the wrong number.
    QCheckBox* boxes[] = {chkYear, chkSem, chkDepartment, chkClass, chkSection};
    // Ticks are cleared and Update is switched off before the first check, so an early return
    // leaves no state from a former visit.
    for (QCheckBox* box : boxes)
        box->setChecked(false);
    cmdAccessUpdate->setEnabled(false);
    if (!schoolDatabaseInstalled()) {
        msgInfo(kInstallFirst);
        SSTInstall->setCurrentIndex(1);
        return;
    }
    try {
        m_install.ConnectToDatabase(m_install.schoolDbName());
        const QList<int> active = m_install.ActiveStGroupids();
        // With levels 1 and 4 active, Year and Class are ticked and the other three boxes are
        // cleared.
        for (int level = 1; level <= 5; ++level)
            boxes[level - 1]->setChecked(active.contains(level));
        cmdAccessUpdate->setEnabled(true);
    } catch (const DbError& e) {
        // saving boxes that do not show the levels would switch levels off
        cmdAccessUpdate->setEnabled(false);
        msgError(QStringLiteral("The placement levels could not be read:\r\n") + errorText(e));
    }
}

void frmInstallation::cmdAccessUpdate_Click()
{
    try {
        m_install.ConnectToDatabase(m_install.schoolDbName());
        const QCheckBox* boxes[] = {chkYear, chkSem, chkDepartment, chkClass, chkSection};
        // Writes Y or N for each of the five levels, so an unticked box switches its level off
        // rather than leaving it as it was.
        for (int level = 1; level <= 5; ++level)
            m_install.SetStGroupid(level, boxes[level - 1]->checkState() == Qt::Checked ? QStringLiteral("Y")
                                                                                         : QStringLiteral("N"));
        msgInfo(QStringLiteral("Updated"));
        cmdCancel->setFocus();
    } catch (const DbError& e) {
        msgError(errorText(e));
    }
}

} // namespace vx::install
