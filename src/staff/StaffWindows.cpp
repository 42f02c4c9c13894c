/*
 * Ties the name of each staff and payroll window to a function that creates it, and hands the
 * pairs to the shell's registry. No window is built at registration; that happens when a factory
 * is called with a parent widget.
 */
#include "staff/StaffWindows.h"
#include "staff/frmMonthSalaryReport.h"
#include "staff/frmSalaryMaster.h"
#include "staff/frmStaffAttendanceRpt.h"
#include "staff/frmStaffDetailReport.h"
#include "staff/frmStaffAttendance.h"
#include "staff/frmStaffDetails.h"
#include "staff/frmStaffLoan.h"
#include "staff/frmStaffMastDet.h"
#include "staff/frmStaffMonthSalary.h"
#include "staff/frmStaffSalaryDetail.h"
#include "shell/WindowRegistry.h"

namespace vx::staff {

// Has to run before the shell is asked for one of these windows by name.
void registerWindows()
{
    // The key is the text a caller must use to open the window, so changing it breaks such callers
    // without a compile error. The factories capture nothing and can outlive this call. Each call
    // makes a new window, owned by its parent through Qt when one is given.
    shell::registerWindow(QStringLiteral("frmStaffMastDet"), [](QWidget* parent) { return new frmStaffMastDet(parent); });
    shell::registerWindow(QStringLiteral("frmStaffDetails"), [](QWidget* parent) { return new frmStaffDetails(parent); });
    shell::registerWindow(QStringLiteral("frmStaffAttendance"),
                          [](QWidget* parent) { return new frmStaffAttendance(parent); });
    shell::registerWindow(QStringLiteral("frmStaffLoan"), [](QWidget* parent) { return new frmStaffLoan(parent); });
    shell::registerWindow(QStringLiteral("frmSalaryMaster"), [](QWidget* parent) { return new frmSalaryMaster(parent); });
    shell::registerWindow(QStringLiteral("frmStaffSalaryDetail"),
                          [](QWidget* parent) { return new frmStaffSalaryDetail(parent); });
    shell::registerWindow(QStringLiteral("frmStaffMonthSalary"),
                          [](QWidget* parent) { return new frmStaffMonthSalary(parent); });
    shell::registerWindow(QStringLiteral("frmStaffAttendanceRpt"),
                          [](QWidget* parent) { return new frmStaffAttendanceRpt(parent); });
    shell::registerWindow(QStringLiteral("frmStaffDetailReport"),
                          [](QWidget* parent) { return new frmStaffDetailReport(parent); });
    shell::registerWindow(QStringLiteral("frmMonthSalaryReport"),
                          [](QWidget* parent) { return new frmMonthSalaryReport(parent); });
}

} // namespace vx::staff
