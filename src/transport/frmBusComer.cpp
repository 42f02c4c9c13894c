/*
 * Sets up the general enrolment screen for buses: comerDesign gives the box names, wording and
 * switches, and a BusRegister does the database work.
 */
#include "transport/frmBusComer.h"
#include "transport/BusRegister.h"

#include "db/Connection.h"

namespace vx::transport {

namespace {

school::ComerScreenDesign comerDesign()
{
    school::ComerScreenDesign d;
    d.name = "frmBusComer";
    d.caption = "Bus Comer Details";
    // The area is the master and the bus depends on it, matching BusRegister, where
    // dependentChoices lists the buses of an area and join sends master as AreaName.
    d.masterBox = "txtAreaName";
    d.masterLabel = "Area Name";
    d.dependentBox = "cboBus";
    d.dependentLabel = "Bus";
    d.optionBox = "ChkSingleTrip";
    d.optionLabel = "Single Trip";
    d.placesBox = "txtSeats";
    d.placesLabel = "Available Seats";
    d.classFilters = true;
    d.nameFilter = true;
    d.alternateOrder = true;
    d.hint = "Press F5 Change Class or Area Wise";
    d.relieveCaption = "Relieve From Transportion";
    d.relieveDateLabel = "Relieve Date";
    d.relieveQuestion = "Do you Want to Relieve this Student?";
    d.batch = true;
    d.batchCaption = "Multiple Releave";
    d.batchDateLabel = "Releave Date";
    d.batchQuestion = "Do You Want Multi Delete?";
    return d;
}

} // namespace

// The register is handed over as a unique_ptr, so the base screen owns it.
frmBusComer::frmBusComer(QWidget* parent)
    : school::ComerEntryScreen(parent, comerDesign(), std::make_unique<BusRegister>(gConn(), school::sessionContext()))
{
}

} // namespace vx::transport
