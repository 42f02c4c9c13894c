/*
 * Takes a student list from a workbook file to the database in two steps, load and import. Loading
 * reads the sheet, shows it in both grids and checks it against the database; a sheet that passes
 * is kept in m_sheet and enables the Import button. Importing writes that kept sheet, not the text
 * in the grids, and then clears the window. Each new load drops the kept sheet first, so a failed
 * load leaves nothing to import.
 */
#include "studentmaint/MaintControls.h"
#include "studentmaint/frmExcelImport.h"

#include "studentmaint/StudentImport.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::studentmaint {

frmExcelImport::frmExcelImport(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmExcelImport"));
    setWindowTitle(QStringLiteral("Import"));
    txtFileName = makeEdit(this, "txtFileName");
    txtFileName->setMinimumWidth(420);
    cmdBrowse = makeButton(this, "cmdBrowse", "...");
    cmdLoad = makeButton(this, "cmdLoad", "Load");
    lstStudentCol = named(new QListWidget(this), "lstStudentCol");
    msfView = named(new Grid(this), "msfView");
    msfDataLoad = named(new Grid(this), "msfDataLoad");
    for (Grid* g : {msfView, msfDataLoad})
        g->setMinimumSize(720, 200);
    QGroupBox* joinBox = makeOldNewChoice(this, &OptOldStudent, &OptNewStudent);
    cmdImport = makeButton(this, "cmdImport", "Import");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* file = new QHBoxLayout;
    file->addWidget(makeLabel(this, "lblFileName", "File"));
    file->addWidget(txtFileName, 1);
    file->addWidget(cmdBrowse);
    file->addWidget(cmdLoad);
    file->addWidget(joinBox);
    auto* grids = new QVBoxLayout;
    grids->addWidget(msfView, 1);
    grids->addWidget(msfDataLoad, 1);
    auto* body = new QHBoxLayout;
    lstStudentCol->setMaximumWidth(180);
    body->addWidget(lstStudentCol);
    body->addLayout(grids, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addLayout(body, 1);
    layout->addLayout(buttonRow({cmdImport, cmdExit}));

    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdLoad, &QPushButton::clicked, this, [this] { cmdLoad_Click(); });
    connect(cmdImport, &QPushButton::clicked, this, [this] { cmdImport_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    ApplyFormStyle(this);
    // Starts the window in the same state as after an import: empty grids and Import disabled.
    clearLoad();
    resize(1000, 620);
}

void frmExcelImport::cmdBrowse_Click()
{
    QFileDialog dialog(this, QStringLiteral("Student List"));
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (execModal(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        txtFileName->setText(dialog.selectedFiles().constFirst());
}

// Drops the kept sheet and disables Import together, so the button is not enabled without a
// checked sheet behind it.
void frmExcelImport::clearLoad()
{
    m_sheet.reset();
    cmdImport->setEnabled(false);
    lstStudentCol->clear();
    for (Grid* g : {msfView, msfDataLoad}) {
        g->clear();
        g->setRows(1);
        g->setCols(1);
    }
}

// Shows the first columns of the sheet under their titles. Titles or cells missing from a short
// row come out empty, because value(c) returns a default for an index out of range.
void frmExcelImport::showSheet(Grid* grid, const Sheet& sheet, int columns)
{
    GridUpdate update(grid);
    grid->setCols(columns);
    // One row more for the titles and one left blank at the end: 3 sheet rows give 5 grid rows,
    // with the data in rows 1 to 3.
    grid->setRows(int(sheet.rows.size()) + 2);
    grid->setFixedCols(0);
    for (int c = 0; c < columns; ++c) {
        grid->setTextMatrix(0, c, sheet.titles.value(c));
        grid->setColWidth(c, 1500);
    }
    for (int r = 0; r < sheet.rows.size(); ++r)
        for (int c = 0; c < columns; ++c)
            grid->setTextMatrix(r + 1, c, sheet.rows[r].value(c).text);
    for (int r = 0; r < grid->rows(); ++r)
        grid->setRowHeight(r, 350);
}

bool frmExcelImport::cmdLoad_Click()
{
    clearLoad();
    Sheet sheet;
    // A sheet that cannot be read ends the load here, with the grids still empty from clearLoad.
    try {
        sheet = loadImportSheet(txtFileName->text().trimmed());
    } catch (const SheetError& e) {
        msgInfo(e.message());
        return false;
    }
    for (const QString& title : sheet.titles)
        lstStudentCol->addItem(title);
    // Both grids are filled before the check, so a refused sheet stays visible and the offending
    // cell can be pointed out. The first grid has all the sheet's columns, the second just the
    // kImportColumns that are imported.
    showSheet(msfView, sheet, sheet.columns);
    showSheet(msfDataLoad, sheet, kImportColumns);
    // the admission numbers are checked against the register too
    if (!OpenConnection())
        return false;
    // Set after checkImportSheet returns normally, so a refused sheet and a database error both
    // leave it false.
    bool passed = false;
    runShowingErrors([&] {
        try {
            checkImportSheet(gConn(), sheet);
            passed = true;
        } catch (const ImportCheckError& e) {
            msgInfo(e.message());
            // The error counts rows from the first data row, the grid from the title row: sheet
            // row 0 is grid row 1.
            msfDataLoad->setCurrentCell(e.row() + 1, e.column());
            msfDataLoad->view()->setFocus();
        }
    });
    if (!passed)
        return false;
    m_sheet = sheet;
    cmdImport->setEnabled(true);
    cmdImport->setFocus();
    return true;
}

bool frmExcelImport::cmdImport_Click()
{
    if (!m_sheet || !OpenConnection())
        return false;
    if (!runShowingErrors([this] {
            // Old or new is read now, not at load time, so the choice can still be changed after
            // the sheet has passed its check.
            importStudents(gConn(), *m_sheet, gStudyYearId.toInt(), OptOldStudent->isChecked(), gUserId.toInt(), gNetSave);
        }))
        return false;
    msgInfo(QStringLiteral("Updated"));
    clearLoad(); // imported: a second import would only be refused
    return true;
}

} // namespace vx::studentmaint
