#pragma once
// Student Address View: the address sheet of the working year's active students, three across,
// all of them or only those the all-fees pending report lists.
#include <QWidget>

class QPushButton;
class QRadioButton;

namespace vx {
class Grid;
class LevelFilterBar;
class clsEventHandler;
}

namespace vx::studentreports {

class frmStudentAddress : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentAddress(QWidget* parent = nullptr);

    LevelFilterBar* levels = nullptr;
    QRadioButton* optAllStudent = nullptr;
    QRadioButton* optPendingStudent = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    Grid* msfView = nullptr;

public slots:
    void cmdView_Click();

private:
    // The students the pending report lists for these levels, read from a fresh instance.
    QList<qint64> pendingStudents() const;

    clsEventHandler* handler = nullptr;
};

} // namespace vx::studentreports
