/*
 * Fills the shell's window registry with the hostel and activity windows, each under a string key
 * equal to its class name. What gets registered is a factory, so this step builds no widget; a
 * window is constructed when its factory is called with a parent.
 */
#include "hostel/HostelWindows.h"
#include "hostel/ComerLists.h"
#include "hostel/EnrolmentWindows.h"
#include "hostel/HostelFeeReports.h"
#include "hostel/frmActivityFees.h"
#include "hostel/frmHostelFeesCollection.h"
#include "hostel/frmHostelMaster.h"
#include "shell/WindowRegistry.h"

namespace vx::hostel {

// The lambdas capture nothing, so they depend on no object that could be gone by the time one is
// called. Each call makes a new window; none is cached here.
void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmHostelMaster"), [](QWidget* parent) { return new frmHostelMaster(parent); });
    shell::registerWindow(QStringLiteral("frmActivityFees"), [](QWidget* parent) { return new frmActivityFees(parent); });
    shell::registerWindow(QStringLiteral("frmHostelFeesCollection"),
                          [](QWidget* parent) { return new frmHostelFeesCollection(parent); });
    shell::registerWindow(QStringLiteral("frmHostelComer"), [](QWidget* parent) { return new frmHostelComer(parent); });
    shell::registerWindow(QStringLiteral("frmActivityDetail"),
                          [](QWidget* parent) { return new frmActivityDetail(parent); });
    shell::registerWindow(QStringLiteral("frmHostelComerRpt"),
                          [](QWidget* parent) { return new frmHostelComerRpt(parent); });
    shell::registerWindow(QStringLiteral("frmActivityComerRpt"),
                          [](QWidget* parent) { return new frmActivityComerRpt(parent); });
    shell::registerWindow(QStringLiteral("frmHostelFeesCollectionRpt"),
                          [](QWidget* parent) { return new frmHostelFeesCollectionRpt(parent); });
    shell::registerWindow(QStringLiteral("frmHostelFeesPendingRpt"),
                          [](QWidget* parent) { return new frmHostelFeesPendingRpt(parent); });
}

} // namespace vx::hostel
