// The shared statement pieces: the name comparison, flag values and null dates as bound.
#include "db/SqlValues.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

TEST(SqlValues, FlagsAndNullDates)
{
    EXPECT_EQ(yesNo(true), QStringLiteral("Y"));
    EXPECT_EQ(yesNo(false), QStringLiteral("N"));
    EXPECT_EQ(dateOrNull(QDate(2024, 6, 1)), QVariant(QDate(2024, 6, 1)));
    // The null must stay a date: the variant is null but still of type QDate, so it binds as a
    // typed null, where a default QVariant would carry no type.
    const QVariant none = dateOrNull(QDate());
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(none.metaType(), QMetaType::fromType<QDate>());
}

TEST(SqlValues, SameNameIgnoresCaseAndTrailingBlanks)
{
    test::TestDatabase tdb;
    const struct {
        const char* stored;
        const char* typed;
        bool same;
    } cases[] = {
        {"Bus One", "bus one", true}, {"Bus One  ", "BUS ONE", true}, {"Bus One", "Bus One   ", true},
        {"Bus One", " Bus One", false}, {"Bus One", "Bus On", false}, {"Bus_One", "Bus%One", false},
    };
    for (const auto& c : cases) {
        // The select yields its single row only when sameName holds, so a valid result means a
        // match. In the last case Bus%One would match Bus_One if the typed % were read as a
        // wildcard; it has to count as plain text.
        const QVariant found = queryValue(
            gConn(),
            QStringLiteral("select 1 from (select cast(? as text) as n) as t where ") + sameName(QStringLiteral("t.n")),
            {QString::fromLatin1(c.stored), QString::fromLatin1(c.typed)});
        EXPECT_EQ(found.isValid(), c.same) << c.stored << " / " << c.typed;
    }
}

} // namespace
