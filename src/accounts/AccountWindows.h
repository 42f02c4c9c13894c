#pragma once

namespace vx::accounts {

// Registers the windows of this area with the shell's window registry.
void registerWindows();

} // namespace vx::accounts
