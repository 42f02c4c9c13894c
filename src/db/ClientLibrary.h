#pragma once
// The PostgreSQL client library (libpq, with its TLS, Kerberos and LDAP libraries), which the
// driver loads with the first connection. The program does not link it: loadClientLibraryAhead()
// loads it on a thread of its own while the window system starts, and the first connection
// waits for that load to end (waitForClientLibrary()).
#include <functional>

namespace vx {

inline constexpr char kClientLibrary[] = "pq";
inline constexpr int kClientLibraryVersion = 5;
inline constexpr char kClientLibraryFile[] = "libpq.so.5";

// Starts loading the client library on another thread; once per process, after the application
// object is made and before the first connection. afterLoad, when given, runs on that thread once
// the library is loaded (the main connection opened ahead, Connection.h); it must not wait for
// the load itself.
void loadClientLibraryAhead(std::function<void()> afterLoad = {});

// Returns once a load started by loadClientLibraryAhead(), and what it ran after the load, has
// ended (at once when none was).
void waitForClientLibrary();

// Whether a load started by loadClientLibraryAhead(), or what it runs after the load, is still
// running.
bool clientLibraryLoadingAhead();

} // namespace vx
