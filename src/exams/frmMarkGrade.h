#pragma once
// Grade bands: a band is created or replaced whole; Edit loads the list's current band.
#include "output/ListMasterWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vx::exams {

class frmMarkGrade : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmMarkGrade(QWidget* parent = nullptr);

    QLineEdit* txtGradeId = nullptr;
    QLineEdit* txtGradeName = nullptr;
    QComboBox* cboSubGroupName = nullptr;
    QCheckBox* chkFinal = nullptr;
    QLineEdit* txtFrommark = nullptr;
    QLineEdit* txtToMark = nullptr;

    void ClearForm() override;
    bool cmdSave_Click() override;
    void cmdEdit_Click() override;

private:
    void ViewGrid();

    QString m_proposedId; // the id shown by ClearForm; left as it is, the save numbers the band
};

} // namespace vx::exams
