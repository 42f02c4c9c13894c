#pragma once
// The main program's connection and saves, with failures shown to the user.
#include <functional>

namespace vx {

// Reads the settings file; without it shows "The Installation is not Proper" and ends the
// program with code 1.
void ReadSettingsFile();
// Opens the main connection when it is closed; true when it is open. A missing server or
// database name is shown and gives false; a server that refuses the connection is shown and
// ends the program.
bool OpenConnection();

// One save: OpenConnection (nothing more when it failed), then the body in one transaction of the main connection. Any
// exception rolls back, shows its message and returns false.
bool runSave(const std::function<void()>& body);

// Runs a step of a handler: a DbError or other exception is shown through the message service
// and gives false.
bool runShowingErrors(const std::function<void()>& body);

} // namespace vx
