#include "hostel/HostelWindows.h"
#include "hostel/HostelFeeReports.h"
#include "hostel/frmActivityFees.h"
#include "hostel/frmHostelFeesCollection.h"
#include "hostel/frmHostelMaster.h"
#include "shell/WindowRegistry.h"

namespace vx::hostel {

void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmHostelMaster"), [](QWidget* parent) { return new frmHostelMaster(parent); });
    shell::registerWindow(QStringLiteral("frmActivityFees"), [](QWidget* parent) { return new frmActivityFees(parent); });
    shell::registerWindow(QStringLiteral("frmHostelFeesCollection"),
                          [](QWidget* parent) { return new frmHostelFeesCollection(parent); });
    shell::registerWindow(QStringLiteral("frmHostelFeesCollectionRpt"),
                          [](QWidget* parent) { return new frmHostelFeesCollectionRpt(parent); });
    shell::registerWindow(QStringLiteral("frmHostelFeesPendingRpt"),
                          [](QWidget* parent) { return new frmHostelFeesPendingRpt(parent); });
}

} // namespace vx::hostel
