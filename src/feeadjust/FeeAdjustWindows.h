#pragma once

namespace vx::feeadjust {

// Registers the windows of this area with the shell's window registry.
void registerWindows();

} // namespace vx::feeadjust
