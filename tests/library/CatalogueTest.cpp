// Titles and copies, and the borrowing rules.
#include "LibraryFixture.h"
#include "core/TypedNumber.h"
#include "library/BorrowingRules.h"
#include "library/CatalogueService.h"
#include "shell/ShellTestSupport.h"

#include <limits>

using namespace vx;
using namespace vx::test;
using library::BorrowerKind;

namespace {

// Saves and loads titles, their copies and the borrowing rules through the library services, then
// reads the tables directly to see what was kept. The fixture supplies title 1, ALGEBRA, with
// copies 1100 and 1101, and title 2, POEMS, with copy 2100; the expected ids and counts start from
// these. Refusals are compared by their text, and several tests also check that a refused save
// left no rows behind. The edit right is a global flag, so it is put back after each test.
class CatalogueTest : public LibraryFixture {
protected:
    void TearDown() override { gCanEdit = false; }

    static library::Title title(int id, const QString& name, int copies)
    {
        library::Title t;
        t.bookId = id;
        t.name = name;
        t.copies = copies;
        t.purchaseDate = QDate(2024, 6, 1);
        t.cost = Money::fromText(QStringLiteral("120"));
        // Copy numbers are the title's id followed by a count from 100, so id 5 with two copies
        // gives 5100 and 5101. Each copy has its own cost, so a test that changes the title's cost
        // must change the copies' too.
        for (const QString& no : library::copyNumbers(id, copies))
            t.copyRows << library::CatalogueCopy{no, QString(), t.cost, t.purchaseDate};
        return t;
    }

    static QStringList copies(int id)
    {
        // A copy with no stored status reads as I, the same as one marked in the library.
        return rows(QStringLiteral("select BookNo, coalesce(Status, 'I'), BookCost from BookStock where BookID = ? order by 1"),
                    {id});
    }
};

TEST_F(CatalogueTest, NewTitleNumbersItsCopiesAndReusesLookupNamesAcrossCase)
{
    EXPECT_EQ(library::nextTitleId(gConn()), 3);
    EXPECT_SAME(library::copyNumbers(7, 3), QStringList({QStringLiteral("7100"), QStringLiteral("7101"), QStringLiteral("7102")}));
    library::Title t = title(7, QStringLiteral("GEOMETRY"), 3);
    // The fixture already holds EULER and MATHS. The counts below stay at 1 only if the save
    // ignores the outer spaces and the case when it looks a name up.
    t.author = QStringLiteral(" euler ");
    t.category = QStringLiteral("Maths");
    t.language = QStringLiteral("ENGLISH");
    // The last argument tells a new title (false) from a loaded one (true); it decides whether an
    // id already in the table is refused or updated.
    library::saveTitle(gConn(), context(), t, false);
    library::Title u = title(8, QStringLiteral("TRIGONOMETRY"), 1);
    u.language = QStringLiteral("english");
    library::saveTitle(gConn(), context(), u, false);

    EXPECT_SAME(copies(7), QStringList({QStringLiteral("7100|I|120.00"), QStringLiteral("7101|I|120.00"),
                                        QStringLiteral("7102|I|120.00")}));
    EXPECT_EQ(count(QStringLiteral("AuthorMaster")), 1);
    EXPECT_EQ(count(QStringLiteral("CategoryMaster")), 1);
    EXPECT_EQ(count(QStringLiteral("LanguageMaster")), 1);
    EXPECT_EQ(count(QStringLiteral("PublicationMaster")), 0) << "an empty name makes no row";
    EXPECT_SAME(rows(QStringLiteral("select BookID, Languageid is not null, publicationid is null from BookMaster "
                                    "where BookID in (7, 8) order by 1")),
                QStringList({QStringLiteral("7|true|true"), QStringLiteral("8|true|true")}));
}

TEST_F(CatalogueTest, ATakenIdIsRefusedForANewTitleAndKeptForALoadedOne)
{
    library::Title t = title(1, QStringLiteral("ALGEBRA II"), 1);
    EXPECT_SAME(refusalOf([&] { library::saveTitle(gConn(), context(), t, false); }),
                QStringLiteral("This Book ID is already used"));
    EXPECT_SAME(one(QStringLiteral("select BookName from BookMaster where BookID = 1")), QStringLiteral("ALGEBRA"));
    library::saveTitle(gConn(), context(), t, true);
    EXPECT_SAME(one(QStringLiteral("select BookName from BookMaster where BookID = 1")), QStringLiteral("ALGEBRA II"));
    // a regenerated list names the copies again: those in the library are stored anew, 1100 is out
    issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1100"))});
    t = title(1, QStringLiteral("ALGEBRA II"), 2);
    // The new cost works as a marker: it shows which copy rows the save wrote again and which it
    // left alone.
    t.cost = Money::fromText(QStringLiteral("90"));
    for (library::CatalogueCopy& c : t.copyRows)
        c.cost = t.cost;
    library::saveTitle(gConn(), context(), t, true);
    // The lent copy keeps its status and its old cost of 120.00, while 1101 takes 90.00. Storing
    // 1100 anew would lose the mark that it is out.
    EXPECT_SAME(copies(1), QStringList({QStringLiteral("1100|O|120.00"), QStringLiteral("1101|I|90.00")}));
    EXPECT_SAME(openLoans(), QStringList{QStringLiteral("41|1|1100")});
}

TEST_F(CatalogueTest, TextsTooLongBadNumbersAndIdsAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        std::function<void(library::Title&)> change;
        const char* refusal;
    };
    // Each case spoils one field of a valid title, mostly by a single step past its limit, such as
    // 51 characters where 50 fit. The number of copies is widened to qint64 before 1 is added,
    // since the sum would overflow an int.
    const Case cases[] = {
        {"title", [](library::Title& t) { t.name = QString(51, QLatin1Char('A')); }, "Book Title can hold at most 50 characters"},
        {"remark", [](library::Title& t) { t.remarks = QString(31, QLatin1Char('R')); }, "Remarks can hold at most 30 characters"},
        {"start", [](library::Title& t) { t.startNo = QString(16, QLatin1Char('1')); }, "Start No can hold at most 15 characters"},
        {"end", [](library::Title& t) { t.endNo = QString(16, QLatin1Char('1')); }, "End No can hold at most 15 characters"},
        {"copy number", [](library::Title& t) { t.copyRows[0].bookNo = QString(11, QLatin1Char('9')); }, "Book No can hold at most 10 characters"},
        {"pages", [](library::Title& t) { t.pages = QStringLiteral("12a"); }, "Please Enter Valid Pages"},
        {"id", [](library::Title& t) { t.bookId = 0; }, "Please Select Valid Book ID"},
        // a title's cost is numeric(15,2), a copy's numeric(10,2), the count an int
        {"copy cost", [](library::Title& t) { t.copyRows[0].cost = library::kLargestCopyCost + Money::fromCents(1); },
         "Invalid Amount"},
        {"title cost", [](library::Title& t) { t.copyRows.clear(); t.cost = kLargestStoredAmount + Money::fromCents(1); },
         "Invalid Amount"},
        {"negative cost", [](library::Title& t) { t.cost = -Money::fromCents(1); }, "Invalid Amount"},
        {"copies", [](library::Title& t) { t.copies = qint64(std::numeric_limits<int>::max()) + 1; }, "Invalid Amount"},
    };
    for (const Case& c : cases) {
        // A fresh title for each case keeps one case's bad field from causing the next one's
        // refusal.
        library::Title t = title(9, QStringLiteral("ATLAS"), 1);
        c.change(t);
        EXPECT_SAME(refusalOf([&] { library::saveTitle(gConn(), context(), t, false); }), QString::fromLatin1(c.refusal)) << c.name;
    }
    // These are the fixture's own counts, so a title whose copy was refused must not leave its own
    // row behind either.
    EXPECT_EQ(count(QStringLiteral("BookMaster")), 2);
    EXPECT_EQ(count(QStringLiteral("BookStock")), 3);
    // the largest each column holds is kept
    library::Title t = title(9, QStringLiteral("ATLAS"), 1);
    // The copy's column is the narrower of the two, so its largest cost fits both.
    t.cost = t.copyRows[0].cost = library::kLargestCopyCost;
    library::saveTitle(gConn(), context(), t, false);
    EXPECT_SAME(copies(9), QStringList{QStringLiteral("9100|I|99999999.99")});
}

TEST_F(CatalogueTest, LoadingNeedsTheEditRightAndKeepsTitlesWithoutLookups)
{
    // This relies on the edit right being off when the test starts.
    EXPECT_SAME(refusalOf([] { library::loadTitle(gConn(), 2); }), QStringLiteral("Access Denied"));
    gCanEdit = true;
    issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1100"))});
    const library::Title poems = library::loadTitle(gConn(), 2);
    EXPECT_EQ(poems.bookId, 2);
    EXPECT_SAME(poems.name, QStringLiteral("POEMS"));
    // POEMS has no author, and the title must still load, with an empty text in its place.
    EXPECT_SAME(poems.author, QString());
    ASSERT_EQ(poems.copyRows.size(), 1);
    const library::Title algebra = library::loadTitle(gConn(), 1);
    EXPECT_SAME(algebra.author + QLatin1Char('|') + algebra.category, QStringLiteral("EULER|MATHS"));
    // An assertion that stops the test, because the next check reads the first element.
    ASSERT_EQ(algebra.copyRows.size(), 1) << "a copy out on loan is not listed";
    EXPECT_SAME(algebra.copyRows[0].bookNo, QStringLiteral("1101"));
}

TEST_F(CatalogueTest, TwoNewTitlesOnOneIdKeepTheFirst)
{
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            // This lock mode conflicts with the one an insert takes, so a save from here cannot
            // write to the table until the other transaction ends. By then id 5 is taken, and the
            // save has to report that and not a raw database error.
            execQuery(db, QStringLiteral("lock table BookMaster in share row exclusive mode"));
            execQuery(db, QStringLiteral("insert into BookMaster (BookID, BookName) values (5, 'THEIRS')"));
        },
        [&] {
            EXPECT_SAME(refusalOf([] { library::saveTitle(gConn(), context(), title(5, QStringLiteral("MINE"), 2), false); }),
                        QStringLiteral("This Book ID is already used"));
        });
    // An empty text means the other workstation's own work went through without an error.
    EXPECT_SAME(theirs, QString());
    EXPECT_SAME(one(QStringLiteral("select BookName from BookMaster where BookID = 5")), QStringLiteral("THEIRS"));
    EXPECT_EQ(count(QStringLiteral("BookStock"), QStringLiteral("BookID = 5")), 0);
}

TEST_F(CatalogueTest, RuleSavesReplaceTheirRowAndTheRateReachesTheReturn)
{
    EXPECT_SAME(refusalOf([] { library::saveGeneralRule(gConn(), context(), {2, 1, 30, 7, Money()}, false); }),
                QStringLiteral("Select Class Name"));
    // The values run staff books, student books, staff days, student days, fine per day. The next
    // save replaces this row, so the list below shows a single general rule.
    library::saveGeneralRule(gConn(), context(), {2, 1, 30, 7, Money()}, true);
    library::saveGeneralRule(gConn(), context(), {3, 1, 5, 7, Money::fromText(QStringLiteral("1"))}, true);
    // False means that no class of that name was found and nothing was saved; "ix" finds IX
    // whatever its case.
    EXPECT_FALSE(library::saveClassRule(gConn(), context(), {QStringLiteral("XII"), 2, 7, Money()}));
    EXPECT_TRUE(library::saveClassRule(gConn(), context(), {QStringLiteral("ix"), 2, 7, Money()}));
    EXPECT_TRUE(library::saveClassRule(gConn(), context(), {QStringLiteral("IX"), 4, 10, Money::fromText(QStringLiteral("2"))}));
    const BoundSql list = library::rulesSql();
    // The ~ stands where a rule has no value: the general rule names no class, and a class rule
    // sets no staff limits.
    EXPECT_SAME(rows(list.sql, list.values),
                QStringList({QStringLiteral("~|1|7|3|5|1.00"), QStringLiteral("IX|4|10|~|~|2.00")}));

    const qint64 lent = issue(BorrowerKind::Student, QStringLiteral("7"), {copy(1, QStringLiteral("1101"))}, QDate(2024, 7, 1));
    const library::LoanRule rule = library::ruleOf(gConn(), BorrowerKind::Student, 7, 3);
    // The class rule comes before the general one, which would allow this student 1 book.
    EXPECT_EQ(library::loanLimit(rule), 4);
    // 13 days out, less the 10 allowed and one more, leaves 2 days at 2 each.
    EXPECT_SAME(library::lateFine(rule, QDate(2024, 7, 1), QDate(2024, 7, 14)).toString(), QStringLiteral("4.00"));
    // Staff fall under the general rule: 13 days less 5 and one more leaves 7 days at 1 each.
    EXPECT_SAME(library::lateFine(library::ruleOf(gConn(), BorrowerKind::Staff, 7, 3), QDate(2024, 7, 1),
                                  QDate(2024, 7, 14))
                    .toString(),
                QStringLiteral("7.00"));
    (void)lent;
}

} // namespace
