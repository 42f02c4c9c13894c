/*
 * Writes a dump of the current database into a folder the user names, as a .bak file named by date
 * or by weekday. The button hands the path box, gDbName and the radio choice to BackupProcess,
 * which checks the folder, builds the file name and runs the dump. The remaining code keeps the
 * two radio buttons white after they lose focus.
 */
#include "shell/frmBackup.h"

#include "db/Backup.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "core/Globals.h"
#include "ui/Messages.h"
#include "db/Sql.h"
#include "ui/Styling.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vx::shell {

namespace {

// The palette alone is not enough: a plain child widget shows its parent's background until
// autoFillBackground is on.
void setWhiteBack(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::Button, Qt::white);
    // the theme's white caption would vanish on white
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

frmBackup::frmBackup(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Back up"));

    txtPathName = makeEdit(this, "txtPathName");
    optDateName = named(new QRadioButton(QStringLiteral("Date Name"), this), "optDateName");
    optDayName = named(new QRadioButton(QStringLiteral("Day Name"), this), "optDayName");
    cmdBackup = makeButton(this, "cmdBackup", "&Back Up");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* grid = new QGridLayout(this);
    grid->addWidget(makeLabel(this, "lblPathName", "Path Name"), 0, 0);
    grid->addWidget(txtPathName, 0, 1, 1, 2);
    grid->addWidget(optDateName, 1, 1);
    grid->addWidget(optDayName, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdBackup);
    buttons->addWidget(cmdExit);
    grid->addLayout(buttons, 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    connect(cmdBackup, &QPushButton::clicked, this, &frmBackup::cmdBackup_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmBackup::cmdExit_Click);

    ApplyFormStyle(this);
    // Only a starting value: the backup uses whatever the box holds when the button is pressed.
    txtPathName->setText(gBackupFolder);
    optDayName->setChecked(true);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, optDayName);
    // After the handler's own reset of the focus colours.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        if (old == optDateName)
            optDateName_LostFocus();
        else if (old == optDayName)
            optDayName_LostFocus();
    });
    resize(520, 160);
}

// For folder /bk, database school and 5 March 2024 this gives /bk/school_2024_3_5.bak. All five
// values go into one arg call, so a %1 inside the folder or database name is not taken for a
// placeholder.
QString frmBackup::dateFileName(const QString& folder, const QString& database, const QDate& day)
{
    return QStringLiteral("%1/%2_%3_%4_%5.bak")
        .arg(folder, database, QString::number(day.year()), QString::number(day.month()), QString::number(day.day()));
}

// The two radio buttons share a parent, so Qt lets only one be checked; optDayName unchecked means
// the date name.
bool frmBackup::cmdBackup_Click() { return BackupProcess(txtPathName->text(), gDbName, optDayName->isChecked()); }

void frmBackup::cmdExit_Click() { close(); }

void frmBackup::optDateName_LostFocus() { setWhiteBack(optDateName); }

void frmBackup::optDayName_LostFocus() { setWhiteBack(optDayName); }

bool frmBackup::BackupProcess(const QString& folder, const QString& database, bool dayName)
{
    // Nothing is written anywhere but into an existing folder.
    QString pathProblem;
    // An empty folder would give a path such as /school_2024_3_5.bak, at the root of the file
    // system. Trimming serves this test only; the path itself is used as typed.
    if (folder.trimmed().isEmpty())
        pathProblem = QStringLiteral("No folder was given.");
    else if (!QFileInfo(folder).isDir())
        pathProblem = QStringLiteral("The folder %1 does not exist.").arg(folder);
    if (!pathProblem.isEmpty()) {
        msgError(QStringLiteral("Backup Path Not Correct") + QLatin1Char('\n') + pathProblem);
        return false;
    }

    const QDate today = QDate::currentDate();
    const QString file = dayName ? backupFileName(folder, database, today) : dateFileName(folder, database, today);
    // A DbError from the dump is shown with its own text and ends the run before the completion
    // message.
    try {
        dumpDatabaseTo(file);
    } catch (const DbError& e) {
        msgError(QStringLiteral("Error ") + e.message());
        return false;
    }
    msgInfo(QStringLiteral("Backup Completed"));
    return true;
}

} // namespace vx::shell
