#pragma once

namespace vx::library {

// Registers the library's windows with the shell.
void registerWindows();

} // namespace vx::library
