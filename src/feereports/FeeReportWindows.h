#pragma once

namespace vx::feereports {

// Registers the windows of this area with the shell's window registry.
void registerWindows();

} // namespace vx::feereports
