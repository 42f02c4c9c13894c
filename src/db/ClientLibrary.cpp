#include "db/ClientLibrary.h"

#include <dlfcn.h>
#include <future>

namespace vx {

namespace {
std::future<void>& ahead()
{
    static std::future<void> load;
    return load;
}
} // namespace

void loadClientLibraryAhead()
{
    if (ahead().valid())
        return;
    ahead() = std::async(std::launch::async, [] {
        // no Qt object on this thread; never closed: the driver's own load finds it loaded
        dlopen(kClientLibraryFile, RTLD_NOW | RTLD_LOCAL);
    });
}

void waitForClientLibrary()
{
    if (ahead().valid())
        ahead().wait();
}

} // namespace vx
