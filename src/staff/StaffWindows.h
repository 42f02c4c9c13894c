#pragma once

namespace vx::staff {

// Registers the staff and payroll windows with the shell.
void registerWindows();

} // namespace vx::staff
