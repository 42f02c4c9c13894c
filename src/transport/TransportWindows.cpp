/*
 * Links the transport window names to factories that create the matching window, for the shell to
 * use when it opens one by name.
 */
#include "transport/TransportWindows.h"
#include "transport/BusReports.h"
#include "transport/frmBusComer.h"
#include "transport/frmBusFeesConcession.h"
#include "transport/frmBusFeesCollection.h"
#include "transport/frmBusMaster.h"
#include "transport/frmBusComerRpt.h"

#include "shell/WindowRegistry.h"

namespace vx::transport {

void registerWindows()
{
    using shell::registerWindow;
    // The string is the key for finding the window, so it has to agree with the name used to open
    // it. The window is created with p as its Qt parent and is deleted along with that parent;
    // without a parent, the caller has to dispose of it.
    registerWindow(QStringLiteral("frmBusMaster"), [](QWidget* p) { return new frmBusMaster(p); });
    registerWindow(QStringLiteral("frmBusFeesCollection"), [](QWidget* p) { return new frmBusFeesCollection(p); });
    registerWindow(QStringLiteral("frmBusFeesConcession"), [](QWidget* p) { return new frmBusFeesConcession(p); });
    registerWindow(QStringLiteral("frmBusComer"), [](QWidget* p) { return new frmBusComer(p); });
    registerWindow(QStringLiteral("frmBusFeesCollectionRpt"), [](QWidget* p) { return new frmBusFeesCollectionRpt(p); });
    registerWindow(QStringLiteral("frmBusFeesPendingRpt"), [](QWidget* p) { return new frmBusFeesPendingRpt(p); });
    registerWindow(QStringLiteral("frmBusComerRpt"), [](QWidget* p) { return new frmBusComerRpt(p); });
}

} // namespace vx::transport
