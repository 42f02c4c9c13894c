/*
 * Builds the table for one of three printed mark reports and opens the report viewer on it. The
 * selector panel supplies both the option and the filter, and cmdView_Click turns the option into
 * a report file and a build function. The file name reaches the viewer through the global
 * gReportFile.
 */
#include "exams/frmExamStudentStatement.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "exams/ExamSelectorPanel.h"
#include "exams/ExamWorkTables.h"
#include "output/PrintEntry.h"
#include "output/frmCRViewer.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vx::exams {

frmExamStudentStatement::frmExamStudentStatement(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmExamStudentStatement"));
    selectors = new MarkSelectorPanel(this, false, "fraReport");
    OptMarkList = selectors->addOption("OptMarkList", "Mark List");
    OptPrintView = selectors->addOption("OptPrintView", "Print View");
    OptStatement = selectors->addOption("OptStatement", "Student Statement");
    cmdView = selectors->cmdView;
    msfView = named(new Grid(this), "msfView");
    msfView->setMinimumSize(700, 200);
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(selectors);
    layout->addWidget(msfView, 1);
    layout->addLayout(buttonRow({cmdPrint, cmdExcel, cmdExit}));

    connect(cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { ShowPrintDialog(msfView); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(msfView); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    ApplyFormStyle(this);
    runShowingErrors([this] { ClearForm(); });
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, selectors->cboClass);
    resize(900, 520);
}

// Leaves the grid with its heading row alone and resets the selectors. The constructor calls it
// once all controls exist.
void frmExamStudentStatement::ClearForm()
{
    msfView->clear();
    msfView->setRows(1);
    selectors->clear();
}

// Returns true once the viewer has been called, and false if no option is checked or the table
// can't be built.
bool frmExamStudentStatement::cmdView_Click()
{
    QString file;
    // Both build functions share this signature, so each option only selects one and the call with
    // its error handling is written once. Mark List and Student Statement use the same table and
    // differ only in the report file.
    std::function<void(QSqlDatabase, const MarkFilter&, int)> build;
    if (OptMarkList->isChecked()) {
        file = QStringLiteral("MarkList.rpt");
        build = buildMarkListTable;
    } else if (OptPrintView->isChecked()) {
        file = QStringLiteral("MarkSheet.rpt");
        build = buildMarkSheetTable;
    } else if (OptStatement->isChecked()) {
        file = QStringLiteral("StudentMarkStatement.rpt");
        build = buildMarkListTable;
    } else {
        return false;
    }
    const MarkFilter filter = selectors->filter();
    // A failed build ends here, before gReportFile changes, so no report opens on an incomplete
    // table.
    if (!runShowingErrors([&] { build(gConn(), filter, school::workingYear()); }))
        return false;
    // Must be set before the viewer is opened, as ShowReportViewer is given no file name.
    gReportFile = file;
    frmCRViewer::ShowReportViewer();
    return true;
}

} // namespace vx::exams
