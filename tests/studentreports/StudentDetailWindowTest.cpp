// The student detail window inside the main window's area: each activation lays the level
// frames out again for the levels then in use (the student frame trailing them) and puts the
// focus on the first filter, wherever the user left it.
#include "feereports/FeeReportFixture.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "studentreports/frmStudentDetailRpt.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace vx;
using namespace vx::test;
using namespace vx::studentreports;

namespace {

class StudentDetailWindowTest : public FeeReportFixture {
protected:
    void TearDown() override
    {
        gShowClass = gShowSection = true;
        FeeReportFixture::TearDown();
    }
};

TEST_F(StudentDetailWindowTest, EachActivationLaysOutTheFramesAndFocusesTheFirstFilter)
{
    QMdiArea area;
    area.resize(1300, 700);
    auto* w = new frmStudentDetailRpt;
    QMdiSubWindow* own = area.addSubWindow(w);
    QMdiSubWindow* other = area.addSubWindow(new QLineEdit);
    area.show();
    own->show();
    other->show();
    area.setActiveSubWindow(own);
    QApplication::processEvents();
    EXPECT_EQ(w->focusWidget(), w->levels->combo(LevelClass));
    const int leftEdge = w->levels->frame(LevelClass)->x();
    const int secondSlot = w->levels->frame(LevelSection)->x();
    EXPECT_GT(secondSlot, leftEdge);

    // the user moves on to the picker, another window; the class level goes out of use
    w->cboStudentName->setFocus();
    area.setActiveSubWindow(other);
    QApplication::processEvents();
    gShowClass = false;
    area.setActiveSubWindow(own);
    QApplication::processEvents();
    EXPECT_TRUE(w->levels->frame(LevelClass)->isHidden());
    EXPECT_EQ(w->levels->frame(LevelSection)->x(), leftEdge);
    EXPECT_EQ(w->fraStudent->x(), secondSlot);
    EXPECT_EQ(w->focusWidget(), w->levels->combo(LevelSection));

    // no level in use: the picker takes the focus, the student frame stands at the left edge
    gShowSection = false;
    area.setActiveSubWindow(other);
    QApplication::processEvents();
    area.setActiveSubWindow(own);
    QApplication::processEvents();
    EXPECT_EQ(w->fraStudent->x(), leftEdge);
    EXPECT_EQ(w->focusWidget(), w->cboStudentName);
}

} // namespace
