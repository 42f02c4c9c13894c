/*
 * Ties the names under which the student area's windows are opened to functions that build them.
 * Each function runs when the registry calls it, gets the parent widget and returns a new window
 * constructed with that parent.
 */
#include "students/StudentWindows.h"

#include "shell/WindowRegistry.h"
#include "students/frmApplicationEntry.h"
#include "students/frmStGroupDet.h"
#include "students/frmStudentEduDet.h"
#include "students/frmSubjectMaster.h"
#include "students/frmStudentDetail.h"

namespace vx::students {

void registerWindows()
{
    // The lambdas capture nothing, so they stay valid after this function returns; no window is
    // built here.
    vx::shell::registerWindow(QStringLiteral("frmStGroupDet"), [](QWidget* parent) { return new frmStGroupDet(parent); });
    vx::shell::registerWindow(QStringLiteral("frmStudentEduDet"),
                              [](QWidget* parent) { return new frmStudentEduDet(parent); });
    vx::shell::registerWindow(QStringLiteral("frmApplicationEntry"),
                              [](QWidget* parent) { return new frmApplicationEntry(parent); });
    vx::shell::registerWindow(QStringLiteral("frmSubjectMaster"),
                              [](QWidget* parent) { return new frmSubjectMaster(parent); });
    vx::shell::registerWindow(QStringLiteral("frmStudentDetail"),
                              [](QWidget* parent) { return new frmStudentDetail(parent); });
}

} // namespace vx::students
