#include "db/ClientLibrary.h"

#include <QLibrary>
#include <QString>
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
        // stays loaded: the driver's own load finds it
        QLibrary library(QString::fromLatin1(kClientLibrary), kClientLibraryVersion);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        library.load();
    });
}

void waitForClientLibrary()
{
    if (ahead().valid())
        ahead().wait();
}

} // namespace vx
