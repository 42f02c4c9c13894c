/*
 * Sets up the shared enrolment screen twice, once for hostel rooms and once for activities. Each
 * constructor hands its base a design with the captions and box names, and a newly made register
 * on the application's connection and session, which the base then owns.
 */
#include "hostel/EnrolmentWindows.h"
#include "hostel/HostelRegisters.h"

#include "db/Connection.h"

namespace vx::hostel {

namespace {

school::ComerScreenDesign enrolmentDesign(bool hostel)
{
    school::ComerScreenDesign d;
    d.relieveQuestion = "Do you Want to Releave this Student?";
    if (hostel) {
        d.name = "frmHostelComer";
        d.caption = "Hostel Comer Details";
        d.masterBox = "txtRoomNo";
        d.masterLabel = "Room No";
        // The places box goes with freePlaces, which HostelRegister overrides and ActivityRegister
        // does not, so the activity branch leaves it unset.
        d.placesBox = "txtMembers";
        d.placesLabel = "Available";
        d.relieveCaption = "Relieve From Hostel";
        d.relieveDateLabel = "Releave Date";
    } else {
        d.name = "frmActivityDetail";
        d.caption = "Activity New Comers Detail";
        d.masterBox = "txtActivityFeesName";
        d.masterLabel = "Activity Name";
        d.relieveCaption = "Relieve From Activities";
        d.relieveDateLabel = "Relieve Date";
        // Only the activity design names a master box for relieving; the hostel one keeps the
        // defaults.
        d.relieveMasterBox = "txtRelActivity";
        d.relieveMasterLabel = "Activity";
    }
    return d;
}

} // namespace

frmHostelComer::frmHostelComer(QWidget* parent)
    : school::ComerEntryScreen(parent, enrolmentDesign(true), std::make_unique<HostelRegister>(gConn(), school::sessionContext()))
{
}

frmActivityDetail::frmActivityDetail(QWidget* parent)
    : school::ComerEntryScreen(parent, enrolmentDesign(false),
                       std::make_unique<ActivityRegister>(gConn(), school::sessionContext()))
{
}

} // namespace vx::hostel
