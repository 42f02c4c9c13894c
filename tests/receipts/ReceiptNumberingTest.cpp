// Receipt numbers from the counter or from each line's receipt book, drawn inside the save.
#include "ReceiptFixture.h"

using namespace vx;
using namespace vx::test;
using namespace vx::receipts;

namespace {

// Books: 1 "School" (year 3: 40, year 2: 90), 2 "Transport" (year 3: null), 3 "Misc" (no year-3 row),
// 4 "Office" holding other-fee heads (year 3: 10).
// Placements: fee 1 in book 1, fee 2 in book 3, bus in 2, fee 101 of kind S in 1, other head 5 in 4.
class ReceiptNumberingTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        ReceiptFixture::SetUp();
        exec(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName) values (1, 'School'), (2, 'Transport'), "
                            "(3, 'Misc'), (4, 'Office')"));
        // FeesBillNo is the last number used, so book 1 gives 41 next in year 3, and a null gives
        // 1.
        exec(QStringLiteral("insert into FeesBillsNum (FeesBillsID, FeesBillNo, StudyYearid) values (1, 40, 3), (1, 90, 2), "
                            "(2, null, 3), (3, 5, 2), (4, 10, 3)"));
        // Id 101 is placed under two kinds and head 5 in two books, so a look-up by id alone, or
        // one that took the higher book, would give a wrong number.
        exec(QStringLiteral("insert into FeesBillsGroup (FeesBillsID, Feesid, FeesType) values (1, 1, 'S'), (3, 2, 'S'), "
                            "(2, 101, 'B'), (1, 101, 'S'), (4, 5, 'O'), (2, 5, 'O')"));
    }

    static ReceiptNumbering numbering(const NumberingDesign& design)
    {
        return ReceiptNumbering(gConn(), design, context());
    }

    // Runs both steps as a save does: plan picks the source for each line, then draw takes the
    // numbers inside a transaction that commits, so the tables can be read afterwards. The result
    // has one "number/book" per line in line order, with book 0 for the counter: "301/0 41/1".
    static QString drawn(const NumberingDesign& design, const QList<NumberingLine>& lines)
    {
        const ReceiptNumbering n = numbering(design);
        const NumberingPlan plan = n.plan(lines);
        QStringList out;
        runInTransaction(gConn(), [&] {
            for (const LineNumber& l : n.draw(plan))
                out << QStringLiteral("%1/%2").arg(l.number).arg(l.bookId);
        });
        return out.join(QLatin1Char(' '));
    }

    // Writes each row as "book:number@year", with "-" for a null. Sorting is by the whole text, so
    // book 1's two years stand in the order of their numbers, 40 before 90.
    static QString bookNumbers()
    {
        return rows(QStringLiteral("select FeesBillsID || ':' || coalesce(FeesBillNo::text, '-') || '@' || StudyYearid "
                                   "from FeesBillsNum order by 1"))
            .join(QLatin1Char(' '));
    }
};

const NumberingLine kTuition{'S', 1};
// Placed in book 3, which has a row for year 2 only, so in book mode this line has no number to
// draw for the working year.
const NumberingLine kLab{'S', 2};
const NumberingLine kBus{'B', 101};
// Placed in no book, so in book mode it falls back to the counter.
const NumberingLine kHostel{'H', 102};
// Shares its id with the bus line; the kind letter decides which book it belongs to.
const NumberingLine kSchool101{'S', 101};
const NumberingLine kOther5{'O', 5};

TEST_F(ReceiptNumberingTest, NumbersPerModeAndBook)
{
    struct Case {
        const char* name;
        NumberingDesign design;
        QList<NumberingLine> lines;
        QString numbers;     // number/book per line
        QString books;       // FeesBillsNum afterwards
        QString feesRecpno;  // counter afterwards
    };
    const QString untouched = QStringLiteral("1:40@3 1:90@2 2:-@3 3:5@2 4:10@3");
    // Tuition, bus, tuition in book mode gives 41/1, 1/2, 41/1: book 1 moves once from 40 to 41
    // for both its lines, book 2 goes from null to 1, and the counter stays at 300. With hostel
    // and tuition the counter gives 301 and is stored as 301, while book 1 gives 41.
    const Case cases[] = {
        {"counter mode: one number for every line", NumberingDesign::feeReceipts(false), {kTuition, kBus, kTuition},
         QStringLiteral("301/0 301/0 301/0"), untouched, QStringLiteral("301")},
        {"two books, a book's lines share its number", NumberingDesign::feeReceipts(true), {kTuition, kBus, kTuition},
         QStringLiteral("41/1 1/2 41/1"), QStringLiteral("1:41@3 1:90@2 2:1@3 3:5@2 4:10@3"), QStringLiteral("300")},
        {"a fee in no book draws the counter and writes it back", NumberingDesign::feeReceipts(true), {kHostel, kTuition},
         QStringLiteral("301/0 41/1"), QStringLiteral("1:41@3 1:90@2 2:-@3 3:5@2 4:10@3"), QStringLiteral("301")},
        {"school fee id 101 finds its own kind's book", NumberingDesign::feeReceipts(true), {kSchool101},
         QStringLiteral("41/1"), QStringLiteral("1:41@3 1:90@2 2:-@3 3:5@2 4:10@3"), QStringLiteral("300")},
        {"other-fee head: lowest book of kind O", NumberingDesign::otherFees(true), {kOther5, kOther5},
         QStringLiteral("1/2 1/2"), QStringLiteral("1:40@3 1:90@2 2:1@3 3:5@2 4:10@3"), QStringLiteral("300")},
        {"other fees in counter mode use their own counter", NumberingDesign::otherFees(false), {kOther5},
         QStringLiteral("701/0"), untouched, QStringLiteral("300")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The draws are committed, so the numbers are put back before each case; otherwise the
        // second case to use book 1 would start at 41.
        exec(QStringLiteral("update FeesBillsNum set FeesBillNo = case FeesBillsID when 1 then case StudyYearid when 3 "
                            "then 40 else 90 end when 2 then null when 3 then 5 else 10 end"));
        setSetting(QStringLiteral("FeesRecpno"), QStringLiteral("300"));
        setSetting(QStringLiteral("OtherRecpno"), QStringLiteral("700"));
        // Comes before the two checks below, which read what this draw left behind.
        EXPECT_SAME(drawn(c.design, c.lines), c.numbers);
        EXPECT_SAME(bookNumbers(), c.books);
        EXPECT_SAME(counter(QStringLiteral("FeesRecpno")), c.feesRecpno);
    }
}

TEST_F(ReceiptNumberingTest, BookModeRefusesWithoutTheYearsBook)
{
    struct Case {
        const char* name;
        NumberingDesign design;
        QList<NumberingLine> lines;
        QString setup;
    };
    // The deletes in setup are not undone, so each case starts from what the earlier ones left. A
    // case that needs a year-3 book has to stand before the second one.
    const Case cases[] = {
        {"line's book has no row for the year", NumberingDesign::feeReceipts(true), {kTuition, kLab}, QString()},
        {"no book at all for the year", NumberingDesign::feeReceipts(true), {kTuition},
         QStringLiteral("delete from FeesBillsNum where StudyYearid = 3")},
        {"no book of other-fee heads for the year", NumberingDesign::otherFees(true), {kOther5},
         QStringLiteral("delete from FeesBillsGroup where FeesType = 'O'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.setup.isEmpty())
            exec(c.setup);
        try {
            // The refusal already comes from planning, before a number is drawn or a transaction
            // is opened.
            numbering(c.design).plan(c.lines);
            // Records the failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "not refused";
        } catch (const DbError& e) {
            EXPECT_SAME(e.message(), QStringLiteral("Please Select Fees Bills"));
        }
    }
}

TEST_F(ReceiptNumberingTest, PreviewShowsTheNextNumber)
{
    EXPECT_EQ(numbering(NumberingDesign::feeReceipts(false)).preview(), 301);
    // The preview takes the lowest book with a row for the year, 40 + 1 from book 1, and leaves
    // the stored number as it is.
    EXPECT_EQ(numbering(NumberingDesign::feeReceipts(true)).preview(), 41);
    EXPECT_EQ(numbering(NumberingDesign::otherFees(true)).preview(), 1); // book 2 holds kind O, number null
    exec(QStringLiteral("delete from FeesBillsNum where StudyYearid = 3"));
    // With no book for the year the preview is empty, whereas plan refuses in the same state, so a
    // caller must handle the missing number.
    EXPECT_EQ(numbering(NumberingDesign::feeReceipts(true)).preview(), std::nullopt);
}

} // namespace
