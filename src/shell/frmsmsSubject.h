#pragma once
// Homework subjects of each class: add a subject, change the name or class of one, list them
// grouped by class. A new subject takes its id when it is saved, under a table lock.
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
}

namespace vx::shell {

class frmsmsSubject : public QWidget {
    Q_OBJECT
public:
    explicit frmsmsSubject(QWidget* parent = nullptr);

    QComboBox* cboClass = nullptr;
    QLineEdit* txtSubjectid = nullptr;
    QLineEdit* txtSubjectName = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    void ClearForm();
    void ViewGrid();
    void cmdEdit_Click();
    // True when a row was written.
    bool cmdSave_Click();
    void cmdCancel_Click();
    void cmdPrint_Click();
    void cmdExcel_Click();
    void cmdExit_Click();

    bool editMode() const { return m_edit; }

private:
    bool m_edit = false;
};

} // namespace vx::shell
