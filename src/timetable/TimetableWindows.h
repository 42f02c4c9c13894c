#pragma once

namespace vx::timetable {

// Registers the timetable windows with the shell.
void registerWindows();

} // namespace vx::timetable
