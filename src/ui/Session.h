#pragma once
// The main program's connection and saves, with failures shown to the user.
#include <functional>

namespace vx {

// Reads the settings file; without it shows "The Installation is not Proper" and ends the
// program.
void ReadSettingsFile();
// Opens the main connection when it is closed. A missing server or database name is shown;
// a server that refuses the connection is shown and ends the program.
void OpenConnection();

// One save: OpenConnection, then the body in one transaction of the main connection. Any
// exception rolls back, shows its message and returns false.
bool runSave(const std::function<void()>& body);

// Runs a step of a handler: a DbError or other exception is shown through the message service
// and gives false.
bool runShowingErrors(const std::function<void()>& body);

} // namespace vx
