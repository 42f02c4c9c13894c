#include "installer/Upgrade.h"
#include "installer/Installation.h"

namespace vx::install {

void UpgradeDatabaseSchema(Installation&, const QString&, const QString&) {}

void CleanUpOldConstraints(Installation&) {}

} // namespace vx::install
