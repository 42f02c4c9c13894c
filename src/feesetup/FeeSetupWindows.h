#pragma once

namespace vx::feesetup {

// Registers the windows of this area with the shell's window registry.
void registerWindows();

} // namespace vx::feesetup
