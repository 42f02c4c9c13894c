#pragma once
// Opening balances of one management unit in the working year, typed into an entry grid.
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
class GridCellEditor;
}

namespace vx::accounts {

class frmAccOpening : public QWidget {
    Q_OBJECT
public:
    explicit frmAccOpening(QWidget* parent = nullptr);

    QComboBox* cboCompany = nullptr;
    QPushButton* View = nullptr;
    Grid* msfEntry = nullptr;
    QLineEdit* txtAdd = nullptr;
    Grid* msfSearch = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    GridCellEditor* editor() const { return m_editor; }

    void ClearForm();
    void SetEntryGrid();
    // Loads the rows of the unit the combo names.
    void ViewGrid();
    bool cmdSave_Click();
    int loadedUnit() const { return m_loadedUnit; }

private:
    int routeAccount(const QString& text);
    void editLastRow();
    GridCellEditor* m_editor = nullptr;
    int m_loadedUnit = 0;
};

} // namespace vx::accounts
