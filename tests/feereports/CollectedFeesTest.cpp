// What each collection kind counts: net of discount and dropped at zero for school fees and
// arrears, kept at zero for periods, both date bounds, cancelled receipts and certificates,
// other-fee payers without placement, arrears outside the bill-book filter; All Student gross;
// then the column modes of the cross-tab.
#include "FeeReportFixture.h"
#include "feereports/CollectionReport.h"

#include <functional>

using namespace vx;
using vx::school::ReceiptKind;
using namespace vx::test;
using namespace vx::feereports;

namespace {

QStringList collectedLines(const QList<CollectionRow>& rows)
{
    QStringList out;
    for (const CollectionRow& c : rows)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                   .arg(c.kind)
                   .arg(c.studentNo)
                   .arg(c.studentName, c.className, c.sectionName)
                   .arg(c.year)
                   .arg(c.feeName, c.termName, c.amount.toString());
    // Sorting frees the checks from the order in which the rows were gathered. The expected lists
    // must therefore be in text order too, such as BF before HF.
    out.sort();
    return out;
}

// The base request covers June 2024 in the working year. The change is applied last, so a case can
// override any of these values.
CollectionRequest collectionRequest(std::function<void(CollectionRequest&)> change = {})
{
    CollectionRequest r;
    r.workingYear = kWorkYear;
    r.from = QDate(2024, 6, 1);
    r.to = QDate(2024, 6, 30);
    // A case that passes {} has an empty function here, and calling that would throw.
    if (change)
        change(r);
    return r;
}

struct CollectedCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the table.
    const char* name;
    // Kept as a function because the table is built before any test runs; the rows can be inserted
    // only once the fixture has its database ready.
    std::function<void()> arrange;
    std::function<void(CollectionRequest&)> request;
    QStringList expected;
};

const CollectedCase kCollectedCases[] = {
    {"SchoolFeesNetWithinBothDays",
     [] {
         // The first day gives 1000 - 100 = 900 and the last day 200, together 1100, so both
         // bounds belong to the range. The 50 of 1 July falls outside it, the 70 is cancelled, and
         // 500 less a discount of 500 leaves nothing to list.
         FeeReportFixture::feePaid(1001, 1, 1, 1, "1000", QDate(2024, 6, 1), "100");
         FeeReportFixture::feePaid(1001, 1, 1, 1, "200", QDate(2024, 6, 30));
         FeeReportFixture::feePaid(1001, 1, 1, 1, "50", QDate(2024, 7, 1));
         FeeReportFixture::feePaid(1001, 2, 2, 1, "70", QDate(2024, 6, 5), "0", "Y");
         FeeReportFixture::feePaid(1001, 3, 2, 2, "500", QDate(2024, 6, 5), "500");
     },
     {},
     {"SF|1001|Asha|X|A|3|Tuition|Term I|1100.00"}},
    {"ArrearsOutsideTheBillBookFilterStay",
     [] {
         // The arrear counts net, 150 - 50 = 100. The filter for head 2 removes the school fee
         // receipt of head 1 but leaves the arrear, although that is also for head 1. The request
         // adds the arrears to the default kinds instead of replacing them.
         FeeReportFixture::arrearRow(1001, 90, 1, 1, "400");
         FeeReportFixture::arrearPaid(1001, 90, "150", QDate(2024, 6, 2), "50");
         FeeReportFixture::feePaid(1001, 1, 1, 1, "1000", QDate(2024, 6, 1));
     },
     [](CollectionRequest& r) { r.kinds << ReceiptKind::Arrear, r.filter.schoolFeeIds = {2}; },
     {"FA|1001|Asha|X|A|3|Tuition|Term I|100.00"}},
    {"PeriodsKeptAtZero",
     [] {
         // The bus receipt of 0 keeps its line, unlike a school fee that comes to zero. The
         // cancelled activity receipt is dropped.
         FeeReportFixture::periodPaid("BusFeesCollection", 1001, 501, "0", QDate(2024, 6, 2));
         FeeReportFixture::periodPaid("HostelFeesCollection", 1001, 601, "3000", QDate(2024, 6, 2));
         FeeReportFixture::periodPaid("ActivityFeesCollection", 1001, 701, "250", QDate(2024, 6, 2), "Y");
     },
     [](CollectionRequest& r) { r.kinds = {ReceiptKind::Bus, ReceiptKind::Hostel, ReceiptKind::Activity}; },
     {"BF|1001|Asha|X|A|3|BUS FEE|June bus|0.00", "HF|1001|Asha|X|A|3|Hostel Fees|June room|3000.00"}},
    {"OtherFeePayerWithoutPlacement",
     [] {
         // Student number 0 has no placement, so the name comes from OtherFeesDet and class and
         // section stay empty.
         FeeReportFixture::sql("insert into OtherFeesMaster (OtherFeesID, OtherFeesName, ShortName) values (4, 'Uniform', 'UN')");
         FeeReportFixture::sql("insert into OtherFeesCollection (StudentNo, OtherFeesid, OtherFeesDet, Trandate, FeesAmount, "
                               "Studyyearid, Cancel) values (0, 4, 'Visitor', '2024-06-05', 40, 3, 'N')");
     },
     [](CollectionRequest& r) { r.kinds = {ReceiptKind::OtherFee}; },
     {"OF|0|Visitor|||3|OTHER FEES|Uniform|40.00"}},
    {"TcFeesSkipCancelledCertificates",
     [] {
         // Fee and other fee of one certificate are added, 100 + 50 = 150. The second certificate,
         // with Relieved set to N, adds nothing.
         FeeReportFixture::sql("insert into StudentRelieve (StudentNo, DOR, Relieved, TCFee, OtherFee, StudyYearid) values "
                               "(1001, '2024-06-10', 'Y', 100, 50, 3), (1001, '2024-06-11', 'N', 100, 0, 3)");
     },
     [](CollectionRequest& r) { r.kinds = {ReceiptKind::Certificate}; },
     {"AT|1001|Asha|X|A|3|TC FEES|TC FEES|150.00"}},
    {"LevelFilterAndCurrentYear",
     [] {
         // Only the 20 passes both filters: the 10 belongs to year 2, and Asha's 30 to another
         // section. The apostrophe in the class name has to come through the queries unchanged.
         FeeReportFixture::student(1002, "Binu", 42, 52);
         FeeReportFixture::place(1002, "Binu", 42, 52, 2);
         FeeReportFixture::feePaid(1002, 4, 1, 1, "10", QDate(2024, 6, 3), "0", "N", 2);
         FeeReportFixture::feePaid(1002, 5, 1, 1, "20", QDate(2024, 6, 3));
         FeeReportFixture::feePaid(1001, 1, 1, 1, "30", QDate(2024, 6, 3));
     },
     [](CollectionRequest& r) { r.levels = {{5, QStringLiteral("B")}}, r.currentYearOnly = true; },
     {"SF|1002|Binu|O'Brien|B|3|Tuition|Term I|20.00"}},
};

class CollectedCases : public FeeReportFixture, public ::testing::WithParamInterface<CollectedCase> {};

TEST_P(CollectedCases, GathersTheCollections)
{
    // Asha must be placed before the case adds its receipts, since most of the cases expect her
    // name, class and section in the result.
    student(1001, QStringLiteral("Asha"));
    GetParam().arrange();
    EXPECT_EQ(collectedLines(gatherCollections(collectionRequest(GetParam().request))), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CollectedCases, ::testing::ValuesIn(kCollectedCases),
                         [](const ::testing::TestParamInfo<CollectedCase>& info) { return std::string(info.param.name); });

class AllStudentTest : public FeeReportFixture {};

TEST_F(AllStudentTest, ListsEveryDueWithGrossPaymentsOfAnyDate)
{
    student(1001, QStringLiteral("Asha"));
    // This student is set up with a closing N, and the due of 900 entered below is missing from
    // the result.
    student(1003, QStringLiteral("Gone"), 41, 51, kWorkYear, "Y", "9876543212", "N");
    feeRow(1001, 1, 1, 1, "1000", QDate(2024, 6, 10));
    feeRow(1001, 2, 2, 1, "500", QDate(2024, 6, 10));
    feeRow(1001, 3, 2, 2, "500", QDate(2024, 6, 10), kWorkYear, {}, "Y");
    feeRow(1003, 4, 1, 1, "900", QDate(2024, 6, 10));
    // The payment counts although it was made long after the requested June, and with its full 600
    // despite the discount of 100. The cancelled 99 after it does not count.
    feePaid(1001, 1, 1, 1, "600", QDate(2025, 1, 1), "100");
    feePaid(1001, 1, 1, 1, "99", QDate(2024, 6, 1), "0", "Y");
    // The Lab due was never paid and is still listed with 0.00, because this list starts from the
    // dues and not from the receipts.
    EXPECT_EQ(collectedLines(allStudentFees(collectionRequest())),
              (QStringList{"SF|1001|Asha|X|A|3|Lab|Term I|0.00", "SF|1001|Asha|X|A|3|Tuition|Term I|600.00"}));
}

TEST_F(AllStudentTest, ColumnModesShareColumnsByName)
{
    QList<CollectionRow> rows;
    // Builds the rows in memory, so the cross-tab is tested without the database. Amounts are in
    // cents, and the year is 3 unless given.
    auto row = [&](const char* kind, qint64 fee, qint64 term, const char* feeName, const char* termName, qint64 cents,
                   int year = 3) {
        CollectionRow r;
        r.studentNo = 1001;
        r.studentName = "Asha";
        r.year = year;
        r.kind = kind;
        r.feeId = fee;
        r.termId = term;
        r.feeName = feeName;
        r.termName = termName;
        r.amount = Money::fromCents(cents);
        rows << r;
    };
    row("SF", 1, 2, "Tuition", "Term II", 100);
    row("SF", 1, 1, "Tuition", "Term I", 200);
    row("BF", 502, 0, "BUS FEE", "July bus", 300);
    row("BF", 501, 0, "BUS FEE", "June bus", 400);
    row("SF", 1, 1, "Tuition", "Term I", 500, 2);
    const CrossTabResult terms = collectionTable(rows, CollectionColumns::TermAndFee);
    EXPECT_EQ(terms.columns, (QStringList{"Term I~Tuition", "Term II~Tuition", "June bus~BUS FEE", "July bus~BUS FEE"}));
    // The student appears once per year: the 500 of year 2 has a row of its own, and the other
    // four amounts add up to 1000.
    ASSERT_EQ(terms.rows.size(), 2);
    EXPECT_EQ(terms.rows[0].total, Money::fromCents(500)); // year 2 first
    EXPECT_EQ(terms.rows[1].total, Money::fromCents(1000));
    // Both bus periods carry the same fee name and so share one column, although their fee ids
    // differ.
    EXPECT_EQ(collectionTable(rows, CollectionColumns::Fee).columns, (QStringList{"Tuition", "BUS FEE"}));
    // term mode: each bus period only in its own column
    const CrossTabResult byTerm = collectionTable(rows, CollectionColumns::Term);
    EXPECT_EQ(byTerm.columns, (QStringList{"Term I", "Term II", "June bus", "July bus"}));
    // The amounts stand in the order of the columns, so each belongs to the heading at the same
    // position.
    EXPECT_EQ(byTerm.rows[1].amounts, (QList<Money>{Money::fromCents(200), Money::fromCents(100), Money::fromCents(400),
                                                    Money::fromCents(300)}));
}

} // namespace
