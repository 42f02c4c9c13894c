#pragma once

namespace vx::exams {

// Registers the examination windows with the shell's window registry.
void registerWindows();

} // namespace vx::exams
