#pragma once

namespace vx::stock {

// Registers the stock windows with the shell's window registry.
void registerWindows();

} // namespace vx::stock
