// Library procedures; stock and material procedures.
#include "ProcTestSupport.h"

using namespace vx;
using namespace vx::test;

namespace {
// Runs the book, other-head, item-link and material procedures against a database and compares the
// tables they leave with expected rows. Rows are read back as text, with columns joined by "|" and
// a null shown as "~", so an expected string pins down nulls as well as values. Small builders
// supply the arguments that stay the same, and the tests repeat a call with the same key to see
// whether a row is added, kept or replaced. Within a test the order of calls matters, because
// later counts and ids include what earlier calls stored.
class ProcLibraryStockTest : public ::testing::Test {
protected:
    // GoogleTest constructs the fixture anew for each test, so expected ids such as 1 and 2 depend
    // on no other test having run. The tests do not name this member; it has to live as long as
    // the test body.
    TestDatabase tdb;
    // Leaves to the caller just the values the title test varies. The category is fixed as empty,
    // so no call should create one. Pages is a QVariant holding text by default, which lets a test
    // pass an empty string or "12a" as well as a number.
    Args book(int id, const QString& author, const QString& edition, const QVariant& pages = QStringLiteral("320"))
    {
        return argsFor(QStringLiteral("sp_InsertBookMaster"),
                       {{QStringLiteral("@Bookid"), id}, {QStringLiteral("@ISBN"), QStringLiteral("978-0-00")},
                        {QStringLiteral("@BookName"), QStringLiteral("WINGS OF FIRE")}, {QStringLiteral("@AuthorName"), author},
                        {QStringLiteral("@EditionName"), edition}, {QStringLiteral("@LanguageName"), QStringLiteral("ENGLISH")},
                        {QStringLiteral("@CategoryName"), QStringLiteral("")}, {QStringLiteral("@Pages"), pages},
                        {QStringLiteral("@NoofCopies"), 2}, {QStringLiteral("@StartNo"), QStringLiteral("B1")},
                        {QStringLiteral("@EndNo"), QStringLiteral("B2")}, {QStringLiteral("@BookType"), QStringLiteral("I")},
                        {QStringLiteral("@BookCost"), QStringLiteral("295.50")}});
    }
    // Returns the number of rows in the table after the call, not the id of the new head. Three
    // accepted calls on an empty table therefore give 1, 2 and 3.
    int other(const QString& name)
    {
        call(QStringLiteral("sp_InsertOtherMaster"), {{QStringLiteral("@OtherName"), name}, {QStringLiteral("@OtherType"), QStringLiteral("A")},
                                                      {QStringLiteral("@userid"), 7}});
        return count(QStringLiteral("OtherMaster"));
    }
};
} // namespace

TEST_F(ProcLibraryStockTest, TitleAddsOnlyTheLookupNamesThatAreNew)
{
    // Stored in capitals while the next two calls spell the name "kalam" and "Kalam". A lookup
    // that respected case would leave three authors instead of one.
    exec(QStringLiteral("insert into AuthorMaster (AuthorName) values ('KALAM')"));
    call(QStringLiteral("sp_InsertBookMaster"), book(1, QStringLiteral("kalam"), QStringLiteral("   ")));
    // Saves the same book id again, this time with an empty edition where the first call had three
    // blanks. Both forms must count as no edition.
    call(QStringLiteral("sp_InsertBookMaster"), book(1, QStringLiteral("Kalam"), QStringLiteral("")));
    EXPECT_SAME(count(QStringLiteral("AuthorMaster")), 1);
    // Counts cannot be negative, so a sum of 0 proves that both tables are empty.
    EXPECT_SAME(count(QStringLiteral("EditionMaster")) + count(QStringLiteral("CategoryMaster")), 0);
    // Two saves of id 1 must leave one row. The inner joins check the links too: a wrong author or
    // language id would drop the row from the result. Editionid and Categoryid are read from the
    // book itself because they must be null, and an inner join on them would hide the row.
    EXPECT_SAME(rows(QStringLiteral("select BookID, BookName, a.AuthorName, Editionid, Categoryid, l.LanguageName, Pages, NoofCopies, "
                                  "StartNo, BookType, BookCost from BookMaster b join AuthorMaster a on a.AuthorID = b.AuthorID "
                                  "join LanguageMaster l on l.LanguageID = b.Languageid")),
              QStringList{QStringLiteral("1|WINGS OF FIRE|KALAM|~|~|ENGLISH|320|2|B1|I|295.50")});

    // Here the author and edition are both new, so each gains a row, while the empty page text is
    // stored as 0.
    call(QStringLiteral("sp_InsertBookMaster"), book(2, QStringLiteral("ARUN TIWARI"), QStringLiteral("SECOND"), QStringLiteral("")));
    EXPECT_SAME(rows(QStringLiteral("select AuthorName from AuthorMaster order by AuthorID")),
              (QStringList{QStringLiteral("KALAM"), QStringLiteral("ARUN TIWARI")}));
    EXPECT_SAME(one(QStringLiteral("select e.EditionName, b.Pages from BookMaster b join EditionMaster e on e.EditionID = b.Editionid "
                                 "where BookID = 2")),
              QStringLiteral("SECOND|0"));
    // ENGLISH was passed in three accepted calls, yet it is stored once.
    EXPECT_SAME(count(QStringLiteral("LanguageMaster")), 1);
    // pages that are not a whole number fail the conversion
    EXPECT_FALSE(refusal(QStringLiteral("sp_InsertBookMaster"), book(3, QStringLiteral("X"), QStringLiteral(""), QStringLiteral("12a"))).isEmpty());
}

TEST_F(ProcLibraryStockTest, CopyIsSavedBackInTheLibraryAndCutToItsParameter)
{
    // Keeps the book and cost fixed, so the copy number alone decides whether two calls concern
    // the same copy.
    auto copy = [&](const QString& no, const QString& remarks) {
        return argsFor(QStringLiteral("sp_InsertBookStock"), {{QStringLiteral("@Bookid"), 1}, {QStringLiteral("@BookNo"), no},
                                                             {QStringLiteral("@Remarks"), remarks}, {QStringLiteral("@BookCost"), 99}});
    };
    call(QStringLiteral("sp_InsertBookStock"), copy(QStringLiteral("B1"), QStringLiteral("NEW")));
    // Moves the copy away from status 'I', so that the 'I' expected below can come only from the
    // next save and not from a value left untouched.
    exec(QStringLiteral("update BookStock set Status = 'O'"));
    // "b1" finds the row stored as "B1", and the row then carries the new spelling and remark.
    call(QStringLiteral("sp_InsertBookStock"), copy(QStringLiteral("b1"), QStringLiteral("RE-BOUND")));
    // This number has 13 characters and is stored as its first 10, "ACC-000000", without an error.
    // The remark column behaves differently: an overlong value there is refused.
    call(QStringLiteral("sp_InsertBookStock"), copy(QStringLiteral("ACC-000000123"), QStringLiteral("")));
    // The two bars in a row after "ACC-000000" mean an empty remark, as a null would read "~".
    EXPECT_SAME(rows(QStringLiteral("select BookNo, Remarks, BookCost, Status from BookStock order by 1")),
              (QStringList{QStringLiteral("ACC-000000||99.00|I"), QStringLiteral("b1|RE-BOUND|99.00|I")}));
    // the remark column holds 30 characters
    EXPECT_FALSE(refusal(QStringLiteral("sp_InsertBookStock"), copy(QStringLiteral("B2"), QString(31, QLatin1Char('r')))).isEmpty());
}

TEST_F(ProcLibraryStockTest, OtherHeadGetsItsOwnAccount)
{
    // The setting holds the last account number used, so the first head created here receives 42.
    setSetting(QStringLiteral("Accountid"), QStringLiteral("41"));
    // The first accepted head still gets account 42, which shows that this refusal used up no
    // number.
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertOtherMaster"), {{QStringLiteral("@OtherName"), QStringLiteral("")},
                                                               {QStringLiteral("@OtherType"), QStringLiteral("A")},
                                                               {QStringLiteral("@userid"), 7}}),
              QStringLiteral("Please Enter Other Name"));
    // Exactly the longest name accepted; the refusal further down uses 31 characters to test the
    // other side of the limit.
    const QString thirty(30, QLatin1Char('F'));
    EXPECT_SAME(other(thirty), 1);
    EXPECT_SAME(other(QStringLiteral("FREIGHT")), 2);
    // Repeating a name is allowed here, unlike the author and language lookups: it adds a third
    // head with its own account.
    EXPECT_SAME(other(QStringLiteral("FREIGHT")), 3);
    // Heads 1, 2 and 3 pair with accounts 42, 43 and 44, counted up from 41. The join also shows
    // that the accounts exist, in group 5 and with InTB set to Y.
    EXPECT_SAME(rows(QStringLiteral("select o.Otherid, o.Acctid, a.AcctGroupid, a.InTB, o.OtherType, o.userid from OtherMaster o "
                                  "join AccountMaster a on a.Acctid = o.Acctid order by 1")),
              (QStringList{QStringLiteral("1|42|5|Y|A|7"), QStringLiteral("2|43|5|Y|A|7"), QStringLiteral("3|44|5|Y|A|7")}));
    // a name longer than the column fails after the account; the statement leaves nothing behind
    EXPECT_FALSE(refusal(QStringLiteral("sp_InsertOtherMaster"), {{QStringLiteral("@OtherName"), QString(31, QLatin1Char('F'))},
                                                                  {QStringLiteral("@OtherType"), QStringLiteral("A")},
                                                                  {QStringLiteral("@userid"), 7}})
                     .isEmpty());
    // Still 44 and not 45, so the number taken for the failed head was given back with the rest of
    // the statement.
    EXPECT_SAME(setting(QStringLiteral("Accountid")), QStringLiteral("44"));
    // The pattern matches account ids beginning with 4, which are 42, 43 and 44. An account 45
    // left by the failed call would raise the count to 4.
    EXPECT_SAME(count(QStringLiteral("AccountMaster"), QStringLiteral("AcctGroupid = 5 and Acctid ~ '^4'")), 3);
}

TEST_F(ProcLibraryStockTest, ItemLinkIsReplacedPerClass)
{
    // The second argument is the level. Entry 41 is at level 4 and can be found as a class, while
    // 99 at level 5 cannot, although its name exists.
    addLevelEntry(41, 4, QStringLiteral("CLASS 1"));
    addLevelEntry(99, 5, QStringLiteral("SECTION CLASS"));
    addFeeHead(2, QStringLiteral("BOOK FEES"), QStringLiteral("BK"));
    // The fee name is in lower case while the head was added as "BOOK FEES", so finding fee 2
    // depends on a lookup that ignores case.
    auto link = [&](const QString& cls, int qty) {
        call(QStringLiteral("Sp_InsertStockBulkDet"), {{QStringLiteral("@ClassName"), cls}, {QStringLiteral("@itemid"), 5},
                                                       {QStringLiteral("@Feesname"), QStringLiteral("book fees")}, {QStringLiteral("@Qty"), qty}});
    };
    // The same class and item are linked twice, with quantities 2 and 3, and one row with 3
    // remains.
    link(QStringLiteral("class 1"), 2);
    link(QStringLiteral("CLASS 1"), 3);
    link(QStringLiteral("SECTION CLASS"), 4); // not a level-4 entry
    // A class that is not found is stored as null. Null equals nothing in SQL, so this link does
    // not replace the previous one, and both quantities 4 and 5 stay.
    link(QStringLiteral("SECTION CLASS"), 5);
    EXPECT_SAME(rows(QStringLiteral("select Classid, Itemid, Feesid, Qty from StockBulkDet order by StockbulkId")),
              (QStringList{QStringLiteral("41|5|2|3"), QStringLiteral("~|5|2|4"), QStringLiteral("~|5|2|5")}));
}

TEST_F(ProcLibraryStockTest, MaterialRegister)
{
    // The seeded ids 4, 2 and 3 differ from one another, so an id written to the wrong column
    // would show in the expected rows.
    exec(QStringLiteral("insert into MatMaster (MatMasterid, MatMasterName, Userid) values (4, 'PROJECTOR', 1)"));
    exec(QStringLiteral("insert into MatDept (MatDeptid, MatDeptName, Userid) values (2, 'PHYSICS', 1)"));
    exec(QStringLiteral("insert into MatSupplier (MatSupplierid, MatSupplierName, Userid) values (3, 'ACME', 1)"));
    // Names are passed instead of ids, two of them in another case than the seeded rows, so the
    // procedure has to resolve them itself.
    auto kind = [&](int id, const QString& head) {
        call(QStringLiteral("sp_InsertMatDetail"), {{QStringLiteral("@MatDetailid"), id}, {QStringLiteral("@MatMasterName"), QStringLiteral("projector")},
                                                    {QStringLiteral("@MatheadName"), head}, {QStringLiteral("@MatDeptName"), QStringLiteral("Physics")},
                                                    {QStringLiteral("@MatSupplierName"), QStringLiteral("ACME")}, {QStringLiteral("@Userid"), 7}});
    };
    kind(1, QStringLiteral("ELECTRONICS"));
    // Saves kind 1 again with its head in lower case. The head must be found again, keeping id 1
    // and its first spelling, so that OPTICS becomes 2.
    kind(1, QStringLiteral("electronics"));
    kind(2, QStringLiteral("OPTICS"));
    EXPECT_SAME(rows(QStringLiteral("select MatHeadid, MatHeadName, Userid from MatHead order by 1")),
              (QStringList{QStringLiteral("1|ELECTRONICS|7"), QStringLiteral("2|OPTICS|7")}));
    EXPECT_SAME(rows(QStringLiteral("select MatDetailid, MatMasterid, MatHeadid, MatDeptid, MatSupplierid from MatDetail order by 1")),
              (QStringList{QStringLiteral("1|4|1|2|3"), QStringLiteral("2|4|2|2|3")}));
    // One seeded row in each of the three tables makes 3; a larger sum would mean a lookup had
    // added a duplicate.
    EXPECT_SAME(count(QStringLiteral("MatMaster")) + count(QStringLiteral("MatDept")) + count(QStringLiteral("MatSupplier")), 3);

    // The item number P-01 is fixed and the kind varies, which shows whether the number alone
    // identifies an item.
    auto item = [&](int kindId) {
        call(QStringLiteral("sp_insertMatDetailStock"),
             argsFor(QStringLiteral("sp_insertMatDetailStock"), {{QStringLiteral("@MatDetailid"), kindId}, {QStringLiteral("@MatNo"), QStringLiteral("P-01")},
                                                                 {QStringLiteral("@PurCost"), QStringLiteral("45000.00")},
                                                                 {QStringLiteral("@Warranty"), QStringLiteral("Y")},
                                                                 {QStringLiteral("@MatInchargeName"), QStringLiteral("RAVI")},
                                                                 {QStringLiteral("@MatLocationName"), QStringLiteral("LAB 1")},
                                                                 {QStringLiteral("@userid"), 7}}));
    };
    item(1);
    // A changed status lets the next save prove that it sets 1 again.
    exec(QStringLiteral("update MatDetailStock set Status = 0"));
    item(2);
    // One row remains and it belongs to kind 2, so the save under another kind replaced the item
    // instead of adding a second P-01.
    EXPECT_SAME(rows(QStringLiteral("select MatDetailid, MatNo, PurCost, Status, Warranty, MatInchargeid, MatLocationid from MatDetailStock")),
              QStringList{QStringLiteral("2|P-01|45000.00|1|Y|1|1")});
    // Both saves name the same person in charge and the same place, so each is created once, as
    // the ids 1 and 1 above also show.
    EXPECT_SAME(count(QStringLiteral("MatIncharge")) + count(QStringLiteral("MatLocation")), 2);

    call(QStringLiteral("sp_InsertMatDetailStockIssue"),
         argsFor(QStringLiteral("sp_InsertMatDetailStockIssue"), {{QStringLiteral("@MatDetailid"), 2}, {QStringLiteral("@MatNo"), QStringLiteral("P-01")},
                                                                  {QStringLiteral("@DemageType"), QStringLiteral("D")},
                                                                  {QStringLiteral("@IssueNo"), 1}, {QStringLiteral("@Userid"), 7}}));
    EXPECT_SAME(rows(QStringLiteral("select MatDetailid, MatNo, DemageType, IssueNo, Cancel, Userid from MatDetailStockIssue")),
              QStringList{QStringLiteral("2|P-01|D|1|~|7")});
    // Recording the issue adds a row to its own table and leaves the status of the item as it was.
    EXPECT_SAME(one(QStringLiteral("select Status from MatDetailStock")), QStringLiteral("1"));
}
