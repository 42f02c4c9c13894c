#pragma once
// The hostel fee receipt window frmHostelFeesCollection: the one-kind receipt screen set to
// hostel dues of every year, the HostelRecpNo counter and the "HF" print request.
#include "collection/SingleFeeReceiptScreen.h"

namespace vx::hostel {

collection::SingleFeeDesign hostelFeesDesign();

// The student's hostel payments, cancelled ones too, by receipt date and number: TranNo,
// TranDate, HostelFeesid, FeesAmount and a total row.
void showHostelPayments(Grid* grid, qint64 studentNo);

} // namespace vx::hostel
