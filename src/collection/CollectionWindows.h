#pragma once

namespace vx::collection {

// Registers the windows of this area with the shell's window registry.
void registerWindows();

} // namespace vx::collection
