/*
 * Pairs each examination form's name with a function that creates the form on the parent passed
 * in; registering builds no form, a form exists only once its function is called.
 */
#include "exams/ExamWindows.h"
#include "exams/frmExamMarkEntry.h"
#include "exams/frmExamMarkList.h"
#include "exams/frmExamStudentStatement.h"
#include "exams/frmExammaster.h"
#include "exams/frmMarkGrade.h"

#include "shell/WindowRegistry.h"

namespace vx::exams {

void registerWindows()
{
    using shell::registerWindow;
    // The functions capture nothing, so they depend on nothing local after this returns.
    registerWindow(QStringLiteral("frmExammaster"), [](QWidget* p) { return new frmExammaster(p); });
    registerWindow(QStringLiteral("frmMarkGrade"), [](QWidget* p) { return new frmMarkGrade(p); });
    registerWindow(QStringLiteral("frmExamMarkEntry"), [](QWidget* p) { return new frmExamMarkEntry(p); });
    registerWindow(QStringLiteral("frmExamMarkList"), [](QWidget* p) { return new frmExamMarkList(p); });
    registerWindow(QStringLiteral("frmExamStudentStatement"), [](QWidget* p) { return new frmExamStudentStatement(p); });
}

} // namespace vx::exams
