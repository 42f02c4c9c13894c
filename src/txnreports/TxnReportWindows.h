#pragma once

namespace vx::txnreports {

// Registers the windows of this area with the shell's window registry.
void registerWindows();

} // namespace vx::txnreports
