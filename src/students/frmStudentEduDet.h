#pragma once
// Placement of many students at once for the working study year: search a level selection,
// type student numbers, roll numbers and level names into the entry grid, save all rows in one
// transaction.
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
class clsEventHandler;
}

namespace vx::students {

class frmStudentEduDet : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentEduDet(QWidget* parent = nullptr);

    QFrame* fraYear = nullptr;
    QFrame* fraSemester = nullptr;
    QFrame* fraDepartment = nullptr;
    QFrame* fraClass = nullptr;
    QFrame* fraSection = nullptr;
    QComboBox* cboYear = nullptr;
    QComboBox* cboSemester = nullptr;
    QComboBox* cboDepartment = nullptr;
    QComboBox* cboClass = nullptr;
    QComboBox* cboSection = nullptr;
    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    QPushButton* cmdSearch = nullptr;
    Grid* msfEntry = nullptr;
    QLineEdit* txtAdd = nullptr;
    Grid* msfSearch = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    GridCellEditor* cellEditor() const { return m_editor; }

    void ClearForm();
    void setGrid();
    void SetSearchOption();
    void SetFocusFunc();
    void cmdSearch_Click();
    // True when rows were written.
    bool cmdSave_Click();
    void cmdCancel_Click();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool lookUpRow(const QString& text);
    std::array<QComboBox*, 5> levelCombos() const;
    std::array<QFrame*, 5> levelFrames() const;

    GridCellEditor* m_editor = nullptr;
    clsEventHandler* m_handler = nullptr;
};

} // namespace vx::students
