#pragma once
// A window of fixed positions whose grid takes up what the window gains or loses, so the window
// fits the area it opens in and its grid shows more when it is made larger.
class QWidget;

namespace vx {

// From the positions as they stand now (the window's designed size): a change of the window's
// size changes the grid's by as much; the grid's containers between it and the window grow with
// it, and the controls beside the grid that lie below (right of) it move with its bottom (right)
// edge. The window may become smaller by as much as leaves the grid minGridHeight pixels.
void stretchGridWithWindow(QWidget* window, QWidget* grid, int minGridHeight = 120);

} // namespace vx
