/*
 * Builds the common frame of a one-grid report window in two stages. The constructor makes the
 * level filter bar and sets the size, leaving the button, grid and handler pointers null.
 * finishLoad then creates those, so a derived window must not use them before calling it. Print
 * and Excel pass the grid on under runShowingErrors.
 */
#include "studentreports/LevelReportWindow.h"
#include "output/LevelFilterBar.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/Session.h"
#include "ui/Styling.h"
#include "ui/StretchGrid.h"

#include <QPushButton>

namespace vx::studentreports {

LevelReportWindow::LevelReportWindow(QWidget* parent, const char* name, const char* title, bool refillOnFocus)
    : QWidget(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(QLatin1String(title));
    levels = new LevelFilterBar(this, refillOnFocus);
    resize(twipsPx(15315), twipsPx(9645));
}

void LevelReportWindow::finishLoad(const char* viewCaption)
{
    cmdView = makeButton(this, "cmdView", viewCaption);
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");
    // The buttons are 1000 twips wide and set 1005 apart, which leaves a gap of 5: their left
    // edges are 10875, 11880, 12885 and 13890.
    int left = 10875;
    for (QPushButton* b : {cmdView, cmdPrint, cmdExcel, cmdExit}) {
        placeTwips(b, left, 960, 1000, 450);
        left += 1005;
    }
    msfView = named(new Grid(this), "msfView");
    placeTwips(msfView, 30, 1500, 15165, 7900);
    stretchGridWithWindow(this, msfView);
    connect(cmdPrint, &QPushButton::clicked, this, &LevelReportWindow::cmdPrint_Click);
    connect(cmdExcel, &QPushButton::clicked, this, &LevelReportWindow::cmdExcel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    levels->loadCaptions();
    ApplyFormStyle(this);
    handler = new clsEventHandler(this);
    handler->ClassInit(this, levels->firstCombo());
    levels->SetSearchOption();
}

void LevelReportWindow::cmdPrint_Click()
{
    runShowingErrors([&] { ShowPrintDialog(msfView); });
}

void LevelReportWindow::cmdExcel_Click()
{
    runShowingErrors([&] { ExportGridToExcel(msfView); });
}

} // namespace vx::studentreports
