#pragma once
// The fee collection services take the session context.
#include "school/SessionContext.h"

namespace vx::receipts {

using CollectionContext = school::SessionContext;
using school::sessionContext;

} // namespace vx::receipts
