#pragma once
// One detail of the student register for every student of a class and section of the working
// year, edited in one grid and saved for the rows changed.
#include "studentmaint/QuickUpdateService.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
class GridCellEditor;
class LevelFilterBar;
}

namespace vx::studentmaint {

class frmStudentQuickUpdate : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentQuickUpdate(QWidget* parent = nullptr);

    QComboBox* cboParticulars = nullptr;
    QLineEdit* txtSameValue = nullptr;
    QCheckBox* chkAdmissionNo = nullptr;
    QPushButton* cmdView = nullptr;
    Grid* msfEntry = nullptr;
    QLineEdit* txtAdd = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;
    LevelFilterBar* levels() const { return m_levels; }
    GridCellEditor* editor() const { return m_editor; }

    void ClearForm();
    void cmdView_Click();
    // True when rows were written.
    bool cmdSave_Click();
    void cmdCancel_Click();

private:
    void GridSet();

    LevelFilterBar* m_levels = nullptr;
    GridCellEditor* m_editor = nullptr;
    std::optional<QuickUpdateColumn> m_column; // the column listed by View
};

} // namespace vx::studentmaint
