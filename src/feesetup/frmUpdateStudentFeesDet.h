#pragma once
// Student fee rows of the working year: filters, Search, the amounts typed into the entry
// grid, Save rewriting every listed row (saveStudentFeeRows).
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
class GridCellEditor;
class clsEventHandler;
}

namespace vx::feesetup {

class FeeRowFilterPanel;

class frmUpdateStudentFeesDet : public QWidget {
    Q_OBJECT
public:
    explicit frmUpdateStudentFeesDet(QWidget* parent = nullptr);

    FeeRowFilterPanel* filters = nullptr;
    QPushButton* cmdSearch = nullptr;
    Grid* msfEntry = nullptr;
    QLineEdit* txtAdd = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;
    GridCellEditor* editor() const { return m_editor; }

    // False when no fee head is left: the message is shown and the window closes.
    bool ClearForm();
    void SetFocusFunc();
    void cmdSearch_Click();
    // True when the rows were written.
    bool cmdSave_Click();

private:
    bool setGrid();
    bool m_loaded = false;
    GridCellEditor* m_editor = nullptr;
    clsEventHandler* m_handler = nullptr;
};

} // namespace vx::feesetup
