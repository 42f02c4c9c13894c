#pragma once

namespace vx::hostel {

// Registers the hostel and activity windows with the window registry.
void registerWindows();

} // namespace vx::hostel
