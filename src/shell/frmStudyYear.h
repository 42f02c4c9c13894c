#pragma once
// Study years: add a year, change the name and dates of one, list them all. A new year takes
// its id when it is saved, under a table lock, so two workstations never save the same id.
#include "output/ListMasterWindow.h"

class QDateEdit;
class QLineEdit;

namespace vx::shell {

class frmStudyYear : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmStudyYear(QWidget* parent = nullptr);

    QLineEdit* txtStudyYearID = nullptr;
    QLineEdit* txtStudyYearName = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QDateEdit* DtpNewJoin = nullptr;

    void ClearForm() override;
    void ViewGrid();
    void cmdEdit_Click() override;
    // True when a row was written.
    bool cmdSave_Click() override;

    bool editMode() const { return m_edit; }

private:
    bool m_edit = false;
    qint64 m_editId = 0; // the year loaded by Edit
};

} // namespace vx::shell
