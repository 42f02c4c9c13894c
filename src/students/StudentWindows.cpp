#include "students/StudentWindows.h"

#include "shell/WindowRegistry.h"

namespace vx::students {

void registerWindows()
{
}

} // namespace vx::students
