/*
 * Runs the shell's registration first and then one registerWindows call for each included area,
 * the area's namespace telling the like-named functions apart. No result is looked at, so an area
 * left out of the list goes unnoticed until one of its windows is wanted. Adding an area takes two
 * steps here: its header above and its call in the list.
 */
#include "AllWindows.h"

#include "accounts/AccountWindows.h"
#include "attendance/AttendanceWindows.h"
#include "collection/CollectionWindows.h"
#include "exams/ExamWindows.h"
#include "feeadjust/FeeAdjustWindows.h"
#include "feereports/FeeReportWindows.h"
#include "feesetup/FeeSetupWindows.h"
#include "hostel/HostelWindows.h"
#include "library/LibraryWindows.h"
#include "shell/WindowRegistry.h"
#include "staff/StaffWindows.h"
#include "students/StudentWindows.h"
#include "studentmaint/StudentMaintWindows.h"
#include "timetable/TimetableWindows.h"
#include "stock/StockWindows.h"
#include "studentreports/StudentReportWindows.h"
#include "transport/TransportWindows.h"
#include "txnreports/TxnReportWindows.h"

namespace vx::app {

// Every area registers its windows here.
void registerAllWindows()
{
    vx::shell::registerShellWindows();
    vx::students::registerWindows();
    vx::feesetup::registerWindows();
    vx::collection::registerWindows();
    vx::feereports::registerWindows();
    vx::accounts::registerWindows();
    vx::transport::registerWindows();
    vx::feeadjust::registerWindows();
    vx::hostel::registerWindows();
    vx::studentmaint::registerWindows();
    vx::exams::registerWindows();
    vx::library::registerWindows();
    vx::attendance::registerWindows();
    vx::timetable::registerWindows();
    vx::stock::registerWindows();
    vx::txnreports::registerWindows();
    vx::studentreports::registerWindows();
    vx::staff::registerWindows();
}

} // namespace vx::app
