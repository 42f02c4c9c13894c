// Open dues per kind on the fixture school: date bounds on the as-of day, single trip, a late
// concession, arrears outside the bill-book filter, fee and term lists, the relieve list, an
// activity overpayment, the all-years form and level names within their level.
#include "FeeReportFixture.h"
#include "feereports/PendingDues.h"

#include <functional>

using namespace vx;
using vx::school::ReceiptKind;
using namespace vx::test;
using namespace vx::feereports;

namespace {

// A fixed day keeps the expected sums independent of the clock. It is also the date of the July
// bus period, which puts that period exactly on the boundary.
const QDate kAsOf(2024, 7, 1);

// A line reads kind, student, year, fee id, term id, fee name, term name, balance. The last three
// go in with one arg call, so a percent sign in a fee name is not taken for a place to fill.
QStringList pendingLines(const QList<PendingRow>& rows)
{
    QStringList out;
    for (const PendingRow& p : rows)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                   .arg(p.kind)
                   .arg(p.studentNo)
                   .arg(p.year)
                   .arg(p.feeId)
                   .arg(p.termId)
                   .arg(p.feeName, p.termName, p.balance.toString());
    // The order of the gathered rows is not checked, so the expected lists must be written in
    // sorted order.
    out.sort();
    return out;
}

// Starts with the kinds a new request has, school fees among them: a case that appends a kind
// keeps those, one that assigns replaces them. An empty function leaves the request as it is.
PendingRequest pendingRequest(std::function<void(PendingRequest&)> change = {})
{
    PendingRequest r;
    r.studyYearId = kWorkYear;
    r.asOf = kAsOf;
    if (change)
        change(r);
    return r;
}

// Student 1001 is placed before arrange runs, so a case adds only what it needs beyond her. An
// empty request function stands for the default request.
struct DueCase {
    const char* name;
    std::function<void()> arrange;
    std::function<void(PendingRequest&)> request;
    QStringList expected;
};

// The table is built at program start, before any database is open, so rows may only be inserted
// inside the lambdas, which run in the test body.
const DueCase kDueCases[] = {
    {"SchoolDueDatedOnAsOfDayNotYetDue",
     [] {
         // 30 June is before the as-of day and counts; the row dated 1 July itself does not, so
         // only 1000 is open.
         FeeReportFixture::feeRow(1001, 1, 1, 1, "1000", QDate(2024, 6, 30));
         FeeReportFixture::feeRow(1001, 2, 2, 1, "500", kAsOf);
     },
     {},
     {"SF|1001|0|1|1|Tuition|Term I|1000.00"}},
    {"PaymentOnAsOfDayCountsLaterOneNot",
     [] {
         FeeReportFixture::feeRow(1001, 1, 1, 1, "1000", QDate(2024, 6, 10));
         // Payments include the as-of day, unlike dues: 1000 - 300 = 700, and the 200 of 2 July is
         // left out.
         FeeReportFixture::feePaid(1001, 1, 1, 1, "300", kAsOf);
         FeeReportFixture::feePaid(1001, 1, 1, 1, "200", kAsOf.addDays(1));
     },
     {},
     {"SF|1001|0|1|1|Tuition|Term I|700.00"}},
    {"TimesOfDayOnTheAsOfDay",
     [] {
         FeeReportFixture::feeRow(1001, 1, 1, 1, "1000", QDate(2024, 6, 30));
         FeeReportFixture::feeRow(1001, 2, 2, 1, "500", kAsOf);
         FeeReportFixture::feePaid(1001, 1, 1, 1, "300", kAsOf);
         // Moves the dues to 23:00 and the receipt to 23:59:59 of their days. The result must stay
         // 700, so the bounds have to go by the day: the due of 1 July is still not due, and the
         // receipt late that day still counts.
         FeeReportFixture::sql("update StudentFeesDetail set EntryDate = EntryDate + interval '23 hours'");
         FeeReportFixture::sql("update StudentFeesCollection set TranDate = TranDate + interval '23:59:59'");
     },
     {},
     {"SF|1001|0|1|1|Tuition|Term I|700.00"}},
    {"CancelledFeeRowAndReceiptCountNowhere",
     [] {
         // The cancelled due gives no line at all, and the cancelled receipt leaves the other due
         // open at its full 400.
         FeeReportFixture::feeRow(1001, 1, 1, 1, "1000", QDate(2024, 6, 10), kWorkYear, {}, "Y");
         FeeReportFixture::feeRow(1001, 2, 2, 1, "400", QDate(2024, 6, 10));
         FeeReportFixture::feePaid(1001, 2, 2, 1, "400", QDate(2024, 6, 12), "0", "Y");
     },
     {},
     {"SF|1001|0|2|1|Lab|Term I|400.00"}},
    {"ShortNamesAndConcession",
     [] { FeeReportFixture::feeRow(1001, 1, 1, 2, "1000", QDate(2024, 6, 10), kWorkYear, "250.50"); },
     [](PendingRequest& r) { r.shortNames = true; },
     {"SF|1001|0|1|2|TU|Term II|749.50"}},
    {"ArrearsOutsideTheBillBookFilter",
     [] {
         FeeReportFixture::feeRow(1001, 1, 1, 1, "1000", QDate(2024, 6, 10));
         FeeReportFixture::arrearRow(1001, 90, 1, 1, "400");
         FeeReportFixture::arrearPaid(1001, 90, "100", kAsOf);
     },
     [](PendingRequest& r) {
         r.kinds << ReceiptKind::Arrear;
         // The filter lets through school fee 2 only, which removes the 1000 for fee 1, while the
         // arrear of that same fee stays with 400 - 100 = 300.
         r.filter.schoolFeeIds = {2};
     },
     {"FA|1001|0|1|1|Tuition|Term I|300.00"}},
    {"SingleTripPaysHalfAndLaterPeriodNotDue",
     [] { FeeReportFixture::busJoin(1001, QDate(2024, 5, 1), "Y"); },
     [](PendingRequest& r) { r.kinds = {ReceiptKind::Bus}; },
     {"BF|1001|0|501|0|June bus|June bus|400.50"}},
    {"LateConcessionDeductedLatePaymentNot",
     [] {
         FeeReportFixture::busJoin(1001, QDate(2024, 5, 1));
         // Dated a month after the as-of day and still deducted, 801 - 100 = 701, while the
         // payment of the same day is not.
         FeeReportFixture::periodPaid("BusFeesConcession", 1001, 501, "100", QDate(2024, 8, 1));
         FeeReportFixture::periodPaid("BusFeesCollection", 1001, 501, "50", QDate(2024, 8, 1));
     },
     [](PendingRequest& r) { r.kinds = {ReceiptKind::Bus}; },
     {"BF|1001|0|501|0|June bus|June bus|701.00"}},
    {"BusOffUnderTheBillBookFilter",
     [] { FeeReportFixture::busJoin(1001, QDate(2024, 5, 1)); },
     [](PendingRequest& r) { r.kinds = {ReceiptKind::Bus}, r.filter.bus = false; },
     {}},
    {"FeeAndTermListsNarrowSchoolFeesOnly",
     [] {
         // Only the second row has both fee 2 and term 2; the third has the right fee but the
         // wrong term. The hostel due stays although its id 601 is in neither list.
         FeeReportFixture::feeRow(1001, 1, 1, 1, "1000", QDate(2024, 6, 10));
         FeeReportFixture::feeRow(1001, 2, 2, 2, "300", QDate(2024, 6, 10));
         FeeReportFixture::feeRow(1001, 3, 2, 1, "200", QDate(2024, 6, 10));
         FeeReportFixture::hostelStay(1001, QDate(2024, 5, 1));
     },
     [](PendingRequest& r) { r.feeIds = {2}, r.termIds = {2}, r.kinds << ReceiptKind::Hostel; },
     {"AF|1001|0|601|0|June room|June room|3000.00", "SF|1001|0|2|2|Lab|Term II|300.00"}},
    {"ActivityOverpaymentKeptBelowZero",
     [] {
         FeeReportFixture::activityJoin(1001, QDate(2024, 5, 1));
         // 250 - 300 = -50: the line is kept and not cut off at zero or dropped.
         FeeReportFixture::periodPaid("ActivityFeesCollection", 1001, 701, "300", QDate(2024, 6, 15));
     },
     [](PendingRequest& r) { r.kinds = {ReceiptKind::Activity}; },
     {"OF|1001|0|701|0|June chess|Chess|-50.00"}},
    {"RelieveListDuesBeforeRelievingDate",
     [] {
         // The record stays active and only the placement is inactive, as for a relieved student.
         FeeReportFixture::student(1002, "Binu", 41, 51, kWorkYear, "Y", "9876543211", "N");
         FeeReportFixture::sql("insert into StudentRelieve (StudentNo, DOR, LongLeave, StudyYearid) "
                               "values (1002, '2024-06-15', 'Y', 3)");
         FeeReportFixture::feeRow(1002, 5, 1, 1, "500", QDate(2024, 6, 10));
         // Due after the relieving date of 15 June, so it is left out although it lies before the
         // as-of day. Asha's 900 is left out because she is not relieved.
         FeeReportFixture::feeRow(1002, 6, 2, 1, "700", QDate(2024, 6, 20));
         FeeReportFixture::feeRow(1001, 7, 1, 1, "900", QDate(2024, 6, 10));
     },
     [](PendingRequest& r) { r.relieveList = true; },
     {"SF|1002|0|1|1|Tuition|Term I|500.00"}},
    {"AllYearsPaymentCountsInTheYearOfItsDue",
     [] {
         FeeReportFixture::place(1001, "Asha", 41, 51, 2);
         FeeReportFixture::feeRow(1001, 9, 1, 1, "300", QDate(2023, 6, 10), 2);
         FeeReportFixture::feeRow(1001, 1, 1, 1, "1000", QDate(2024, 6, 10));
         // Paid within the dates of year 3 but stored with year 2 and the refno of that year's
         // due, so it lowers the older due to 200 and leaves the 1000 whole. The year shows in the
         // lines only in this form; elsewhere it is 0.
         FeeReportFixture::feePaid(1001, 9, 1, 1, "100", QDate(2024, 6, 10), "0", "N", 2);
     },
     [](PendingRequest& r) { r.allYears = true; },
     {"SF|1001|2|1|1|Tuition|Term I|200.00", "SF|1001|3|1|1|Tuition|Term I|1000.00"}},
    {"LevelNameResolvedWithinItsLevel",
     [] {
         // Binu is in class 42, which the request names in lower case and with a trailing space;
         // it must still match, and Asha in X must drop out.
         FeeReportFixture::student(1002, "Binu", 42, 52);
         FeeReportFixture::feeRow(1001, 1, 1, 1, "1000", QDate(2024, 6, 10));
         FeeReportFixture::feeRow(1002, 2, 1, 1, "800", QDate(2024, 6, 10));
     },
     [](PendingRequest& r) { r.levels = {{4, QStringLiteral("o'brien ")}}; },
     {"SF|1002|0|1|1|Tuition|Term I|800.00"}},
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PendingDueCases : public FeeReportFixture, public ::testing::WithParamInterface<DueCase> {};

TEST_P(PendingDueCases, GathersTheOpenDues)
{
    student(1001, QStringLiteral("Asha"));
    // Runs after SetUp and the student insert, since the cases add dues to a student who must be
    // there already.
    GetParam().arrange();
    const PendingRequest r = pendingRequest(GetParam().request);
    EXPECT_EQ(pendingLines(gatherPending(r)), GetParam().expected);
}

// Uses the case name as the test name, so names in the table must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, PendingDueCases, ::testing::ValuesIn(kDueCases),
                         [](const ::testing::TestParamInfo<DueCase>& info) { return std::string(info.param.name); });

} // namespace
