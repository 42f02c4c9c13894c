#pragma once
// The mark reports: the mark list's selectors (no sex box), one of three report files built
// from its work table and shown in the report viewer.
#include <QWidget>

class QPushButton;
class QRadioButton;

namespace vx {
class Grid;
}

namespace vx::exams {

class MarkSelectorPanel;

class frmExamStudentStatement : public QWidget {
    Q_OBJECT
public:
    explicit frmExamStudentStatement(QWidget* parent = nullptr);

    MarkSelectorPanel* selectors = nullptr;
    QRadioButton* OptMarkList = nullptr;
    QRadioButton* OptPrintView = nullptr;
    QRadioButton* OptStatement = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    void ClearForm();
    // Builds the chosen report's table and opens the viewer; false when nothing was chosen or
    // the build failed.
    bool cmdView_Click();
};

} // namespace vx::exams
