#pragma once
// Student Detail Report: one student, picked by level and name, as a fees ledger (or, for the
// bio-data option, a sheet of four text cells).
#include <QWidget>
#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vx {
class Grid;
class LevelFilterBar;
class clsEventHandler;
}

namespace vx::studentreports {

class frmStudentDetailRpt : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentDetailRpt(QWidget* parent = nullptr);

    LevelFilterBar* levels = nullptr;
    QFrame* fraStudent = nullptr;
    QComboBox* cboStudentName = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* OptBioData = nullptr;
    QRadioButton* OptFeesDetail = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    Grid* msfView = nullptr;

public slots:
    void cmdView_Click();
    void cmdPrint_Click();
    void cmdExcel_Click();
    // Refills the picker from the level choices and selects the first student.
    void cboStudentName_GotFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showLedger(std::optional<qint64> studentNo);
    void showBioData(qint64 studentNo);

    clsEventHandler* handler = nullptr;
};

} // namespace vx::studentreports
