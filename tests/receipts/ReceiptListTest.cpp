// The day's receipt list and the student picker's search and look-up.
#include "ReceiptFixture.h"
#include "receipts/ReceiptList.h"
#include "receipts/StudentSearch.h"

using namespace vx;
using namespace vx::test;
using namespace vx::receipts;

namespace {

class ReceiptListTest : public ReceiptFixture {
protected:
    // Wraps the list's query to pick five columns, which rows joins with bars into one text per
    // receipt. By default no book is left out and the day is the one draft stamps on its receipts.
    static QStringList listed(const BookFeeFilter& filter = {}, const QDate& date = QDate(2024, 7, 20))
    {
        const BoundSql b = dayReceiptsSql(date, filter);
        // The text around b.sql adds no placeholders, so b.values still bind in their own order.
        return rows(QStringLiteral("select \"#key\", \"TranNo\", \"StudentNo\", \"StudentName\", \"Amount\" from (") + b.sql
                        + QStringLiteral(") x"),
                    b.values);
    }
};

// The mixed receipt shows the sum: 1000.00 + 500.00 less the 100.00 discount is 1400.00, the
// discount taken once though both line and receipt state it, and the 20.00 fine left out.
TEST_F(ReceiptListTest, OneRowPerReferenceAndNumberWithoutFines)
{
    feeRow(41, 1, 1, QStringLiteral("1000.00"));
    busJoin(QStringLiteral("2024-05-01"));
    // The second student needs his own bus membership, or the save would refuse his bus lines as
    // dues that are not his.
    exec(QStringLiteral("insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, Studyyearid) "
                        "values (1, 1, 1002, '2024-05-01', 3)"));
    ReceiptDraft d = draft({sfLine(41, QStringLiteral("1000.00"), QStringLiteral("20.00"), QStringLiteral("100.00")),
                            periodLine(ReceiptLineKind::Bus, 501, QStringLiteral("500.00"))},
                           QStringLiteral("100.00"));
    save(d);
    addStudent(1002, 12, QStringLiteral("RAVI"), kDuesYear);
    d.studentNo = 1002;
    d.lines = {periodLine(ReceiptLineKind::Bus, 502, QStringLiteral("100.01"))};
    // The draft is reused, so the first receipt's 100.00 discount has to be cleared before the
    // next save.
    d.discount = Money();
    save(d);
    d.lines = {periodLine(ReceiptLineKind::Bus, 501, QStringLiteral("50.00"))};
    const QString cancelled = save(d).tranRefno;
    // This receipt was really stored and took the reference after 22; its absence from the list
    // below comes from the cancel mark alone.
    exec(QStringLiteral("update BusFeesCollection set Cancel = 'Y' where TranRefNo = ?"), {cancelled});

    EXPECT_SAME(listed(), (QStringList{QStringLiteral("22|302|1002|RAVI|100.01"), QStringLiteral("21|301|1001|ASHA|1400.00")}));
    // bus left out of the chosen books: bus-only receipts go, mixed ones lose their bus lines
    BookFeeFilter noBus;
    // Without the 500.00 bus line the mixed receipt shows 1000.00 - 100.00 = 900.00, and the
    // second student's receipt has no line left to show.
    noBus.bus = false;
    EXPECT_SAME(listed(noBus), QStringList{QStringLiteral("21|301|1001|ASHA|900.00")});
    // Receipts of a student who is no longer active drop out, which leaves one row.
    exec(QStringLiteral("update StudentDetail set Active = 'N' where StudentNo = 1002"));
    EXPECT_EQ(listed().size(), 1);
    EXPECT_SAME(listed({}, QDate(2024, 7, 21)), QStringList());
}

// The data is laid out so that a wrong match would show: two names starting with "Ra", two classes
// starting with "VI", and one student on long leave who is found only when that set is chosen.
TEST_F(ReceiptListTest, PickerSearchesAndFindsWithinTheChosenSet)
{
    addLevelEntry(41, 4, QStringLiteral("VI"));
    addLevelEntry(42, 4, QStringLiteral("VII"));
    addStudent(1002, 12, QStringLiteral("Ravi"), kDuesYear, 42);
    addStudent(1003, 13, QStringLiteral("Rahul_x"), kDuesYear, 41);
    exec(QStringLiteral("update StudentEduDet set ClassID = 41 where StudentNo = 1001"));
    exec(QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = 1003"));
    exec(QStringLiteral("insert into StudentRelieve (StudentNo, LongLeave) values (1003, 'Y')"));
    auto search = [](const QString& text, bool longLeave, const QString& cls = QString()) {
        StudentSearchInput in;
        in.text = text;
        in.longLeave = longLeave;
        // The class is the fourth of five level names; an empty entry sets no limit at its level.
        in.levelNames = {QString(), QString(), QString(), cls, QString()};
        const BoundSql b = studentSearchSql(context(), in);
        return rows(QStringLiteral("select \"StudentNo\" || ':' || \"StudentName\" from (") + b.sql + QStringLiteral(") x"),
                    b.values);
    };
    EXPECT_SAME(search(QStringLiteral("ra"), false), QStringList{QStringLiteral("1002:RAVI")});
    EXPECT_SAME(search(QStringLiteral("ra"), true), QStringList{QStringLiteral("1003:RAHUL_X")});
    // The underscore is taken literally. As an SQL wildcard it would let "R_" match "Ra", and the
    // next search would find someone instead of nobody.
    EXPECT_SAME(search(QStringLiteral("Rahul_"), true), QStringList{QStringLiteral("1003:RAHUL_X")});
    EXPECT_SAME(search(QStringLiteral("R_"), true), QStringList());
    // "100" matches by student number, and "vi " finds class VI despite its case and trailing
    // space. Student 1002 also starts with 100 but sits in VII, so the class must match as a
    // whole.
    EXPECT_SAME(search(QStringLiteral("100"), false, QStringLiteral("vi ")), QStringList{QStringLiteral("1001:ASHA")});
    // An unknown class finds nobody; it is not treated as no limit.
    EXPECT_SAME(search(QString(), false, QStringLiteral("no such")), QStringList());

    const std::optional<PickedStudent> asha = findStudent(gConn(), context(), 1001, false);
    ASSERT_TRUE(asha.has_value());
    EXPECT_SAME(asha->name, QStringLiteral("ASHA"));
    EXPECT_SAME(asha->levelNames.value(3), QStringLiteral("VI"));
    EXPECT_FALSE(findStudent(gConn(), context(), 1003, false).has_value());
    EXPECT_TRUE(findStudent(gConn(), context(), 1003, true).has_value());
    // Number 0 gives an empty result, not an error.
    EXPECT_FALSE(findStudent(gConn(), context(), 0, false).has_value());
}

} // namespace
