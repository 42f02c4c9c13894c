#pragma once
// Level entries: add an entry to a level, rename or move one, delete one no placement uses as
// class or section, list them (all, or one level's after the level box is left).
#include "output/ListMasterWindow.h"

class QComboBox;
class QLineEdit;

namespace vx::students {

class frmStGroupDet : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmStGroupDet(QWidget* parent = nullptr);

    QComboBox* cboStGroupName = nullptr;
    QLineEdit* txtStGroupDet = nullptr;
    QLineEdit* txtinword = nullptr;

    void ClearForm() override;
    void GridView();
    bool cmdSave_Click() override;
    void cmdEdit_Click() override;
    // The Delete key on the list: only with the delete right; heading and empty rows are passed over.
    void deleteCurrentEntry();

    bool editMode() const { return m_editId != 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 m_editId = 0;
};

} // namespace vx::students
