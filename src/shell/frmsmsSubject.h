#pragma once
// Homework subjects of each class: add a subject, change the name or class of one, list them
// grouped by class. A new subject takes its id when it is saved, under a table lock.
#include "output/ListMasterWindow.h"

class QComboBox;
class QLineEdit;

namespace vx::shell {

class frmsmsSubject : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmsmsSubject(QWidget* parent = nullptr);

    QComboBox* cboClass = nullptr;
    QLineEdit* txtSubjectid = nullptr;
    QLineEdit* txtSubjectName = nullptr;

    void ClearForm() override;
    void ViewGrid();
    void cmdEdit_Click() override;
    // True when a row was written.
    bool cmdSave_Click() override;

    bool editMode() const { return m_edit; }

private:
    bool m_edit = false;
    qint64 m_editId = 0; // the subject loaded by Edit
};

} // namespace vx::shell
