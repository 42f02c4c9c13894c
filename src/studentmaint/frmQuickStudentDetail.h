#pragma once
// New students entered in a batch into one placement of the working year: number (proposed),
// admission number and name typed in a grid, sex and old or new chosen once for the batch.
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx {
class Grid;
class GridCellEditor;
class LevelFilterBar;
}

namespace vx::studentmaint {

class frmQuickStudentDetail : public QWidget {
    Q_OBJECT
public:
    explicit frmQuickStudentDetail(QWidget* parent = nullptr);

    QRadioButton* OptMale = nullptr;
    QRadioButton* OptFemale = nullptr;
    QRadioButton* OptOldStudent = nullptr;
    QRadioButton* OptNewStudent = nullptr;
    QCheckBox* chkUpdateFeesStructure = nullptr;
    Grid* msfEntry = nullptr;
    QLineEdit* txtAdd = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;
    LevelFilterBar* levels() const { return m_levels; }
    GridCellEditor* editor() const { return m_editor; }

    void ClearForm();
    // True when the batch was saved.
    bool cmdSave_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GridSet();
    bool admissionEntered(const QString& text);
    void nextRow();

    LevelFilterBar* m_levels = nullptr;
    GridCellEditor* m_editor = nullptr;
};

} // namespace vx::studentmaint
