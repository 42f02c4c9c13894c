#pragma once
// A student list sheet (Sheet1 of an .xls workbook) loaded, checked and imported as students
// placed in the working year.
#include "studentmaint/XlsSheet.h"

#include <QWidget>
#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vx {
class Grid;
}

namespace vx::studentmaint {

class frmExcelImport : public QWidget {
    Q_OBJECT
public:
    explicit frmExcelImport(QWidget* parent = nullptr);

    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdLoad = nullptr;
    QListWidget* lstStudentCol = nullptr;
    Grid* msfView = nullptr;
    Grid* msfDataLoad = nullptr;
    QRadioButton* OptOldStudent = nullptr;
    QRadioButton* OptNewStudent = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdExit = nullptr;

    void cmdBrowse_Click();
    // True when the sheet passed its check.
    bool cmdLoad_Click();
    // True when the students were imported.
    bool cmdImport_Click();

private:
    void clearLoad();
    void showSheet(Grid* grid, const Sheet& sheet, int columns);

    std::optional<Sheet> m_sheet; // the last sheet that passed its check
};

} // namespace vx::studentmaint
