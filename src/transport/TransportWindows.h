#pragma once

namespace vx::transport {

// Registers the transport windows with the shell's window registry.
void registerWindows();

} // namespace vx::transport
