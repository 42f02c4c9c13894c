#pragma once
// The program's own windows in the real main window.
#include "AllWindows.h"
#include "shell/MDIVexaroEdu.h"
#include "shell/ShellTestSupport.h"

#include <QTest>

namespace vx::apptest {

// The main window at an office screen's size, shown and active.
inline bool showActive(shell::MDIVexaroEdu& main)
{
    main.resize(1366, 768);
    main.show();
    main.activateWindow();
    return QTest::qWaitForWindowActive(&main);
}

} // namespace vx::apptest
