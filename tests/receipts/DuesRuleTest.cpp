// Open dues per kind: part and cancelled payments, concessions, enrolment dates, single trip,
// exact cents; then the order, the year scope, the fee filter and the bonafide option set.
#include "DuesFixture.h"

#include <functional>

using namespace vx;
using namespace vx::test;
using namespace vx::receipts;

namespace {

// One row of the table below: what to write for the student, and the due lines that must come out,
// in order.
struct KindCase {
    // Becomes part of the gtest test name, so it must be unique and hold only characters that a
    // test name allows.
    const char* name;
    // Kept as a function because the table is built before any test runs, when there is no
    // database yet. The test body calls it after SetUp.
    std::function<void()> arrange;
    QStringList expected;
};

const QString kBusTable = QStringLiteral("BusFeesCollection");
const QString kBusConcession = QStringLiteral("BusFeesConcession");
const QString kHostelTable = QStringLiteral("HostelFeesCollection");
const QString kActivityTable = QStringLiteral("ActivityFeesCollection");

// The expected lines have the form kind|year|number|fee|term|entry date|last date|balance. A due
// with nothing left to pay is expected to be missing, not listed with 0.00.
const KindCase kKindCases[] = {
    {"SchoolFeeUnpaid", [] { DuesFixture::feeRow(41, 1, 1, QStringLiteral("1500.50")); },
     {QStringLiteral("SF|3|41|TUITION FEES|TERM I|10/06/2024|10/07/2024|1500.50")}},
    {"SchoolFeePartPaidCancelledIgnored",
     [] {
         // 1500.50 - 500.25 - 100.00 = 900.25. The cancelled 1000.25 would have settled the fee
         // exactly, had it counted.
         DuesFixture::feeRow(41, 1, 1, QStringLiteral("1500.50"));
         DuesFixture::feePaid(41, 1, 1, QStringLiteral("500.25"));
         DuesFixture::feePaid(41, 1, 1, QStringLiteral("1000.25"), QStringLiteral("Y"));
         DuesFixture::feePaid(41, 1, 1, QStringLiteral("100.00"), QString()); // NULL cancel counts
     },
     {QStringLiteral("SF|3|41|TUITION FEES|TERM I|10/06/2024|10/07/2024|900.25")}},
    {"SchoolFeeConcessionAndExclusion",
     [] {
         // The first fee comes to 1500 - 1000 - 500 = 0 and drops out without any payment. The
         // second keeps 1000.00 - 100.10 - 0.05 = 899.85.
         DuesFixture::feeRow(41, 1, 1, QStringLiteral("1500.00"), QStringLiteral("1000.00"), QStringLiteral("500.00"));
         DuesFixture::feeRow(42, 2, 1, QStringLiteral("1000.00"), QStringLiteral("100.10"), QStringLiteral("0.05"));
     },
     {QStringLiteral("SF|3|42|LAB FEES|TERM I|10/06/2024|10/07/2024|899.85")}},
    {"SchoolFeeOverpaidNotListed",
     [] {
         // 1000 - 1200 is below zero, and a negative balance is left out just like a zero one.
         DuesFixture::feeRow(41, 1, 1, QStringLiteral("1000.00"));
         DuesFixture::feePaid(41, 1, 1, QStringLiteral("1200.00"));
     },
     {}},
    {"CentsADoubleGetsWrong",
     [] {
         // 1.10 - 1.00 - 0.10 is a little above zero in binary floating point
         DuesFixture::feeRow(41, 1, 1, QStringLiteral("1.10"));
         DuesFixture::feePaid(41, 1, 1, QStringLiteral("1.00"));
         DuesFixture::feePaid(41, 1, 1, QStringLiteral("0.10"));
         // Ten payments of 0.10 take exactly 1.00 off an amount with thirteen digits, so both the
         // size and the cents have to survive the sum.
         DuesFixture::feeRow(42, 2, 1, QStringLiteral("99999999999.99"));
         for (int i = 0; i < 10; ++i)
             DuesFixture::feePaid(42, 2, 1, QStringLiteral("0.10"));
     },
     {QStringLiteral("SF|3|42|LAB FEES|TERM I|10/06/2024|10/07/2024|99999999998.99")}},
    {"ArrearPaidCancelledAndUndated",
     [] {
         // 81 has no dates and is shown with 1 April 2024 for both; it keeps 700 - 200 = 500. 82
         // is paid in full and drops out, while 83 stays whole because its payment is cancelled.
         DuesFixture::arrearRow(81, 1, 2, QStringLiteral("700.00"));
         DuesFixture::arrearPaid(81, QStringLiteral("200.00"));
         DuesFixture::arrearRow(82, 2, 1, QStringLiteral("300.00"), QStringLiteral("2024-05-01"),
                                QStringLiteral("2024-05-31"));
         DuesFixture::arrearPaid(82, QStringLiteral("300.00"));
         DuesFixture::arrearRow(83, 2, 2, QStringLiteral("300.00"), QStringLiteral("2024-05-02"),
                                QStringLiteral("2024-05-30"));
         DuesFixture::arrearPaid(83, QStringLiteral("300.00"), QStringLiteral("Y"));
     },
     {QStringLiteral("FA|3|81|TUITION FEES|TERM II|01/04/2024|01/04/2024|500.00"),
      QStringLiteral("FA|3|83|LAB FEES|TERM II|02/05/2024|30/05/2024|300.00")}},
    {"BusJoinDateDueCancelDateNot",
     [] { DuesFixture::busJoin(QStringLiteral("2024-06-01"), QStringLiteral("2024-07-01")); },
     {QStringLiteral("BF|3|501|BUS FEES|JUNE BUS|01/06/2024|15/06/2024|800.00")}},
    {"BusJoinedAfterPeriod", [] { DuesFixture::busJoin(QStringLiteral("2024-06-02")); },
     {QStringLiteral("BF|3|502|BUS FEES|JULY BUS|01/07/2024|15/07/2024|100.01")}},
    {"BusSingleTripConcessionAndPayments",
     [] {
         // The fee is halved before anything is taken off: 800 / 2 - 100.00 concession - 0.10 paid
         // = 299.90. The cancelled concession and the cancelled payment of 300.00 change nothing.
         DuesFixture::busJoin(QStringLiteral("2024-05-01"), QVariant(), QStringLiteral("Y"));
         DuesFixture::periodPaid(kBusConcession, 501, QStringLiteral("100.00"));
         DuesFixture::periodPaid(kBusConcession, 501, QStringLiteral("300.00"), QStringLiteral("Y"));
         DuesFixture::periodPaid(kBusTable, 501, QStringLiteral("0.10"));
         DuesFixture::periodPaid(kBusTable, 501, QStringLiteral("300.00"), QStringLiteral("Y"));
     },
     // half of 100.01 is 50.01 to the cent
     {QStringLiteral("BF|3|501|BUS FEES|JUNE BUS|01/06/2024|15/06/2024|299.90"),
      QStringLiteral("BF|3|502|BUS FEES|JULY BUS|01/07/2024|15/07/2024|50.01")}},
    {"BusSingleTripHalfPaidInFull",
     [] {
         // The halves are 400.00 and 50.01, so these payments settle both periods to the cent.
         DuesFixture::busJoin(QStringLiteral("2024-05-01"), QVariant(), QStringLiteral("Y"));
         DuesFixture::periodPaid(kBusTable, 501, QStringLiteral("400.00"));
         DuesFixture::periodPaid(kBusTable, 502, QStringLiteral("50.01"));
     },
     {}},
    {"HostelStayAndPayment",
     [] {
         // Joining on the day the June period is entered already makes it due. 601 keeps 3000 -
         // 1000 = 2000, and the cancelled payment leaves 602 whole.
         DuesFixture::hostelStay(QStringLiteral("2024-06-01"));
         DuesFixture::periodPaid(kHostelTable, 601, QStringLiteral("1000.00"));
         DuesFixture::periodPaid(kHostelTable, 602, QStringLiteral("3000.00"), QStringLiteral("Y"));
     },
     {QStringLiteral("HF|3|601|HOSTEL FEES|JUNE ROOM|01/06/2024|20/06/2024|2000.00"),
      QStringLiteral("HF|3|602|HOSTEL FEES|JULY ROOM|01/07/2024|20/07/2024|3000.00")}},
    {"HostelLeftOnPeriodEntry",
     [] { DuesFixture::hostelStay(QStringLiteral("2024-05-01"), QStringLiteral("2024-07-01")); },
     {QStringLiteral("HF|3|601|HOSTEL FEES|JUNE ROOM|01/06/2024|20/06/2024|3000.00")}},
    {"ActivityNamedByItsActivity",
     [] {
         // Joined on the entry day of the June period, so both periods fall due. June is paid and
         // drops out; the July payment is cancelled and leaves its 250.00 open.
         DuesFixture::activityJoin(QStringLiteral("2024-06-01"));
         DuesFixture::periodPaid(kActivityTable, 701, QStringLiteral("250.00"));
         DuesFixture::periodPaid(kActivityTable, 702, QStringLiteral("250.00"), QStringLiteral("Y"));
     },
     {QStringLiteral("AF|3|702|CHESS CLUB|JULY CHESS|01/07/2024|10/07/2024|250.00")}},
    {"ActivityJoinedLate", [] { DuesFixture::activityJoin(QStringLiteral("2024-07-02")); }, {}},
    {"OtherStudentsRowsIgnored",
     [] {
         // The rows belong to student 1002 and to hostel student '10010'. The latter begins with
         // the digits of 1001, so a hostel match on part of the text would be caught.
         DuesFixture::feeRow(51, 1, 1, QStringLiteral("100.00"), QVariant(), QVariant(), kDuesYear, 1002);
         exec(QStringLiteral("insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, Studyyearid) "
                             "values (1, 1, 1002, '2024-04-01', 3)"));
         exec(QStringLiteral("insert into HostelComers (Roomid, StudentNo, DOJ, Studyyearid) "
                             "values (7, '10010', '2024-04-01', 3)"));
     },
     {}},
};

// Joins the fixture's database with the case parameter, so each row of the table runs as a test of
// its own on a newly filled school.
class DuesKindTest : public DuesFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(DuesKindTest, OpenDues)
{
    // The rows must be written before receiptDues() reads them; SetUp has added only the masters
    // and periods.
    GetParam().arrange();
    EXPECT_SAME(receiptDues(), GetParam().expected);
}

// Uses the case's name instead of a running number, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Kinds, DuesKindTest, ::testing::ValuesIn(kKindCases),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

class DuesRuleTest : public DuesFixture {};

TEST_F(DuesRuleTest, SameEntryDateSortsByKindTermDisplayOrder)
{
    // Leaving on 30 June keeps the July periods out, so each of these three kinds gives one due,
    // all entered on 1 June.
    busJoin(QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30"));
    hostelStay(QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30"));
    activityJoin(QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30"));
    // The school fees are written in the reverse of the expected order, so a result that merely
    // follows the inserts fails.
    feeRow(43, 1, 2, QStringLiteral("10.00"), QVariant(), QVariant(), kDuesYear, kDuesStudent,
           QStringLiteral("2024-06-01"));
    feeRow(42, 1, 1, QStringLiteral("20.00"), QVariant(), QVariant(), kDuesYear, kDuesStudent,
           QStringLiteral("2024-06-01"));
    feeRow(41, 2, 1, QStringLiteral("30.00"), QVariant(), QVariant(), kDuesYear, kDuesStudent,
           QStringLiteral("2024-06-01"));
    // Written after the school fees but expected before those of the same date, because arrears
    // come first among the kinds.
    arrearRow(81, 1, 1, QStringLiteral("40.00"), QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30"));
    // Entered a month earlier, so it leads the list even ahead of the arrear: the date is compared
    // before the kind.
    feeRow(44, 1, 1, QStringLiteral("50.00"), QVariant(), QVariant(), kDuesYear, kDuesStudent,
           QStringLiteral("2024-05-01"));

    // Within one date the order is arrear, school fee, bus, hostel, activity. Among the school
    // fees the term comes first and then the display order, which puts lab (1) ahead of tuition
    // (2) in term I, and term II last.
    EXPECT_SAME(receiptDues(), (QStringList{
        QStringLiteral("SF|3|44|TUITION FEES|TERM I|01/05/2024|10/07/2024|50.00"),
        QStringLiteral("FA|3|81|TUITION FEES|TERM I|01/06/2024|30/06/2024|40.00"),
        QStringLiteral("SF|3|41|LAB FEES|TERM I|01/06/2024|10/07/2024|30.00"),
        QStringLiteral("SF|3|42|TUITION FEES|TERM I|01/06/2024|10/07/2024|20.00"),
        QStringLiteral("SF|3|43|TUITION FEES|TERM II|01/06/2024|10/07/2024|10.00"),
        QStringLiteral("BF|3|501|BUS FEES|JUNE BUS|01/06/2024|15/06/2024|800.00"),
        QStringLiteral("HF|3|601|HOSTEL FEES|JUNE ROOM|01/06/2024|20/06/2024|3000.00"),
        QStringLiteral("AF|3|701|CHESS CLUB|JUNE CHESS|01/06/2024|10/06/2024|250.00"),
    }));
}

TEST_F(DuesRuleTest, YearScope)
{
    // The first rows all belong to year 2. This fee keeps 900 - 100 = 800 and is dated in 2023, so
    // it should sort ahead of the year 3 fee.
    feeRow(31, 1, 1, QStringLiteral("900.00"), QVariant(), QVariant(), 2, kDuesStudent, QStringLiteral("2023-06-10"),
           QStringLiteral("2023-07-10"));
    feePaid(31, 1, 1, QStringLiteral("100.00"), QStringLiteral("N"), 2);
    arrearRow(71, 2, 1, QStringLiteral("60.00"), QVariant(), QVariant(), 2);
    // SetUp adds periods for year 3 only, so the earlier year needs one of its own before the bus
    // enrolment can give a due.
    exec(QStringLiteral("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, EntryDate, LastDate, "
                        "FeesAmount, Studyyearid) values (1, 1, 401, 'Old bus', '2023-06-01', '2023-06-15', 700.00, 2)"));
    busJoin(QStringLiteral("2023-05-01"), QStringLiteral("2024-03-31"), QStringLiteral("N"), 2);
    feeRow(41, 1, 1, QStringLiteral("1000.00"));

    // The one year 3 row. Both the working-year receipt and the bonafide options must leave out
    // everything written for year 2.
    const QStringList working{QStringLiteral("SF|3|41|TUITION FEES|TERM I|10/06/2024|10/07/2024|1000.00")};
    EXPECT_SAME(receiptDues(YearScope::WorkingYear), working);
    EXPECT_SAME(dues(DuesOptions::bonafide({})), working);
    // an undated arrear of an earlier year is dated with the working year's first day
    EXPECT_SAME(receiptDues(YearScope::AllYears), (QStringList{
        QStringLiteral("BF|2|401|BUS FEES|OLD BUS|01/06/2023|15/06/2023|700.00"),
        QStringLiteral("SF|2|31|TUITION FEES|TERM I|10/06/2023|10/07/2023|800.00"),
        QStringLiteral("FA|2|71|LAB FEES|TERM I|01/04/2024|01/04/2024|60.00"),
        QStringLiteral("SF|3|41|TUITION FEES|TERM I|10/06/2024|10/07/2024|1000.00"),
    }));
}

TEST_F(DuesRuleTest, FeeFilterAndKinds)
{
    feeRow(41, 1, 1, QStringLiteral("1000.00"));
    feeRow(42, 2, 1, QStringLiteral("500.00"));
    // Leaves 500 - 100 = 400 open on the lab fee, the balance in sf42 below.
    feePaid(42, 2, 1, QStringLiteral("100.00"));
    arrearRow(81, 2, 1, QStringLiteral("70.00"));
    busJoin(QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30"));
    hostelStay(QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30"));
    activityJoin(QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30"));
    // The expected lines are named once and put together per case, in the order the rule returns
    // them. The lab fee precedes the tuition fee because both have the same date and term.
    const QString sf41 = QStringLiteral("SF|3|41|TUITION FEES|TERM I|10/06/2024|10/07/2024|1000.00");
    const QString sf42 = QStringLiteral("SF|3|42|LAB FEES|TERM I|10/06/2024|10/07/2024|400.00");
    const QString bus = QStringLiteral("BF|3|501|BUS FEES|JUNE BUS|01/06/2024|15/06/2024|800.00");
    const QString hostel = QStringLiteral("HF|3|601|HOSTEL FEES|JUNE ROOM|01/06/2024|20/06/2024|3000.00");
    const QString activity = QStringLiteral("AF|3|701|CHESS CLUB|JUNE CHESS|01/06/2024|10/06/2024|250.00");

    struct FilterCase {
        const char* name;
        DuesOptions options;
        QStringList expected;
    };
    // The id list restricts arrears as well as school fees, since both carry a fee head: the lab
    // arrear disappears together with the lab fee. Bus, hostel and activity have switches of their
    // own and are still listed.
    BookFeeFilter tuitionOnly{.schoolFeeIds = {1}};
    // No ids are given here, and an empty list lets all fee heads through, so only the three
    // period kinds go.
    BookFeeFilter noPeriods{.bus = false, .hostel = false, .activity = false};
    // Combines both ways of filtering. Tuition passes by its id and bus by its switch, while the
    // lab fee and the lab arrear fail on the id.
    BookFeeFilter busOnly{.schoolFeeIds = {1}, .hostel = false, .activity = false};
    const FilterCase cases[] = {
        {"no filter", DuesOptions::receipt(YearScope::WorkingYear, {}),
         {QStringLiteral("FA|3|81|LAB FEES|TERM I|01/04/2024|01/04/2024|70.00"), bus, hostel, activity, sf42, sf41}},
        {"tuition only", DuesOptions::receipt(YearScope::WorkingYear, tuitionOnly), {bus, hostel, activity, sf41}},
        {"no period kinds", DuesOptions::receipt(YearScope::WorkingYear, noPeriods),
         {QStringLiteral("FA|3|81|LAB FEES|TERM I|01/04/2024|01/04/2024|70.00"), sf42, sf41}},
        {"bus allowed", DuesOptions::bonafide(busOnly), {bus, sf41}},
        {"school fees only", DuesOptions::schoolFeesOnly(YearScope::AllYears, {}), {sf42, sf41}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_SAME(dues(c.options), c.expected);
    }
}

TEST(SessionFeeFilter, ReadsTheBillBookListAndRefusesJunk)
{
    // Blanks around the numbers and a comma at the end are accepted.
    gFeesIdList = QStringLiteral(" 3, 7,");
    EXPECT_EQ(school::sessionBookFeeFilter().schoolFeeIds, (QList<qint64>{3, 7}));
    // a damaged list is refused, never read as fee 0
    for (const char* list : {"3,x", "3,,7", "-2"}) {
        // A letter, an empty entry between two commas and a negative number each make the whole
        // list fail. No filter is built from the entries that could be read.
        gFeesIdList = QString::fromLatin1(list);
        EXPECT_THROW(school::sessionBookFeeFilter(), DbError) << list;
    }
    // An empty list is not an error; it gives a filter without ids. Clearing the global also keeps
    // the damaged text from reaching later tests.
    gFeesIdList.clear();
    EXPECT_TRUE(school::sessionBookFeeFilter().schoolFeeIds.isEmpty());
}

TEST_F(DuesRuleTest, BonafideDatesArrearsWithTheYearsFirstDay)
{
    // The arrear has dates of its own, which the receipt options show. The bonafide options
    // replace both with 1 April 2024 and leave the balance alone.
    arrearRow(82, 2, 1, QStringLiteral("300.00"), QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
    EXPECT_SAME(receiptDues(), (QStringList{QStringLiteral("FA|3|82|LAB FEES|TERM I|01/05/2024|31/05/2024|300.00")}));
    EXPECT_SAME(dues(DuesOptions::bonafide({})),
                (QStringList{QStringLiteral("FA|3|82|LAB FEES|TERM I|01/04/2024|01/04/2024|300.00")}));
}

TEST_F(DuesRuleTest, TypedRowCarriesIdsAndExactBalance)
{
    feeRow(41, 2, 1, QStringLiteral("1234.56"));
    // Calls the rule directly, because the text lines used elsewhere leave out the fee and term
    // ids checked here.
    const QList<OpenDue> dues = rule().openDues(kDuesStudent, DuesOptions::receipt(YearScope::WorkingYear, {}));
    // An ASSERT, so that an empty result ends the test before dues[0] is read.
    ASSERT_EQ(dues.size(), 1);
    EXPECT_EQ(dues[0].kind, ReceiptKind::SchoolFee);
    EXPECT_EQ(dues[0].feesId, 2);
    EXPECT_EQ(dues[0].feesTermId, 1);
    EXPECT_EQ(dues[0].balance, Money::fromCents(123456));
}

// The kinds with dues are those whose line code leads back to them, and only those are asked for.
TEST(DueKindCodes, RoundTrip)
{
    // These five kinds must survive the way from kind to line code and back.
    for (ReceiptKind k : {ReceiptKind::Arrear, ReceiptKind::SchoolFee, ReceiptKind::Bus, ReceiptKind::Hostel, ReceiptKind::Activity}) {
        // The code is looked up in lower case, so the search must not depend on case. The ASSERT
        // guards the next line, which dereferences the result.
        ASSERT_NE(school::receiptSourceByLineCode(school::lineCode(k).toLower()), nullptr);
        EXPECT_EQ(school::receiptSourceByLineCode(school::lineCode(k).toLower())->kind, k);
        EXPECT_TRUE(hasDues(k));
    }
    EXPECT_FALSE(hasDues(ReceiptKind::OtherFee));
    // Asking only for a kind that has no dues does not switch it on: only() leaves it out.
    EXPECT_FALSE(DuesOptions::only({ReceiptKind::OtherFee}, YearScope::AllYears, {}).wants(ReceiptKind::OtherFee));
}

} // namespace
