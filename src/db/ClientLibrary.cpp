/*
 * Loads libpq on a std::async thread tracked by one static future, which the waiting and polling
 * functions read.
 */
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

void loadClientLibraryAhead(std::function<void()> afterLoad)
{
    // wait() leaves the future valid, so a second call returns here even after the first load has
    // ended.
    if (ahead().valid())
        return;
    ahead() = std::async(std::launch::async, [afterLoad = std::move(afterLoad)] {
        // never closed: the driver's own load finds it loaded
        dlopen(kClientLibraryFile, RTLD_NOW | RTLD_LOCAL);
        if (afterLoad)
            afterLoad();
    });
}

void waitForClientLibrary()
{
    if (ahead().valid())
        ahead().wait();
}

bool clientLibraryLoadingAhead()
{
    return ahead().valid() && ahead().wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

} // namespace vx
