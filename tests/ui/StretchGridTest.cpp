// A fixed-position window whose grid takes up what the window gains or loses.
#include "ui/StretchGrid.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>
#include <QWidget>

using namespace vx;

namespace {

struct StretchCase {
    QSize window;
    QRect grid;      // the grid after the change
    QPoint below;    // the button under the grid
    QPoint beside;   // the button right of the grid
    QPoint above;    // the control over the grid never moves
};

} // namespace

TEST(StretchGridTest, GridAndTheControlsAfterItFollowTheWindow)
{
    const StretchCase cases[] = {
        {{500, 400}, {10, 60, 380, 280}, {10, 350}, {400, 60}, {10, 10}},  // as designed
        {{500, 300}, {10, 60, 380, 180}, {10, 250}, {400, 60}, {10, 10}},  // smaller: the grid gives the height
        {{600, 500}, {10, 60, 480, 380}, {10, 450}, {500, 60}, {10, 10}},  // larger: the grid takes it
    };
    for (const StretchCase& c : cases) {
        QWidget window;
        auto* frame = new QWidget(&window);
        frame->setGeometry(0, 0, 500, 400);
        auto* above = new QPushButton(frame);
        above->setGeometry(10, 10, 80, 30);
        auto* grid = new QTableView(frame);
        grid->setGeometry(10, 60, 380, 280);
        auto* below = new QPushButton(frame);
        below->setGeometry(10, 350, 80, 30);
        auto* beside = new QPushButton(frame);
        beside->setGeometry(400, 60, 80, 30);
        window.resize(500, 400);
        stretchGridWithWindow(&window, grid, 100);
        window.resize(c.window);
        window.show();
        SCOPED_TRACE(c.window.height());
        EXPECT_EQ(grid->geometry(), c.grid);
        EXPECT_EQ(frame->size(), c.window);
        EXPECT_EQ(below->pos(), c.below);
        EXPECT_EQ(beside->pos(), c.beside);
        EXPECT_EQ(above->pos(), c.above);
        // No smaller than leaves the grid its least height, never narrower than designed.
        EXPECT_EQ(window.minimumSize(), QSize(500, 400 - (280 - 100)));
    }
}
