// The one reading of the bill-book fee-id lists, and the filters built on it.
#include "school/FeeIdList.h"
#include "core/Globals.h"
#include "db/Sql.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::school;

namespace {

// Runs feeIdList over two tables of texts, one giving the ids expected and the other the exact
// DbError message. Blanks around an id, leading zeros and empty items at the end are accepted; an
// empty item before a later id is not.
TEST(FeeIdList, ReadsIdsAndRefusesAnythingElse)
{
    const struct {
        const char* list;
        QList<qint64> ids;
    } read[] = {
        {"", {}}, {"   ", {}}, {"42", {42}}, {" 3 , 007,12 ", {3, 7, 12}}, {"3, 5,", {3, 5}}, {"0", {0}},
        {"3,5, , ", {3, 5}},
    };
    for (const auto& c : read)
        EXPECT_EQ(feeIdList(QString::fromLatin1(c.list)), c.ids) << c.list;

    // The message quotes the offending piece between commas, so "3,,7" and ",3" both report an
    // empty one.
    const struct {
        const char* list;
        const char* refusal;
    } refused[] = {
        {"3,x", "The fee filter holds \"x\", which is not a fee id"},
        {"3,,7", "The fee filter holds \"\", which is not a fee id"},
        {",3", "The fee filter holds \"\", which is not a fee id"},
        {"-1", "The fee filter holds \"-1\", which is not a fee id"},
        {"0x1F", "The fee filter holds \"0x1F\", which is not a fee id"},
        {"3) or (1=1", "The fee filter holds \"3) or (1=1\", which is not a fee id"},
        {"3;delete from FeesMaster", "The fee filter holds \"3;delete from FeesMaster\", which is not a fee id"},
        {"1.5", "The fee filter holds \"1.5\", which is not a fee id"},
    };
    for (const auto& c : refused) {
        try {
            feeIdList(QString::fromLatin1(c.list));
            // Reached only when nothing was thrown. ADD_FAILURE does not stop the test, so the
            // remaining texts are still tried.
            ADD_FAILURE() << "accepted " << c.list;
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.refusal)) << c.list;
        }
    }
}

} // namespace
