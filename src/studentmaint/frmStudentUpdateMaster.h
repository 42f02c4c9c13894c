#pragma once
// Students placed in another study year: the marked students of a listed class (Space marks),
// every student of mapped classes, the copy of bus enrolments and the accounts' year end.
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace vx {
class Grid;
}

namespace vx::studentmaint {

class frmStudentUpdateMaster : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentUpdateMaster(QWidget* parent = nullptr);

    QComboBox* cboClass = nullptr;
    QComboBox* cboSection = nullptr;
    QComboBox* cboStudyYear = nullptr;
    QPushButton* cmdView = nullptr;
    QComboBox* cboChangeClass = nullptr;
    QComboBox* cboChangeSection = nullptr;
    QComboBox* cboChangeStudyYear = nullptr;
    Grid* msfEntry = nullptr;
    QPushButton* cmdSave = nullptr;
    QComboBox* cboFromYear = nullptr;
    QComboBox* cboToYear = nullptr;
    QComboBox* cboFromClass = nullptr;
    QComboBox* cboToClass = nullptr;
    Grid* msfAllClass = nullptr;
    QPushButton* cmdAllSave = nullptr;
    QPushButton* cmdBusComer = nullptr;
    QPushButton* cmdyearEnd = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    QLabel* lblClassT = nullptr;
    QLabel* lblSectionT = nullptr;
    QLabel* lblClass1 = nullptr;
    QLabel* lblClass2 = nullptr;

    void ClearForm();
    void ViewGrid();
    // Space on the list: marks or unmarks the current row.
    void toggleMark();
    // Enter in cboToClass: the chosen pair joins the mapping.
    void addPair();
    void cmdSave_Click();
    void cmdAllSave_Click();
    void cmdBusComer_Click();
    void cmdyearEnd_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finishRun(const QStringList& skipped);

    int m_listedYear = 0;
};

} // namespace vx::studentmaint
