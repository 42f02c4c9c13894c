#pragma once
// Hand-typed attendance summaries: a student found by number or name, the year and semester
// texts, total and attended hours with the percentage recomputed on every change; the list of
// the working year's summaries, and P on it prints one with the student's photo.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
class LevelFilterBar;
}

namespace vx::attendance {

class frmManualAttenance : public QWidget {
    Q_OBJECT
public:
    explicit frmManualAttenance(QWidget* parent = nullptr);

    QLineEdit* txtStudentNo = nullptr;
    QLineEdit* txtStudentName = nullptr;
    QLabel* lblClassDet[5] = {};  // the looked-up placement, per level
    Grid* msfSearch = nullptr;
    QComboBox* cboYearName = nullptr;
    QComboBox* cboSem = nullptr;
    QLineEdit* TxtWorkDays = nullptr;
    QLineEdit* Txtattendance = nullptr;
    QLineEdit* TxtPercentage = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    LevelFilterBar* levels() const { return m_levels; }
    qint64 studentNo() const { return m_studentNo; }

    void ClearForm();
    // Shows the level frames and placement labels of the levels in use.
    void SetSearchOption();
    // Enter in the number box: the student of the working year, else "Please Select Valid Student No".
    bool lookUpStudent();
    // True when the summary was saved.
    bool cmdSave_Click();
    // The list of the working year's summaries.
    void cmdPrint_Click();
    // P on the list: the current row's summary in the report viewer (with the print right).
    bool printCurrent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The working year's students by the box's text (all of them for an empty text) and levels.
    void search();
    void recompute();
    // Enter in the search grid: the current row's student when the grid was entered with Down.
    void pickSearchRow();

    LevelFilterBar* m_levels = nullptr;
    qint64 m_studentNo = 0;
    QWidget* m_searchOwner = nullptr; // set by Down in the number box, forgotten by Enter
};

} // namespace vx::attendance
