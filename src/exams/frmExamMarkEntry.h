#pragma once
// Marks of one paper: class, section, exam, sub-term and subject choose it; the grid lists the
// students with their saved marks, keyed by student number; txtAdd types the mark column.
#include "exams/MarkEntry.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
class GridCellEditor;
}

namespace vx::exams {

class frmExamMarkEntry : public QWidget {
    Q_OBJECT
public:
    enum Col { ColSNo, ColStudentNo, ColStudentName, ColMark, ColCount };

    explicit frmExamMarkEntry(QWidget* parent = nullptr);

    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    QComboBox* cboClass = nullptr;
    QComboBox* cboSection = nullptr;
    QComboBox* cboExam = nullptr;
    QComboBox* cboSubject = nullptr;
    QComboBox* cboSubExam = nullptr;
    QComboBox* cboGroupname = nullptr;
    QComboBox* cboSubGroupName = nullptr;
    QLineEdit* txtMaxMark = nullptr;
    QLineEdit* txtPassMark = nullptr;
    QDateEdit* DtpExamDate = nullptr;
    Grid* msfEntry = nullptr;
    QLineEdit* txtAdd = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    GridCellEditor* markEditor() const { return m_editor; }

    void ClearForm();
    // The students of the class and section with the marks and values of the chosen paper.
    void FillStudentList();
    // The subject list of the class, section, group and sub-group (the choice is dropped).
    void fillSubjects();
    void fillGroups();
    void fillSubGroups();
    bool cmdSave_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setGridHeadings();
    MarkListChoice chosen() const;

    GridCellEditor* m_editor = nullptr;
    MarkList m_list; // what the grid was listed from, for Save
};

} // namespace vx::exams
