// What a save of listed rows writes, and when it refuses: the rows read again under the lock
// against the rows the window listed, then the wanted rows against the listed ones.
#include "db/ListedRows.h"
#include "db/Sql.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// Handed to listedRowWrites as the refusal text and expected back unchanged as the message of the
// DbError.
const QString kChanged = QStringLiteral("changed elsewhere");

// "key=text" items, "key" alone for a key listed without a row.
ListedRows listedOf(std::initializer_list<const char*> items)
{
    ListedRows l;
    for (const char* item : items) {
        const QString s = QString::fromLatin1(item);
        const qint64 key = s.section(QLatin1Char('='), 0, 0).toLongLong();
        // The key is recorded with or without a row; a key in keys but not in rows means the
        // window listed it as empty.
        l.keys << key;
        if (s.contains(QLatin1Char('=')))
            l.rows.insert(key, s.section(QLatin1Char('='), 1));
    }
    return l;
}

// Keys written without "=" leave no trace here, as they live in keys alone.
QHash<qint64, QString> rowsOf(std::initializer_list<const char*> items)
{
    return listedOf(items).rows;
}

// Keeps the order of the list, so the expectations also fix the order in which the ids are
// returned.
QString idsOf(const QList<qint64>& ids)
{
    QStringList s;
    for (qint64 id : ids)
        s << QString::number(id);
    return s.join(QLatin1Char(','));
}

TEST(ListedRowsTest, WritesOnlyTheRowsThatDifferFromTheListing)
{
    // 1 kept, 2 changed, 3 removed, 4 added, 5 stays without a row
    const ListedRows listed = listedOf({"1=PAP", "2=AAA", "3=LLL", "4", "5"});
    // The stored rows are passed as equal to the listed ones, which rules out a refusal and leaves
    // just the comparison of wanted with listed.
    const RowWrites w = listedRowWrites(listed, listed.rows, rowsOf({"1=PAP", "2=AAP", "4=OPP"}), kChanged);
    EXPECT_EQ(idsOf(w.inserts), QStringLiteral("4"));
    EXPECT_EQ(idsOf(w.updates), QStringLiteral("2"));
    EXPECT_EQ(idsOf(w.deletes), QStringLiteral("3"));
    EXPECT_TRUE(listedRowWrites(listed, listed.rows, listed.rows, kChanged).isEmpty());
}

TEST(ListedRowsTest, AnyListedRowChangedSinceTheListingRefusesTheSave)
{
    // Key 2 was listed as empty, so a row that has since appeared there counts as a change, while
    // a row under the unlisted key 9 does not.
    const ListedRows listed = listedOf({"1=PAP", "2"});
    const auto wanted = rowsOf({"1=AAA", "2=LLL"});
    struct Case {
        const char* what;
        QHash<qint64, QString> stored;
        bool refused;
    } cases[] = {
        {"as listed", rowsOf({"1=PAP"}), false},
        {"another key's row", rowsOf({"1=PAP", "9=AAA"}), false},
        {"row added", rowsOf({"1=PAP", "2=AAA"}), true},
        {"row removed", {}, true},
        {"row changed", rowsOf({"1=PPP"}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString message;
        try {
            // The result is dropped, as just the refusal matters here; without one, message stays
            // empty.
            listedRowWrites(listed, c.stored, wanted, kChanged);
        } catch (const DbError& e) {
            message = e.message();
        }
        EXPECT_EQ(message, c.refused ? kChanged : QString());
    }
}

TEST(ListedRowsTest, AWholeScopeRefusesRowsAddedUnderOtherKeysAndInsertsNewKeys)
{
    // a class's week: every cell it had was listed; 1 kept, 2 changed, 3 cleared, 7 and 5 new
    ListedRows listed = listedOf({"1=PAP", "2=AAA", "3=LLL"});
    // The listing now stands for all rows of its scope: a stored row under an unlisted key becomes
    // a conflict, and wanted rows under unlisted keys become inserts.
    listed.wholeScope = true;
    const RowWrites w = listedRowWrites(listed, listed.rows, rowsOf({"1=PAP", "2=AAP", "7=OPP", "5=PPA"}), kChanged);
    // The wanted rows come from an unordered hash and name 7 before 5, so this order shows that
    // the inserts are sorted by key.
    EXPECT_EQ(idsOf(w.inserts), QStringLiteral("5,7"));
    EXPECT_EQ(idsOf(w.updates), QStringLiteral("2"));
    EXPECT_EQ(idsOf(w.deletes), QStringLiteral("3"));

    struct Case {
        const char* what;
        // Key 9 is the case that differs from the test above, where the same extra row was
        // accepted.
        QHash<qint64, QString> stored;
        bool refused;
    } cases[] = {
        {"as listed", rowsOf({"1=PAP", "2=AAA", "3=LLL"}), false},
        {"a row under a key not listed", rowsOf({"1=PAP", "2=AAA", "3=LLL", "9=AAA"}), true},
        {"a listed row changed", rowsOf({"1=PAP", "2=AAA", "3=LLP"}), true},
        {"a listed row removed", rowsOf({"1=PAP", "2=AAA"}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString message;
        try {
            listedRowWrites(listed, c.stored, rowsOf({"1=PAP"}), kChanged);
        } catch (const DbError& e) {
            message = e.message();
        }
        EXPECT_EQ(message, c.refused ? kChanged : QString());
    }
}

} // namespace
