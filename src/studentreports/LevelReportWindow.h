#pragma once
// A one-grid report window over the placement-level frames: View, Print, Excel and Exit at the
// top right, the grid below them; Print and Excel act on the grid, Exit closes the window. The
// member adds its own controls, then ends the load, then connects its View.
#include <QWidget>

class QPushButton;

namespace vx {
class Grid;
class LevelFilterBar;
class clsEventHandler;
}

namespace vx::studentreports {

class LevelReportWindow : public QWidget {
    Q_OBJECT
public:
    LevelFilterBar* levels = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    Grid* msfView = nullptr;

public slots:
    void cmdPrint_Click();
    void cmdExcel_Click();

protected:
    // refillOnFocus: the level combos are refilled each time they take the focus.
    LevelReportWindow(QWidget* parent, const char* name, const char* title, bool refillOnFocus);
    // Ends the load: the buttons and the grid (after the member's controls in the tab order),
    // level captions, style, the focus handler on the first level in use, the frames laid out.
    void finishLoad(const char* viewCaption);

    clsEventHandler* handler = nullptr;
};

} // namespace vx::studentreports
