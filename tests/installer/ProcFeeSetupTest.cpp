// Fee setup procedures: plans, terms, categories, heads, fine slabs, term dates, structure, dues,
// arrears and receipt books.
#include "ProcTestSupport.h"

using namespace vx;
using namespace vx::test;

namespace {
// Runs the fee setup procedures on a small seeded database and compares what they store, or the
// message they refuse with, as text. Every test starts from a fresh fixture, so the rows added in
// SetUp() are the common starting point. Within a test the calls build on each other: an early
// call inserts, a later one with the same key has to replace, and a closing select shows what is
// left. Rows are written with | between the columns and ~ for NULL, so the expected ids depend on
// both the seeds and the order of the calls.
class ProcFeeSetupTest : public ::testing::Test {
protected:
    TestDatabase tdb;
    // These seeds fix the numbers that the tests expect: student 1001 has placement 5 in year 3
    // with class 41 and section 51, TUITION FEES is fee 1, and the terms are 1 and 2. Changing a
    // seed here means changing expected rows in several tests.
    void SetUp() override
    {
        // The last account id in use. The next account to be created has to take 42 and leave 42
        // in this setting, which the masters test reads back.
        setSetting(QStringLiteral("Accountid"), QStringLiteral("41"));
        addLevelEntry(41, 4, QStringLiteral("CLASS 1"));
        addLevelEntry(51, 5, QStringLiteral("A"));
        // The fixture has entries for levels 4 and 5 only, so the three levels above them are
        // switched off.
        for (int level : {1, 2, 3})
            setLevelActive(level, QStringLiteral("N"));
        addFeeHead(1, QStringLiteral("TUITION FEES"), QStringLiteral("T01"));
        addTerm(1, QStringLiteral("TERM I"));
        addTerm(2, QStringLiteral("TERM II"));
        addStudent(1001, 5, QStringLiteral("Meena"), 3, 41, 51);
    }
};
} // namespace

// All five procedures follow one pattern, so a table drives them. A new id is the highest existing
// one plus one: plan 4 leads to 5, concession 2 to 3, other fee 6 to 7, and from the fixture term
// 2 leads to 3 and fee head 1 to 2.
TEST_F(ProcFeeSetupTest, MastersTakeTheNextIdAndRefuseAnEmptyName)
{
    // Plan 4 has a second use: the term case passes the plan name as 'old' and expects FeesPlanid
    // 4, so the name must be found without regard to case.
    exec(QStringLiteral("insert into FeesPlan (FeesPlanId, FeesPlanName) values (4, 'OLD')"));
    exec(QStringLiteral("insert into concessMaster (concessid, concessName) values (2, 'OLD')"));
    exec(QStringLiteral("insert into OtherFeesMaster (OtherFeesID, OtherFeesName) values (6, 'OLD')"));
    // One procedure and its proof. The check selects look for 'new one' although NEW ONE is
    // stored, so they also depend on the name columns comparing without case.
    const struct Case {
        QString proc, nameParam, message, check;
        // Arguments other than the name. The loop adds the name behind them, so it must not be
        // listed here as well.
        Args extra;
        QString expected;
    } cases[] = {
        {QStringLiteral("SP_InsertFeesPlan"), QStringLiteral("FeesPlanName"), QStringLiteral("Please Enter Fees Plan Name"),
         QStringLiteral("select FeesPlanId, FeesPlanName from FeesPlan where FeesPlanName = 'new one'"), {},
         QStringLiteral("5|NEW ONE")},
        {QStringLiteral("SP_InsertFeesTermMaster"), QStringLiteral("FeesTermName"), QStringLiteral("Please Enter Fees Term Name"),
         QStringLiteral("select FeesTermID, FeesPlanid, Active, Userid from FeesTermMaster where FeesTermName = 'new one'"),
         {{QStringLiteral("@FeesPlanName"), QStringLiteral("old")}, {QStringLiteral("@Active"), QStringLiteral("Y")},
          {QStringLiteral("@Userid"), 7}},
         QStringLiteral("3|4|Y|7")},
        {QStringLiteral("SP_InsertConcessMaster"), QStringLiteral("ConcessName"), QStringLiteral("Please Enter Concession Name"),
         QStringLiteral("select concessid, userid, LastUpdated is not null from concessMaster where concessName = 'new one'"),
         {{QStringLiteral("@Userid"), 7}}, QStringLiteral("3|7|true")},
        {QStringLiteral("sp_InsertFeesMaster"), QStringLiteral("FeesName"), QStringLiteral("Please Enter Fees Name"),
         QStringLiteral("select FeesID, Acctid, ShortName, DefAmount, DispOrder, Active from FeesMaster where FeesName = 'new one'"),
         {{QStringLiteral("@ShortName"), QStringLiteral("NO")}, {QStringLiteral("@DefAmount"), QStringLiteral("1500.50")},
          {QStringLiteral("@Acctid"), QStringLiteral("T02")}, {QStringLiteral("@Disporder"), 3},
          {QStringLiteral("@Active"), QStringLiteral("Y")}},
         QStringLiteral("2|T02|NO|1500.5|3|Y")},
        {QStringLiteral("sp_InsertOtherFeesMaster"), QStringLiteral("OtherFeesName"), QStringLiteral("Please Enter OtherFees Name"),
         QStringLiteral("select o.OtherFeesID, o.Acctid, a.AcctName, a.AcctGroupid, a.InTB from OtherFeesMaster o "
                        "join AccountMaster a on a.Acctid = o.Acctid where o.OtherFeesName = 'new one'"),
         {{QStringLiteral("@InTB"), QStringLiteral("Y")}, {QStringLiteral("@userid"), 7}},
         QStringLiteral("7|42|NEW ONE|5|Y")},
    };
    // Each case is first refused and then accepted with the same arguments. Because the expected
    // id is the very next one, a refused call that had stored a row would show up as an id that is
    // one too high.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proc.toStdString());
        Args args = c.extra;
        // Two spaces, not an empty string: a name made of blanks has to count as missing too. The
        // name is appended last because the accepted call below changes it through args.last().
        args.append({c.nameParam, QStringLiteral("  ")});
        EXPECT_SAME(refusal(c.proc, argsFor(c.proc, args)), c.message);
        args.last().value = QStringLiteral("NEW ONE");
        call(c.proc, argsFor(c.proc, args));
        EXPECT_SAME(one(c.check), c.expected);
    }
    // Only one new account came out of the five cases, so the setting moved from 41 to 42. It
    // belongs to the other fee, whose check expects Acctid 42, while the fee head case brings its
    // own account T02.
    EXPECT_SAME(setting(QStringLiteral("Accountid")), QStringLiteral("42"));
}

// A slab is stored per fee and day range, with either a percentage or an amount. The two accepted
// calls name the same fee in different case for days 1 to 10, so one row must remain.
TEST_F(ProcFeeSetupTest, FineSlabIsReplacedOrRefused)
{
    // The day range stays 1 to 10 in every call; only the fee name and the two fine values vary.
    auto slab = [&](const QString& fees, const QVariant& per, const QVariant& amt) {
        return argsFor(QStringLiteral("sp_insertFeesFineMaster"),
                       {{QStringLiteral("@FeesName"), fees}, {QStringLiteral("@FromDay"), 1}, {QStringLiteral("@ToDay"), 10},
                        {QStringLiteral("@FinePer"), per}, {QStringLiteral("@FineAmt"), amt}, {QStringLiteral("@Userid"), 7}});
    };
    EXPECT_SAME(refusal(QStringLiteral("sp_insertFeesFineMaster"), slab(QStringLiteral("BUS"), 0, 10)), QStringLiteral("Invalid FeesName"));
    // A percentage of 0 together with an empty amount means that no fine was given. The same 0 is
    // accepted below once the amount is 10.
    EXPECT_SAME(refusal(QStringLiteral("sp_insertFeesFineMaster"), slab(QStringLiteral("Tuition Fees"), 0, QStringLiteral(""))),
              QStringLiteral("Please Enter Fine Per or Fine Amount"));
    call(QStringLiteral("sp_insertFeesFineMaster"), slab(QStringLiteral("Tuition Fees"), 0, 10));
    // Replaces both values and not just the one that is filled: the row changes from 0 and 10 to
    // 2.50 and 0.00.
    call(QStringLiteral("sp_insertFeesFineMaster"), slab(QStringLiteral("TUITION FEES"), QStringLiteral("2.5"), 0));
    EXPECT_SAME(rows(QStringLiteral("select FeesID, FromDay, ToDay, FinePer, FineAmt from FeesFineMaster")),
              QStringList{QStringLiteral("1|1|10|2.50|0.00")});
}

// A term has one pair of dates per study year. The refused call stands between the two accepted
// ones, so the closing select also shows that it stored nothing.
TEST_F(ProcFeeSetupTest, TermDatesAreReplacedPerYear)
{
    auto dates = [&](const QString& term, const QDate& last) {
        return argsFor(QStringLiteral("sp_InsertFeesTermSetting"),
                       {{QStringLiteral("@FeesTermName"), term}, {QStringLiteral("@EntryDate"), QDate(2024, 4, 1)},
                        {QStringLiteral("@LastDate"), last}, {QStringLiteral("@Studyyearid"), 3}, {QStringLiteral("@userid"), 7}});
    };
    call(QStringLiteral("sp_InsertFeesTermSetting"), dates(QStringLiteral("term ii"), QDate(2024, 5, 31)));
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertFeesTermSetting"), dates(QStringLiteral("TERM IX"), QDate(2024, 6, 30))),
              QStringLiteral("Please Select Valid Fees Term"));
    // Same term and year as the first call, now in capitals. The last date moves from 31 May to 30
    // June and no second row appears.
    call(QStringLiteral("sp_InsertFeesTermSetting"), dates(QStringLiteral("TERM II"), QDate(2024, 6, 30)));
    EXPECT_SAME(rows(QStringLiteral("select FeesTermid, to_char(LastDate, 'YYYY-MM-DD'), Studyyearid from FeesTermSetting")),
              QStringList{QStringLiteral("2|2024-06-30|3")});
}

// Fee, term, sex, class and section are among the values that tell structure rows apart. Four
// calls leave three rows, because the second call differs from the first only in the amount and in
// the case of the class name.
TEST_F(ProcFeeSetupTest, StructureRowIsReplacedByItsKeyAndKeepsTheExactAmount)
{
    // The amount is a QVariant so that a test can pass a whole number or a decimal as text.
    // 1500.75 goes in as text and has to come back with the same digits.
    auto structure = [&](const QVariant& amount, const QString& sex, const QString& cls) {
        return argsFor(QStringLiteral("SP_InsertFeesStructure"),
                       {{QStringLiteral("@Feesid"), 1}, {QStringLiteral("@FeesTermid"), 1}, {QStringLiteral("@FeesAmount"), amount},
                        {QStringLiteral("@Sex"), sex}, {QStringLiteral("@Class"), cls}, {QStringLiteral("@Section"), QStringLiteral("A")},
                        {QStringLiteral("@Concessid"), 0}, {QStringLiteral("@StudyYearid"), 3}, {QStringLiteral("@Userid"), 7}});
    };
    call(QStringLiteral("SP_InsertFeesStructure"), structure(1000, QStringLiteral(""), QStringLiteral("CLASS 1")));
    // Kept to find out later whether replacing a row also gives it a new id.
    const QString firstId = one(QStringLiteral("select FeesStructureid from FeesStructure"));
    call(QStringLiteral("SP_InsertFeesStructure"), structure(QStringLiteral("1500.75"), QStringLiteral(""), QStringLiteral("class 1")));
    // The same key as the row before except for the sex, so this one is added beside it.
    call(QStringLiteral("SP_InsertFeesStructure"), structure(900, QStringLiteral("F"), QStringLiteral("CLASS 1")));
    // a name that is not an entry becomes a NULL level, nothing is refused
    call(QStringLiteral("SP_InsertFeesStructure"), structure(800, QStringLiteral(""), QStringLiteral("CLASS 9")));
    // The coalesce and the added dot make an empty Sex readable: '' gives '.', NULL would give
    // '-.', and F gives 'F.'. The result shows that an omitted sex is stored as an empty string.
    // Ordering by id puts the replaced row first, since it was written before the other two.
    EXPECT_SAME(rows(QStringLiteral("select FeesAmount, coalesce(Sex, '-') || '.', Yearid, ClassID, SectionID from FeesStructure "
                                  "order by FeesStructureid")),
              (QStringList{QStringLiteral("1500.75|.|~|41|51"), QStringLiteral("900.00|F.|~|41|51"),
                           QStringLiteral("800.00|.|~|~|51")}));
    // A replaced structure row is deleted and inserted again, not updated in place. If it had kept
    // its id, the minimum would still equal firstId. Nothing should therefore hold on to a
    // FeesStructureid across a replacement.
    EXPECT_NE(one(QStringLiteral("select min(FeesStructureid) from FeesStructure")), firstId);
}

// A student's due is keyed by student, fee, term and year. The test walks through the three
// refusals first, then the insert, then the rewrite that must carry over a concession granted in
// between.
TEST_F(ProcFeeSetupTest, DueIsReplacedKeepingItsConcession)
{
    auto due = [&](const QString& fees, const QString& term, qint64 student, const QVariant& amount) {
        return argsFor(QStringLiteral("sp_InsertStudentFeesDetail"),
                       {{QStringLiteral("@StudentNo"), student}, {QStringLiteral("@FeesRefno"), 70},
                        {QStringLiteral("@FeesName"), fees}, {QStringLiteral("@FeesTermname"), term},
                        {QStringLiteral("@FeesAmount"), amount}, {QStringLiteral("@StudyYearid"), 3}, {QStringLiteral("@Userid"), 7}});
    };
    const QString fees = QStringLiteral("tuition fees"), term = QStringLiteral("TERM I");
    // Each of the three refused calls has exactly one wrong value, so the message shows which
    // lookup failed.
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertStudentFeesDetail"), due(fees, term, 1999, 100)),
              QStringLiteral("Please Select Valid Student No"));
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertStudentFeesDetail"), due(QStringLiteral("LAB"), term, 1001, 100)),
              QStringLiteral("Please Select Valid Fees"));
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertStudentFeesDetail"), due(fees, QStringLiteral("TERM IX"), 1001, 100)),
              QStringLiteral("Please Select Valid Fees Term"));

    call(QStringLiteral("sp_InsertStudentFeesDetail"), due(fees, term, 1001, 2000));
    // StRefNo 5 is not passed in; the procedure finds it from the student's placement. A new due
    // has NULL in both ConAmount and ExcAmount, but Cancel is an empty string, which is why the
    // expected text ends with a bare separator.
    EXPECT_SAME(one(QStringLiteral("select StRefNo, FeesID, FeesTermID, FeesAmount, ConAmount, ExcAmount, Cancel from StudentFeesDetail")),
              QStringLiteral("5|1|1|2000.00|~|~|"));
    // Stands in for a concession given after the due was created. Without it the rewrite would
    // have nothing to keep and the test could not tell keeping from clearing.
    exec(QStringLiteral("update StudentFeesDetail set ConAmount = 100"));
    call(QStringLiteral("sp_InsertStudentFeesDetail"), due(fees, term, 1001, QStringLiteral("2500.25")));
    // The new amount is taken, the concession of 100.00 stays, and the ExcAmount that was NULL
    // after the insert is now 0.00.
    EXPECT_SAME(rows(QStringLiteral("select FeesAmount, ConAmount, ExcAmount from StudentFeesDetail")),
              QStringList{QStringLiteral("2500.25|100.00|0.00")});
}

// The due of the call's student, fee, term and year is the one rewritten, whatever placement is
// the student's newest and whichever number the caller passes: it keeps its own number.
TEST_F(ProcFeeSetupTest, DueOfTheYearIsRewrittenWhateverPlacementIsNewest)
{
    // A second placement for the same student, number 9 in year 4. It is now the newest, yet dues
    // for year 3 still have to carry StRefNo 5.
    exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid) values (9, 1001, 'Meena', 4)"));
    // Varies just the number, the year and the amount, since student, fee and term stay the same
    // throughout the test.
    auto due = [&](int refno, int year, const QString& amount) {
        call(QStringLiteral("sp_InsertStudentFeesDetail"),
             argsFor(QStringLiteral("sp_InsertStudentFeesDetail"),
                     {{QStringLiteral("@StudentNo"), 1001}, {QStringLiteral("@FeesRefno"), refno},
                      {QStringLiteral("@FeesName"), QStringLiteral("TUITION FEES")},
                      {QStringLiteral("@FeesTermname"), QStringLiteral("TERM I")}, {QStringLiteral("@FeesAmount"), amount},
                      {QStringLiteral("@StudyYearid"), year}, {QStringLiteral("@Userid"), 7}}));
    };
    due(70, 3, QStringLiteral("1000.00"));
    exec(QStringLiteral("update StudentFeesDetail set ConAmount = 100"));
    due(70, 3, QStringLiteral("1200.00"));
    due(71, 3, QStringLiteral("1300.00")); // a fresh number for a due that exists
    due(72, 4, QStringLiteral("900.00"));  // the next year's due is its own
    // Four calls leave two rows. Number 71 appears nowhere, as the year 3 due kept 70 while its
    // amount went from 1000 over 1200 to 1300. The concession of 100 survived both rewrites and
    // did not spread to the year 4 due, whose ConAmount is NULL.
    EXPECT_SAME(rows(QStringLiteral("select StRefNo, FeesRefno, Studyyearid, FeesAmount, ConAmount from StudentFeesDetail "
                                    "order by FeesRefno")),
                (QStringList{QStringLiteral("5|70|3|1300.00|100.00"), QStringLiteral("9|72|4|900.00|~")}));
}

// An arrear takes its dates from the term setting of the study year passed in. With Oldyear Y they
// are moved back by one year, so 2024-04-01 and 2024-05-31 become 2023-04-01 and 2023-05-31.
TEST_F(ProcFeeSetupTest, ArrearTakesLastYearsTermDatesAndIsReplaced)
{
    exec(QStringLiteral("insert into FeesTermSetting (FeesTermid, EntryDate, LastDate, Studyyearid) "
                        "values ('1', '2024-04-01', '2024-05-31', 3)"));
    // The class level is switched off as well, and the arrear is sent with an empty class. The row
    // is expected to have a NULL Classid, while section 'a' still resolves to 51.
    setLevelActive(4, QStringLiteral("N"));
    auto arrear = [&](const QVariant& amount, const QString& oldYear, const QString& term) {
        return argsFor(QStringLiteral("sp_InsertFeesArrearDetail"),
                       {{QStringLiteral("@StudentNo"), 1001}, {QStringLiteral("@FeesRefno"), 90},
                        {QStringLiteral("@FeesName"), QStringLiteral("Tuition Fees")}, {QStringLiteral("@FeesTermname"), term},
                        {QStringLiteral("@FeesAmount"), amount}, {QStringLiteral("@Class"), QStringLiteral("")},
                        {QStringLiteral("@Section"), QStringLiteral("a")}, {QStringLiteral("@Oldyear"), oldYear},
                        {QStringLiteral("@StudyYearid"), 3}, {QStringLiteral("@Userid"), 7}});
    };
    call(QStringLiteral("sp_InsertFeesArrearDetail"), arrear(700, QStringLiteral("Y"), QStringLiteral("TERM I")));
    // The second call repeats the key and number 90 with another amount, so 700 is replaced by 750
    // and not added to.
    call(QStringLiteral("sp_InsertFeesArrearDetail"), arrear(750, QStringLiteral("Y"), QStringLiteral("TERM I")));
    EXPECT_SAME(rows(QStringLiteral("select FeesRefno, FeesAmount, to_char(EntryDate, 'YYYY-MM-DD'), to_char(LastDate, 'YYYY-MM-DD'), "
                                  "Classid, Sectionid, Cancel from FeesArrearDetail")),
              QStringList{QStringLiteral("90|750.00|2023-04-01|2023-05-31|~|51|")});
    // a term without dates in the year gives no dates; the key collision on FeesRefno is the server's
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertFeesArrearDetail"), arrear(750, QStringLiteral("N"), QStringLiteral("TERM IX"))),
              QStringLiteral("Please Select Valid Fees Term"));
    exec(QStringLiteral("delete from FeesArrearDetail"));
    call(QStringLiteral("sp_InsertFeesArrearDetail"), arrear(750, QStringLiteral("N"), QStringLiteral("TERM II")));
    // TERM II exists but has no row in FeesTermSetting for year 3. That is no reason to refuse:
    // the arrear is stored with both dates NULL.
    EXPECT_SAME(one(QStringLiteral("select FeesTermID, EntryDate, LastDate from FeesArrearDetail")), QStringLiteral("2|~|~"));
}

// A fee belongs to one receipt book at a time, and putting it into another book moves it. The
// procedure also works out which kind of fee the name stands for and stores that in FeesType.
TEST_F(ProcFeeSetupTest, FeeGoesIntoOneReceiptBook)
{
    exec(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName) values (1, 'MAIN'), (2, 'TRANSPORT')"));
    // TUITION FEES is now both a fee head with id 1 and an other fee with id 9. The duplicate is
    // there to show which of the two wins.
    exec(QStringLiteral("insert into OtherFeesMaster (OtherFeesID, OtherFeesName) values (9, 'TUITION FEES'), (10, 'UNIFORM')"));
    auto book = [&](const QString& bookName, const QString& fee) {
        return Args{{QStringLiteral("@FeesBillsName"), bookName}, {QStringLiteral("@FeesName"), fee}, {QStringLiteral("@userid"), 7}};
    };
    // The expected message ends with a space, and the comparison needs it.
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertFeesBillsGroup"), book(QStringLiteral("MAIN"), QStringLiteral("LIBRARY"))),
              QStringLiteral("Please Select Valid Fees "));
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertFeesBillsGroup"), book(QStringLiteral("NONE"), QStringLiteral("BUS FEES"))),
              QStringLiteral("Please Select Valid Fees Bill"));
    // Both refusals must come before anything is written.
    EXPECT_SAME(count(QStringLiteral("FeesBillsGroup")), 0);

    call(QStringLiteral("sp_InsertFeesBillsGroup"), book(QStringLiteral("MAIN"), QStringLiteral("Bus Fees")));
    // Moves the bus fee from book 1 to book 2, so the result has a single row for it.
    call(QStringLiteral("sp_InsertFeesBillsGroup"), book(QStringLiteral("transport"), QStringLiteral("BUS FEES")));
    call(QStringLiteral("sp_InsertFeesBillsGroup"), book(QStringLiteral("MAIN"), QStringLiteral("TC FEES")));
    call(QStringLiteral("sp_InsertFeesBillsGroup"), book(QStringLiteral("MAIN"), QStringLiteral("TUITION FEES")));
    call(QStringLiteral("sp_InsertFeesBillsGroup"), book(QStringLiteral("MAIN"), QStringLiteral("uniform")));
    // TUITION FEES came out as fee 1 of type S, so the fee head is preferred to the other fee 9.
    // UNIFORM exists only as an other fee and gets type O. BUS FEES and TC FEES have no row added
    // by this test; they are stored as 101 with type B and 105 with type T.
    EXPECT_SAME(rows(QStringLiteral("select FeesBillsID, Feesid, FeesType, userid from FeesBillsGroup order by Feesid")),
              (QStringList{QStringLiteral("1|1|S|7"), QStringLiteral("1|10|O|7"), QStringLiteral("2|101|B|7"),
                           QStringLiteral("1|105|T|7")}));
}
