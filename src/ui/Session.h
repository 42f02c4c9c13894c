#pragma once
// The main program's connection and saves, with failures shown to the user.
#include <functional>

class QString;

namespace vx {

class DbError;

// Reads the settings file; without it shows "The Installation is not Proper" and ends the
// program with code 1.
void ReadSettingsFile();
// Opens the main connection when it is closed, or opens again one the server closed; true when
// it is open. A missing server or database name is shown and gives false. A server that refuses
// the first connection (start-up) is shown and ends the program; a lost connection that cannot
// be opened again within reconnectLimit() is shown (the server is not reachable, nothing was
// saved) and gives false, the window and what was typed staying as they are.
bool OpenConnection();

// One save: OpenConnection (nothing more when it failed), then the body in one transaction of the main connection. Any
// exception rolls back, shows its message and returns false.
bool runSave(const std::function<void()>& body);

// Runs a step of a handler: a DbError or other exception is shown through the message service
// and gives false. After a lost connection, the connections whose link is gone get one attempt
// to open again; the step is never run again.
bool runShowingErrors(const std::function<void()>& body);

// A delete the user asked for: without the delete right "Access Denied" is shown before any
// question; then "Do You Want to Delete?", and Yes runs the body as runShowingErrors does. True
// when the body ran through.
bool runDelete(const std::function<void()>& body);

// The text shown for a failure: the server's message, after a lost connection headed by what
// became of the work (nothing saved, or check whether it was saved).
QString failureMessage(const DbError& e);

} // namespace vx
