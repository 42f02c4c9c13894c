// The journal: every save that posts leaves each live reference balanced (debits = credits),
// and a posting that would leave its reference unbalanced is refused with nothing written.
#include "../feeadjust/FeeAdjustFixture.h"
#include "accounts/VoucherPosting.h"
#include "feeadjust/FeeConversion.h"
#include "feeadjust/OldBillEntry.h"
#include "library/LoanService.h"
#include "school/Posting.h"
#include "studentmaint/TcService.h"
#include "students/ApplicationService.h"
#include "transport/BusConcession.h"

#include <functional>
#include <utility>

using namespace vx;
using namespace vx::test;

namespace {

class PostingTest : public FeeAdjustFixture {
protected:
    void SetUp() override
    {
        FeeAdjustFixture::SetUp();
        setSetting(QStringLiteral("TCRecpNo"), QStringLiteral("20"));
        setSetting(QStringLiteral("ApplicationNo"), QStringLiteral("40"));
        setSetting(QStringLiteral("DBBillNo"), QStringLiteral("10"));
        setSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("N"));
        gCanAdd = true;
    }
    void TearDown() override
    {
        gCanAdd = false;
        FeeAdjustFixture::TearDown();
    }

    // Posts the pair in a transaction of its own, checked last; the refusal, empty when it went through.
    static QString post(const school::JournalPair& pair)
    {
        try {
            runInTransaction(gConn(), [&] {
                school::Journal journal(gConn(), context());
                journal.post(pair);
                journal.checkBalanced();
            });
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }

    // References whose live debits and credits differ: "ref debits credits".
    static QStringList unbalanced()
    {
        return rows(QStringLiteral(
            "select TranRefno || ' ' || coalesce(sum(Amount) filter (where Trantype = 'D'), 0) || ' ' || "
            "coalesce(sum(Amount) filter (where Trantype = 'C'), 0) from AccTran where coalesce(Cancel, '') <> 'Y' "
            "group by TranRefno having coalesce(sum(Amount) filter (where Trantype = 'D'), 0) "
            "<> coalesce(sum(Amount) filter (where Trantype = 'C'), 0) order by 1"));
    }
};

TEST_F(PostingTest, EverySaveThatPostsLeavesEachReferenceBalanced)
{
    due(201, kDuesStudent, 1, 1, QStringLiteral("1000"));
    due(202, kDuesStudent, 1, 2, QStringLiteral("1000"));
    due(203, kDuesStudent, 2, 1, QStringLiteral("500"));
    due(211, kBalu, 1, 1, QStringLiteral("1000"));
    busJoin(QStringLiteral("2024-06-01"));
    const receipts::CollectionContext c = context();

    // a school-fee receipt with a discount: FR pairs and the FD pair
    save(draft({sfLine(201, QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("25"))}, QStringLiteral("25")));
    // a conversion: Tuition I down to 800, the 200 over moves to Tuition II inside that receipt
    const feeadjust::ConversionProposal proposal = feeadjust::proposeConversion(
        gConn(), c, {QStringLiteral("X"), QString(), kDuesStudent, QStringLiteral("Tuition Fees"), QStringLiteral("Term I")},
        Money::fromText(QStringLiteral("800")),
        {{QStringLiteral("Term II"), QStringLiteral("Tuition Fees"), Money::fromText(QStringLiteral("1000"))}});
    ASSERT_FALSE(proposal.cuts.isEmpty());
    feeadjust::saveConversion(gConn(), c, proposal);
    // an old bill
    feeadjust::OldBillSave old;
    old.feesName = QStringLiteral("TUITION FEES");
    old.termName = QStringLiteral("TERM I");
    old.date = QDate(2024, 5, 2);
    old.rows = {{kBalu, 211, QStringLiteral("5"), QStringLiteral("300")}};
    feeadjust::saveOldBills(gConn(), c, old);
    // a bus concession (no journal rows of its own)
    transport::ConcessionDraft concession;
    concession.studentNo = kDuesStudent;
    concession.date = QDate(2024, 7, 20);
    concession.receiptNo = 1;
    concession.lines = {{501, kDuesYear, Money::fromText(QStringLiteral("100")), Money()}};
    transport::saveBusConcession(gConn(), c, receipts::YearScope::WorkingYear, concession);
    // a transfer certificate with its fees: TC pairs
    studentmaint::TcInput tc;
    tc.studentNo = kChitra;
    tc.studentName = QStringLiteral("CHITRA");
    tc.relieveDate = tc.receiptDate = tc.tcApplDate = tc.tcIssueDate = QDate(2024, 7, 22);
    tc.tcFee = Money::fromText(QStringLiteral("150"));
    tc.otherFee = Money::fromText(QStringLiteral("20"));
    studentmaint::saveTc(gConn(), c, false, tc);
    // an application with its fee: the AF pair (no level asked for)
    exec(QStringLiteral("update StGroup set Active = 'N'"));
    students::ApplicationInput application;
    application.receiptDate = QDate(2024, 7, 23);
    application.feeText = QStringLiteral("75");
    application.studentName = QStringLiteral("DEVI");
    students::saveApplication(application, false, kDuesYear, 7);
    // a voucher, saved again under a new reference
    accounts::VoucherInput voucher;
    voucher.date = QDate(2024, 7, 24);
    accounts::VoucherLine line;
    line.accountId = QStringLiteral("B01");
    line.debit = QStringLiteral("60");
    line.narration = QStringLiteral("deposit");
    line.pay = QStringLiteral("CASH");
    voucher.lines = {line};
    voucher.loadedRefno = accounts::saveVoucher(voucher).tranRefno;
    gCanEdit = true;
    accounts::saveVoucher(voucher);
    gCanEdit = false;

    // a library return with a late fine: the BR pair
    exec(QStringLiteral("insert into BookStock (BookID, BookNo, Status) values (3, '3100', 'I')"));
    setSetting(QStringLiteral("BookIssueNo"), QStringLiteral("0"));
    setSetting(QStringLiteral("BookRecpNo"), QStringLiteral("0"));
    const qint64 lent = library::saveIssue(gConn(), c, {library::BorrowerKind::Student, QString::number(kDuesStudent),
                                                        QDate(2024, 7, 1), {{3, QStringLiteral("3100")}}});
    library::saveReturn(gConn(), c, {QDate(2024, 7, 25), {{lent, {3, QStringLiteral("3100")}, Money::fromText(QStringLiteral("4.5"))}}});

    EXPECT_EQ(rows(QStringLiteral("select distinct TranMode from AccTran where coalesce(Cancel, '') <> 'Y' order by 1")),
              (QStringList{"AF", "BR", "DB", "FD", "FR", "TC"}));
    EXPECT_EQ(one(QStringLiteral("select count(*) from AccTran where Cancel = 'Y' and TranMode = 'FR'")).toInt(), 0)
        << "a conversion that keeps part of a line re-amounts its pair";
    EXPECT_EQ(one(QStringLiteral("select count(*) from AccTran where TranRefno = ?"), {voucher.loadedRefno}).toInt(), 0);
    EXPECT_EQ(unbalanced(), QStringList());
}

TEST_F(PostingTest, AnUnbalancedPostingIsRefusedAndWritesNothing)
{
    // a stray debit row under the reference the pair goes to
    exec(QStringLiteral("insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, "
                        "Paymode, Trantype, StudyYearid, Cancel, AcctranNo) values "
                        "('X9', 1, '2024-07-20', 0, 'CASH', 'B01', 5, 'DB', 'C', 'D', 3, '', 0)"));
    const int before = count(QStringLiteral("AccTran"));
    school::JournalPair pair;
    pair.kind = school::JournalKind::Voucher;
    pair.tranRefno = QStringLiteral("X9");
    pair.tranno = 2;
    pair.tranDate = QDate(2024, 7, 20);
    pair.debitAccount = QStringLiteral("B01");
    pair.creditAccount = QStringLiteral("CASH");
    pair.paymode = QStringLiteral("C");
    pair.amount = Money::fromText(QStringLiteral("40"));
    pair.narration = QStringLiteral("n");
    EXPECT_EQ(post(pair), QStringLiteral("The journal of reference X9 does not balance; nothing was saved"));
    EXPECT_EQ(count(QStringLiteral("AccTran")), before);

    // the same pair under a clean reference goes through and balances
    pair.tranRefno = QStringLiteral("X10");
    EXPECT_EQ(post(pair), QString());
    EXPECT_EQ(count(QStringLiteral("AccTran")), before + 2);
}

// A receipt or an old bill checks its reference before the commit: a stray row already under
// the reference it draws leaves it unbalanced, and nothing is saved, the counter included.
TEST_F(PostingTest, AReceiptWhoseReferenceWouldNotBalanceIsRefused)
{
    due(201, kDuesStudent, 1, 1, QStringLiteral("1000"));
    const QString counter = one(QStringLiteral("select Value from AccessControl where Accessid = 'TranRefno'"));
    const QString next = QString::number(counter.toLongLong() + 1);
    exec(QStringLiteral("insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, "
                        "Paymode, Trantype, StudyYearid, Cancel, AcctranNo) values "
                        "(?, 1, '2024-07-20', 0, 'CASH', 'B01', 5, 'DB', 'C', 'D', 3, '', 0)"),
         {next});
    const int before = count(QStringLiteral("AccTran"));
    const receipts::CollectionContext c = context();
    const std::pair<const char*, std::function<void()>> saves[] = {
        {"receipt",
         [&] { save(draft({sfLine(201, QStringLiteral("400"), QStringLiteral("0"), QStringLiteral("0"))}, QStringLiteral("0"))); }},
        {"old bill", [&] {
             feeadjust::OldBillSave old;
             old.feesName = QStringLiteral("TUITION FEES");
             old.termName = QStringLiteral("TERM I");
             old.date = QDate(2024, 5, 2);
             old.rows = {{kDuesStudent, 201, QStringLiteral("5"), QStringLiteral("300")}};
             feeadjust::saveOldBills(gConn(), c, old);
         }},
    };
    for (const auto& [name, saveIt] : saves) {
        SCOPED_TRACE(name);
        QString refusal;
        try {
            saveIt();
        } catch (const DbError& e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, QStringLiteral("The journal of reference %1 does not balance; nothing was saved").arg(next));
        EXPECT_EQ(count(QStringLiteral("AccTran")), before);
        EXPECT_EQ(count(QStringLiteral("StudentFeesCollection")), 0);
        EXPECT_EQ(one(QStringLiteral("select Value from AccessControl where Accessid = 'TranRefno'")), counter);
    }

    // the check sees what the calls before it in the same statement wrote
    exec(QStringLiteral("create function pg_temp.one_side(r text) returns void language sql as $$ "
                        "insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, "
                        "Paymode, Trantype, StudyYearid, Cancel, AcctranNo) "
                        "values (r, 1, '2024-07-20', 0, 'CASH', 'B01', 5, 'DB', 'C', 'D', 3, '', 0) $$"));
    QString sameStatement;
    try {
        runInTransaction(gConn(), [] {
            exec(QStringLiteral("select pg_temp.one_side('Y7'), sp_CheckJournalBalanced(p_tranrefno => 'Y7')"));
        });
    } catch (const DbError& e) {
        sameStatement = e.message();
    }
    EXPECT_EQ(sameStatement, QStringLiteral("The journal of reference Y7 does not balance; nothing was saved"));

    // without the stray row the same receipt goes through, balanced
    exec(QStringLiteral("delete from AccTran where TranRefno = ?"), {next});
    save(draft({sfLine(201, QStringLiteral("400"), QStringLiteral("0"), QStringLiteral("0"))}, QStringLiteral("0")));
    EXPECT_EQ(unbalanced(), QStringList());
}

// The date rule per kind: receipts' and vouchers' pairs keep to the working year and the entry
// lock; application fees and conversion lines do not.
TEST_F(PostingTest, DateRuleFollowsTheKind)
{
    exec(QStringLiteral("insert into LockDetail (LockDate, LockStatus, StudyYearid) values ('2024-07-01', 'Y', 3)"));
    struct Case {
        school::JournalKind kind;
        QDate date;
        const char* refusal;
    };
    const Case cases[] = {
        {school::JournalKind::Voucher, QDate(2024, 7, 2), ""},
        {school::JournalKind::Voucher, QDate(2024, 6, 30), "Please Select Valid Date"},
        {school::JournalKind::Voucher, QDate(2025, 4, 1), "Please Select Valid Year"},
        {school::JournalKind::Discount, QDate(2024, 7, 1), "Please Select Valid Date"},
        {school::JournalKind::Certificate, QDate(2024, 3, 31), "Please Select Valid Year"},
        {school::JournalKind::ApplicationFee, QDate(2024, 6, 30), ""},
        {school::JournalKind::ApplicationFee, QDate(2025, 4, 1), ""},
        {school::JournalKind::BookFine, QDate(2024, 6, 30), ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        school::JournalPair pair;
        pair.kind = c.kind;
        pair.tranRefno = QStringLiteral("D%1").arg(++n);
        pair.tranDate = c.date;
        pair.payAccount = pair.debitAccount = QStringLiteral("CASH");
        pair.creditAccount = QStringLiteral("B01");
        pair.paymode = QStringLiteral("C");
        pair.amount = Money::fromText(QStringLiteral("1"));
        const QString refusal = post(pair);
        EXPECT_EQ(refusal, QString::fromLatin1(c.refusal)) << n;
        EXPECT_EQ(one(QStringLiteral("select count(*) from AccTran where TranRefno = ?"), {pair.tranRefno}).toInt(),
                  refusal.isEmpty() ? 2 : 0)
            << n;
    }
}

} // namespace
