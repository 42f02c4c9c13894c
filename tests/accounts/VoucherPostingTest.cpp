// Day-book vouchers: lines to journal pairs, refusals, and re-saving a loaded voucher.
#include "AccountsFixture.h"

#include "accounts/VoucherPosting.h"
#include "school/DateLock.h"
#include "shell/ShellTestSupport.h"
#include "db/Connection.h"
#include "school/SessionContext.h"

using namespace vx;
using namespace vx::accounts;
using namespace vx::accountstest;

namespace {

// These tests save day-book vouchers through saveVoucher and read the outcome back from the
// AccTran journal and the two number counters, DBBillNo and TranRefno. A case builds its lines as
// typed text, saves them, then compares the journal through the fixture's postings, journalRows
// and pairFaults. A refusal arrives as a DbError whose message is compared, and the journal must
// be left as it was. The later tests feed a saved voucher's reference back through loadedRefno, to
// cover re-saving, locked dates, other years and a second workstation.
const QDate kDay(2024, 6, 10);

// Amounts stay text, as typed in the window, so a case can pass "1,500" or "15A". A usual line
// fills one side and leaves the other empty.
VoucherLine line(const QString& acct, const QString& credit, const QString& debit, const QString& pay = QStringLiteral("CASH"),
                 const QString& contra = QString())
{
    VoucherLine l;
    l.accountId = acct;
    l.credit = credit;
    l.debit = debit;
    l.narration = QStringLiteral("n");
    l.pay = pay;
    l.contra = contra;
    return l;
}

// The pay mode is set although nothing else is, so a line with only a pay mode must still count as
// blank.
VoucherLine blank()
{
    VoucherLine l;
    l.pay = QStringLiteral("CASH");
    return l;
}

VoucherLine cheque(VoucherLine l, const QString& no, const QDate& date)
{
    l.chequeNo = no;
    l.chequeDate = date;
    return l;
}

// A case expects either postings or a refusal; a null refusal means the save must succeed.
struct VoucherCase {
    const char* name;
    QList<VoucherLine> lines;
    // Each string starts with the debited account, then the credited one: a credit of 1,500 to 102
    // in cash reads CASH|102|1500.00, a debit of 250.50 to 103 reads 103|CASH|250.50.
    QStringList postings; // as AccountsFixture::postings, empty with a refusal
    const char* refusal = nullptr;
};

class VoucherPostingTest : public AccountsFixture {};

} // namespace

TEST_F(VoucherPostingTest, LinesPostPairsOrAreRefusedWithNothingWritten)
{
    const QList<VoucherCase> cases = {
        {"credit against cash", {line("102", "1,500", "")}, {"CASH|102|1500.00|C|1|-|-|n|10/06/2024"}},
        {"debit against cash", {line("103", "", "250.50")}, {"103|CASH|250.50|C|1|-|-|n|10/06/2024"}},
        {"lower-case pay and id", {line("fine ", "", "10", " cash")}, {"FINE|CASH|10.00|C|1|-|-|n|10/06/2024"}},
        {"picked contra", {line("103", "", "40", "101", "City Bank")}, {"103|101|40.00|J|1|-|-|n|10/06/2024"}},
        {"contra by name ignoring case and trailing blanks",
         {line("102", "60", "", "101", "city bank  ")},
         {"101|102|60.00|J|1|-|-|n|10/06/2024"}},
        {"unknown contra pays against the bank", {line("103", "", "5", "xyz")}, {"103|BANK|5.00|J|1|-|-|n|10/06/2024"}},
        {"cheque line", {cheque(line("103", "", "70", "CHEQUE", "City Bank"), "C-9", QDate(2024, 6, 12))},
         {"103|101|70.00|Q|1|C-9|12/06/2024|n|10/06/2024"}},
        {"blank middle and last lines skipped",
         {line("102", "100", ""), blank(), line("103", "", "30"), blank()},
         {"103|CASH|30.00|C|1|-|-|n|10/06/2024", "CASH|102|100.00|C|1|-|-|n|10/06/2024"}},
        {"both sides", {line("102", "10", "20")}, {}, "Please Enter Either Credit or Debit"},
        {"neither side", {line("102", "", "")}, {}, "Please Enter Either Credit or Debit"},
        {"zero amounts", {line("102", "0", "0.00")}, {}, "Please Enter Either Credit or Debit"},
        {"typed text", {line("102", "15A", "")}, {}, "Invalid Amount"},
        {"unknown account", {line("102", "10", ""), line("999", "", "5")}, {}, "Please Enter Valid Account Name"},
        {"amount without account", {line("", "10", "")}, {}, "Please Enter Valid Account Name"},
        {"nothing typed", {blank(), blank()}, {}, "Please Enter Any Value"},
    };
    for (const VoucherCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty journal, so the row count and the whole-table check below
        // see this case's rows alone.
        exec(QStringLiteral("delete from AccTran"));
        // The counters run on from case to case, so they are read afresh here: a save must move
        // each by one, a refusal by none.
        const QString billNo = setting(QStringLiteral("DBBillNo"));
        const QString refNo = setting(QStringLiteral("TranRefno"));
        VoucherInput in;
        in.lines = c.lines;
        in.date = kDay;
        if (c.refusal) {
            try {
                saveVoucher(gConn(), vx::school::sessionContext(), in);
                ADD_FAILURE() << "saved";
            } catch (const DbError& e) {
                EXPECT_EQ(e.message(), QString::fromLatin1(c.refusal));
            }
            // In the unknown account case the first line is valid and only the second is bad, so
            // zero rows here also shows that a good line is not kept when a later one is refused.
            EXPECT_EQ(journalRows(), 0);
            EXPECT_EQ(setting(QStringLiteral("DBBillNo")), billNo);
            EXPECT_EQ(setting(QStringLiteral("TranRefno")), refNo);
            continue;
        }
        const VoucherSaved saved = saveVoucher(gConn(), vx::school::sessionContext(), in);
        EXPECT_EQ(saved.voucherNo, billNo.toInt() + 1);
        EXPECT_EQ(saved.tranRefno, QString::number(refNo.toInt() + 1));
        // The voucher number grows with each saved case; setting it to 1 lets every expected
        // string carry the same fifth field. It must follow the voucherNo check and come before
        // postings.
        exec(QStringLiteral("update AccTran set Tranno = 1"));
        EXPECT_EQ(postings(saved.tranRefno), c.postings);
        EXPECT_EQ(pairFaults(), QStringList());
        EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from AccTran where TranMode <> 'DB' "
                                                     "or StudyYearid <> 3 or StudentNo <> 0 or Userid <> 7"))
                      .toInt(),
                  0);
    }
}

TEST_F(VoucherPostingTest, DatesRightsAndTheLock)
{
    VoucherInput in;
    in.lines = {line("102", "10", "")};
    // Returns the refusal's message, or an empty string when the voucher was saved. It changes the
    // date in the shared input, so each call sets its own day.
    const auto refusal = [&](const QDate& day) {
        in.date = day;
        try {
            saveVoucher(gConn(), vx::school::sessionContext(), in);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    };
    // One date falls before the study year and one after it, so both ends are checked.
    EXPECT_EQ(refusal(QDate(2024, 3, 31)), QStringLiteral("Please Select Valid Year"));
    EXPECT_EQ(refusal(QDate(2025, 4, 1)), QStringLiteral("Please Select Valid Year"));
    exec(QStringLiteral("insert into LockDetail (LockDate, LockStatus, Studyyearid) values ('2024-06-10', 'Y', 3)"));
    EXPECT_EQ(refusal(QDate(2024, 6, 10)), QStringLiteral("Please Select Valid Date"));
    gCanAdd = false;
    // The day after the lock is used, so the missing right is the only reason left to refuse; the
    // same day saves once the right is back.
    EXPECT_EQ(refusal(QDate(2024, 6, 11)), QStringLiteral("Not Authorised"));
    EXPECT_EQ(journalRows(), 0);
    gCanAdd = true;
    EXPECT_EQ(refusal(QDate(2024, 6, 11)), QString());
    EXPECT_EQ(journalRows(), 2);
}

TEST_F(VoucherPostingTest, ResavedVoucherKeepsNumberDateAccountsAndPaymode)
{
    VoucherInput in;
    in.lines = {line("102", "100", ""), cheque(line("103", "", "40", "CHEQUE", "City Bank"), "77", QDate(2024, 6, 9))};
    in.date = kDay;
    const VoucherSaved first = saveVoucher(gConn(), vx::school::sessionContext(), in);
    const QStringList before = postings(first.tranRefno);
    const QString bills = setting(QStringLiteral("DBBillNo"));

    // a loaded voucher: every debit row comes back as a debit line paid against its contra
    VoucherInput again;
    again.date = kDay;
    again.loadedRefno = first.tranRefno;
    // One row per pair is enough, as the row holds its other account in Contra. The cash credit of
    // 100 to 102 therefore comes back as a debit of 100 to CASH paid against 102.
    QSqlQuery q = runQuery(QStringLiteral("select AcctID, Amount, Contra, Paymode, ChequeNo, ChqDate, Narration from AccTran "
                                          "where TranRefno = ? and AcctranNo = 0"),
                           {first.tranRefno});
    // The rows are copied out first, because the loop below looks up account names on the same
    // connection.
    QList<QVariantList> rows;
    while (nextRow(q))
        rows << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)};
    for (const QVariantList& r : rows) {
        VoucherLine l = line(r[0].toString(), QString(), Money::fromVariant(r[1]).toString(), r[2].toString(),
                             *accountNameById(gConn(), r[2].toString()));
        l.chequeNo = r[4].toString();
        l.chequeDate = r[5].toDate();
        l.narration = r[6].toString();
        // A line paid against a picked account posts as J, as the case table shows, but the cash
        // line was stored as C. Carrying the stored mode lets the re-save match the postings taken
        // before.
        l.storedPaymode = r[3].toString();
        again.lines << l;
    }
    const VoucherSaved second = saveVoucher(gConn(), vx::school::sessionContext(), again);
    // A re-save keeps the voucher number and draws no new one from DBBillNo, but the rows move to
    // a new reference and none stay under the old.
    EXPECT_EQ(second.voucherNo, first.voucherNo);
    EXPECT_NE(second.tranRefno, first.tranRefno);
    EXPECT_EQ(postings(second.tranRefno), before);
    EXPECT_EQ(postings(first.tranRefno), QStringList());
    EXPECT_EQ(setting(QStringLiteral("DBBillNo")), bills);
    EXPECT_EQ(pairFaults(), QStringList());

    // the old reference is gone: a second save of the same load is refused
    try {
        saveVoucher(gConn(), vx::school::sessionContext(), again);
        ADD_FAILURE() << "saved twice";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Please Select Valid Transaction"));
    }
    // a cancelled voucher is not brought back
    cancel(second.tranRefno);
    again.loadedRefno = second.tranRefno;
    try {
        saveVoucher(gConn(), vx::school::sessionContext(), again);
        ADD_FAILURE() << "cancelled voucher saved";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Please Select Valid Transaction"));
    }
    // Two lines make two pairs, so four rows: the re-save replaced the first rows, the cancelled
    // voucher's rows still count, and the refused saves added none.
    EXPECT_EQ(journalRows(), 4);
}

TEST_F(VoucherPostingTest, EditOfALockedOrOtherYearVoucherIsRefused)
{
    post(QStringLiteral("500"), QDate(2024, 5, 2), QStringLiteral("103"), QStringLiteral("CASH"), QStringLiteral("9"),
         QStringLiteral("DB"));
    post(QStringLiteral("501"), QDate(2024, 3, 2), QStringLiteral("103"), QStringLiteral("CASH"), QStringLiteral("9"),
         QStringLiteral("DB"), 2);
    // The lock is dated 31 May and voucher 500 is dated 2 May, so a lock also covers earlier days.
    exec(QStringLiteral("insert into LockDetail (LockDate, LockStatus, Studyyearid) values ('2024-05-31', 'Y', 3)"));
    VoucherInput in;
    in.lines = {line("103", "", "9")};
    // The new date is itself open and in the current year, so the refusals must come from the date
    // and year of the voucher being edited.
    in.date = kDay;
    for (const auto& [ref, message] : {std::pair{"500", "Please Select Valid Date"}, std::pair{"501", "Please Select Valid Year"}}) {
        in.loadedRefno = QString::fromLatin1(ref);
        try {
            saveVoucher(gConn(), vx::school::sessionContext(), in);
            ADD_FAILURE() << ref;
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(message)) << ref;
        }
    }
    EXPECT_EQ(journalRows(), 4);
}

TEST_F(VoucherPostingTest, TwoWorkstationsNeverShareANumberOrSaveOneVoucherTwice)
{
    VoucherInput in;
    in.lines = {line(QStringLiteral("102"), QStringLiteral("10"), QString())};
    in.date = kDay;
    VoucherSaved saved;
    // the other workstation draws the numbers first; this save waits and takes the next ones
    EXPECT_EQ(shelltest::raceAnotherWorkstation(
                  tdb,
                  [](QSqlDatabase& db) {
                      drawCounter(db, QStringLiteral("DBBillNo"), false);
                      drawCounter(db, QStringLiteral("TranRefno"), false);
                  },
                  [&] { saved = saveVoucher(gConn(), vx::school::sessionContext(), in); }),
              QString());
    // The other workstation drew 1 from both counters, so this save must hold 2; a save that had
    // not waited would have taken 1 as well.
    EXPECT_EQ(saved.voucherNo, 2);
    EXPECT_EQ(saved.tranRefno, QStringLiteral("2"));

    // both load the voucher; the other saves it again first, so this save finds it gone
    VoucherInput edit = in;
    edit.loadedRefno = saved.tranRefno;
    QString refusal;
    EXPECT_EQ(shelltest::raceAnotherWorkstation(
                  tdb,
                  [&](QSqlDatabase& db) {
                      // The rows are locked before the change, so the save on this side meets them
                      // held. Renaming the reference to X9 stands in for the other's re-save,
                      // which gives the voucher a new reference.
                      execQuery(db, QStringLiteral("select 1 from AccTran where TranRefno = ? for update"), {saved.tranRefno});
                      execQuery(db, QStringLiteral("update AccTran set TranRefno = 'X9' where TranRefno = ?"), {saved.tranRefno});
                  },
                  [&] {
                      try {
                          saveVoucher(gConn(), vx::school::sessionContext(), edit);
                      } catch (const DbError& e) {
                          // Were the save to go through, the text would stay empty and the check
                          // after the race would fail.
                          refusal = e.message();
                      }
                  }),
              QString());
    EXPECT_EQ(refusal, QStringLiteral("Please Select Valid Transaction"));
    // The first save's pair is still there under X9, and the refused edit added nothing.
    EXPECT_EQ(journalRows(), 2);
}
