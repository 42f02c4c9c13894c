#pragma once
// Backup on demand: a pg_dump of the school database into a folder of the user's choice, the
// file named by today's date or by today's weekday (the weekday file of the start-up backup).
#include <QDate>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx::shell {

class frmBackup : public QWidget {
    Q_OBJECT
public:
    explicit frmBackup(QWidget* parent = nullptr);

    QLineEdit* txtPathName = nullptr;
    QRadioButton* optDateName = nullptr;
    QRadioButton* optDayName = nullptr;
    QPushButton* cmdBackup = nullptr;
    QPushButton* cmdExit = nullptr;

    // folder/database_<year>_<month>_<day>.bak, numbers without leading zeros.
    static QString dateFileName(const QString& folder, const QString& database, const QDate& day);

    // True when the backup was written ("Backup Completed" shown).
    bool cmdBackup_Click();
    void cmdExit_Click();
    void optDateName_LostFocus();
    void optDayName_LostFocus();

    bool BackupProcess(const QString& folder, const QString& database, bool dayName);
};

} // namespace vx::shell
