#include "db/ClientLibrary.h"
#include "db/Connection.h"
#include "support/TestDb.h"

#include <QSqlDriver>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace vx;

// The client library loaded ahead on another thread: the connection opened after it waits for
// that load, and the link's state is read through the loaded copy.
TEST(ClientLibraryTest, LoadedAheadTheConnectionOpensAndItsLinkIsRead)
{
    loadClientLibraryAhead();
    waitForClientLibrary();
    EXPECT_NE(dlopen(kClientLibraryFile, RTLD_NOW | RTLD_NOLOAD), nullptr);
    loadClientLibraryAhead(); // once per process: a second call starts nothing

    test::TestDatabase school;
    ASSERT_TRUE(school.db().isOpen());
    const LinkState open = linkState(school.db().driver());
    EXPECT_FALSE(open.closed);
    EXPECT_FALSE(open.broken) << open.message.toStdString();

    school.db().close();
    EXPECT_TRUE(linkState(school.db().driver()).closed);
}
