// A student's receipt work reads his own rows only: with rows of many other students, references
// and years in every transaction table, the dues load, the save of every kind, the print read,
// the day's list and the cancellation each find their rows through an index.
#include "ReceiptFixture.h"

#include "receipts/ReceiptDocument.h"
#include "receipts/ReceiptList.h"
#include "receipts/StudentSearch.h"
#include "core/Globals.h"
#include "output/PrintRequest.h"
#include "shell/CancellationService.h"

using namespace vx;
using namespace vx::test;
using namespace vx::receipts;

namespace {

// The same count goes to addUnrelatedRows in SetUp and to tablesReadWhole in the test, so the
// measure always matches the number of foreign rows stored.
constexpr int kOthers = 300;

class IndexUseTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        ReceiptFixture::SetUp();
        addDueOfEveryKind();
        addUnrelatedRows(kOthers);
        // The cancellation case at the end of the test needs the delete right; the other cases
        // only read or save.
        gCanDelete = true;
        gUserId = QStringLiteral("7");
    }

    // One draft with a line for each of five kinds, so a single save goes through every kind of
    // due. The arrear is built as a school-fee line and then has its kind switched, since sfLine
    // fills the other fields alike.
    static ReceiptDraft everyKind()
    {
        ReceiptLine arrear = sfLine(81, QStringLiteral("100.00"), QStringLiteral("0"), QStringLiteral("0"), 2,
                                    QStringLiteral("TERM II"));
        arrear.kind = ReceiptLineKind::Arrear;
        return draft({sfLine(41, QStringLiteral("400.00"), QStringLiteral("10.00")), arrear,
                      periodLine(ReceiptLineKind::Bus, 501, QStringLiteral("100.00")),
                      periodLine(ReceiptLineKind::Hostel, 601, QStringLiteral("100.00")),
                      periodLine(ReceiptLineKind::Activity, 701, QStringLiteral("100.00"))});
    }
};

TEST_F(IndexUseTest, AStudentsReceiptWorkReadsOnlyItsOwnRows)
{
    // This receipt is saved outside the measured cases, so that the print read has one to find
    // whatever happens to the save case.
    const SavedReceipt first = save(everyKind());
    // The save case fills this and the cancellation case reads it, so the order of the cases
    // matters: cancelling before saving would pass an empty reference.
    QString saved;
    const struct {
        const char* what;
        std::function<void()> work;
    } cases[] = {
        {"dues load",
         [] {
             // A failed ASSERT leaves only this lambda; the loop below still goes on to the
             // remaining cases.
             ASSERT_TRUE(findStudent(gConn(), context(), kDuesStudent, false).has_value());
             rule().paidFees(kDuesStudent, {});
             EXPECT_EQ(rule().openDues(kDuesStudent, DuesOptions::receipt(YearScope::WorkingYear, {})).size(), 8);
             rule().openDues(kDuesStudent, DuesOptions::receipt(YearScope::AllYears, {}));
             rule().lateFine(ReceiptKind::SchoolFee, 41, QDate(2024, 8, 1), {});
         }},
        {"save", [&] { saved = save(everyKind()).tranRefno; }},
        {"print read",
         [&] {
             const PrintRequest r{first.tranRefno, QDate(2024, 7, 20), QString::number(kDuesStudent), kDuesYear,
                                  QStringLiteral("SF")};
             EXPECT_FALSE(receiptsFor(gConn(), r, QStringLiteral("SCHOOL")).isEmpty());
         }},
        {"day list",
         [] {
             const BoundSql list = dayReceiptsSql(QDate(2024, 7, 20), {});
             QSqlQuery q = runQuery(list.sql, list.values);
             EXPECT_TRUE(q.next());
         }},
        {"cancellation", [&] { shell::cancelEntry(shell::cancelEntryOf(school::ReceiptKind::SchoolFee), saved); }},
    };
    // Each case is run inside tablesReadWhole, and an empty list means that no table was read from
    // end to end. The case name tells which step failed.
    for (const auto& c : cases)
        EXPECT_SAME(tablesReadWhole(c.work, kOthers), QStringList()) << c.what;
    // Shows that the cancellation really found its rows. One that matched nothing could pass the
    // read check above just as well.
    EXPECT_SAME(one(QStringLiteral("select count(*) from AccTran where TranRefno = ? and Cancel = 'Y'"), {saved}),
                QStringLiteral("12"));
}

} // namespace
