#pragma once
// Subjects: several subjects of one placement and group typed into an entry grid and saved at
// once; every saved subject listed grouped by its first placement level.
#include "students/LevelControls.h"

#include <QWidget>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
class GridCellEditor;
}

namespace vx::students {

class frmSubjectMaster : public QWidget {
    Q_OBJECT
public:
    explicit frmSubjectMaster(QWidget* parent = nullptr);

    QComboBox* cboYear = nullptr;
    QComboBox* cboSemester = nullptr;
    QComboBox* cboDepartment = nullptr;
    QComboBox* cboClass = nullptr;
    QComboBox* cboSection = nullptr;
    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    QComboBox* cboSubject = nullptr;
    QComboBox* cboSubGroup = nullptr;
    Grid* msfEntry = nullptr;
    QLineEdit* txtAdd = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    GridCellEditor* cellEditor() const { return m_editor; }

    void ClearForm();
    void SetEntryGrid();
    void SetSearchOption();
    void SetFocusFunc();
    void ViewGrid();
    // True when subjects were written.
    bool cmdSave_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QComboBox*, 5> levelCombos() const;

    LevelControls m_levels;
    std::array<QFrame*, 5> m_frames{};
    GridCellEditor* m_editor = nullptr;
};

} // namespace vx::students
