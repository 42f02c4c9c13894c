// What a receipt may settle: each line's due must be the student's and still open, read under
// the student's lock; two workstations paying one due at once store one receipt.
#include "ReceiptFixture.h"
#include "db/AccessSettings.h"
#include "shell/ShellTestSupport.h"

#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <thread>

using namespace vx;
using namespace vx::test;
using namespace vx::receipts;

namespace {

// Expected when the lines on a due add up to more than its open balance. A due already paid or
// settled by a concession has nothing left open, so even 1.00 on it ends here.
const QString kAboveDue = QStringLiteral("Please Enter Valid Fees Amount");
// Expected when the line no longer describes an open due of this student: the row is another
// student's, missing or cancelled, or the line's year or fee differs from the stored one.
const QString kChanged = QString::fromLatin1(kDuesChanged);

class ReceiptDueChecksTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it places the student and sets the counters to 20 and 300,
        // from which the numbers expected below are worked out.
        ReceiptFixture::SetUp();
        // feeRow takes the reference, the fee, the term and the amount. Due 41 (fee 1, term 1,
        // 1000.00) is the one the threaded tests pay, so their sums depend on this amount.
        feeRow(41, 1, 1, QStringLiteral("1000.00"));
        feeRow(43, 1, 2, QStringLiteral("700.00"));
        feeRow(44, 1, 1, QStringLiteral("1000.00"), QVariant(), QVariant(), kDuesYear, 1002); // another student's
        feeRow(45, 2, 2, QStringLiteral("400.00"));
        // The row is stored first and then cancelled, so its case meets a due that exists and is
        // the student's, yet may not be paid.
        exec(QStringLiteral("update StudentFeesDetail set Cancel = 'Y' where FeesRefno = 45"));
        // Fee and term 2 here match the LAB FEES and TERM II that arrearLine writes on its line.
        arrearRow(81, 2, 2, QStringLiteral("300.00"));
        busJoin(QStringLiteral("2024-05-01"));
        hostelStay(QStringLiteral("2024-05-01"));
        activityJoin(QStringLiteral("2024-05-01"));
        // Activity 10 gets a fee and a period but no membership, so period 703 is a real period
        // that is not this student's due.
        exec(QStringLiteral("insert into ActivityFees (ActivityFeesid, ActivityFeesName, FeesAmount) values (10, 'Band', 90)"));
        exec(QStringLiteral("insert into ActivityFeesPeriod (ActivityFeesid, ActivityFeesPeriodid, ActivityFeesName, "
                            "EntryDate, LastDate, FeesAmount, Studyyearid) values "
                            "(10, 703, 'June band', '2024-06-01', '2024-06-10', 90.00, 3)"));
    }

    // Builds on sfLine and then switches the kind, so key 81 is looked up among the arrears
    // instead of the school fees. The amount is the one thing a case can vary.
    static ReceiptLine arrearLine(const QString& amount)
    {
        ReceiptLine a = sfLine(81, amount, QStringLiteral("0"), QStringLiteral("0"), 2, QStringLiteral("TERM II"));
        a.kind = ReceiptLineKind::Arrear;
        return a;
    }

    // Turns a save into one comparable text: the refusal's message, or an empty string when the
    // receipt was stored. A save that succeeds keeps its rows and numbers, so later calls in the
    // same test start from them. An exception of another type is not caught and fails the test.
    static QString refusalOf(const ReceiptDraft& d, const ReceiptRules& r = rules())
    {
        try {
            save(d, false, r);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }
};

TEST_F(ReceiptDueChecksTest, LinesSettleOnlyTheStudentsOpenDues)
{
    // An other-fee line is identified by its head, not by a due key, so dueKey stays at its
    // default and 99 is the value the save has to look up.
    ReceiptLine otherHead;
    otherHead.kind = ReceiptLineKind::OtherFee;
    otherHead.feesId = 99;
    otherHead.account = QStringLiteral("X1");
    otherHead.studyYearId = kDuesYear;
    otherHead.amount = Money::fromText(QStringLiteral("10.00"));
    struct Case {
        const char* name;
        // Prepares the data for one case; an empty function means there is nothing to prepare.
        // What it writes stays for the cases that follow.
        std::function<void()> before;
        QList<ReceiptLine> lines;
        // An empty message means the save must succeed.
        QString message;
    };
    // Amounts sit one step over the balance to pin the limit: 600.00 + 400.01 = 1000.01 on the
    // 1000.00 due is refused although either line alone would fit. The refused cases leave the
    // dues as they were, which is why the final saving cases can still pay 41, 81, 502, 601 and
    // 702 in full. Due 43 and bus period 501 are settled along the way, so a new case should not
    // count on them being open.
    const Case cases[] = {
        {"5000.00 on a 1000.00 due", {}, {sfLine(41, QStringLiteral("5000.00"))}, kAboveDue},
        {"two lines of one due, together above it", {},
         {sfLine(41, QStringLiteral("600.00")), sfLine(41, QStringLiteral("400.01"))}, kAboveDue},
        {"stale screen paying a paid due",
         [] { feePaid(43, 1, 2, QStringLiteral("700.00")); },
         {sfLine(43, QStringLiteral("700.00"), QStringLiteral("0"), QStringLiteral("0"), 1, QStringLiteral("TERM II"))},
         kAboveDue},
        {"arrear above its balance", {}, {arrearLine(QStringLiteral("300.01"))}, kAboveDue},
        {"bus period above its balance", {}, {periodLine(ReceiptLineKind::Bus, 502, QStringLiteral("100.02"))}, kAboveDue},
        {"hostel period above its balance", {}, {periodLine(ReceiptLineKind::Hostel, 601, QStringLiteral("3000.01"))},
         kAboveDue},
        {"activity period above its balance", {},
         {periodLine(ReceiptLineKind::Activity, 702, QStringLiteral("250.01"))}, kAboveDue},
        {"bus period settled by a concession", [] { periodPaid(QStringLiteral("BusFeesConcession"), 501, QStringLiteral("800.00")); },
         {periodLine(ReceiptLineKind::Bus, 501, QStringLiteral("1.00"))}, kAboveDue},
        {"another student's due", {}, {sfLine(44, QStringLiteral("100.00"))}, kChanged},
        {"a due that does not exist", {}, {sfLine(99, QStringLiteral("100.00"))}, kChanged},
        {"a cancelled due", {},
         {sfLine(45, QStringLiteral("100.00"), QStringLiteral("0"), QStringLiteral("0"), 2, QStringLiteral("TERM II"))},
         kChanged},
        {"the due under another year", {},
         {sfLine(41, QStringLiteral("100.00"), QStringLiteral("0"), QStringLiteral("0"), 1, QStringLiteral("TERM I"), 2)},
         kChanged},
        {"the due under another fee's name", {},
         {sfLine(41, QStringLiteral("100.00"), QStringLiteral("0"), QStringLiteral("0"), 2, QStringLiteral("TERM I"))},
         kChanged},
        {"a bus period of a route he does not take", {}, {periodLine(ReceiptLineKind::Bus, 503, QStringLiteral("1.00"))},
         kChanged},
        {"an activity he never joined", {}, {periodLine(ReceiptLineKind::Activity, 703, QStringLiteral("1.00"))}, kChanged},
        {"an other-fee head that does not exist", {}, {otherHead}, kChanged},
        // last: what they save stays
        {"every kind at exactly its balance", {},
         {sfLine(41, QStringLiteral("1000.00")), arrearLine(QStringLiteral("300.00")),
          periodLine(ReceiptLineKind::Bus, 502, QStringLiteral("100.01")),
          periodLine(ReceiptLineKind::Hostel, 601, QStringLiteral("3000.00")),
          periodLine(ReceiptLineKind::Activity, 702, QStringLiteral("250.00"))},
         QString()},
        {"then each of those dues again", {},
         {periodLine(ReceiptLineKind::Hostel, 601, QStringLiteral("0.01"))}, kAboveDue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            c.before();
        // Taken after the preparation, so rows written by before belong to the baseline and a
        // difference can come only from the save.
        const QString before = footprint();
        EXPECT_SAME(refusalOf(draft(c.lines)), c.message);
        // A stored receipt changes the counts and counters, so the comparison holds for refusals
        // alone.
        if (!c.message.isEmpty()) {
            EXPECT_SAME(footprint(), before);
        }
    }
    // The five dues paid in full must be gone from the student's list. The bars on both sides of
    // the key keep 41 from matching inside a longer number such as 410.
    EXPECT_SAME(receiptDues().filter(QRegularExpression(QStringLiteral("\\|(41|81|502|601|702)\\|"))), QStringList());
}

// A screen whose dues follow a rule of its own hands the save that rule.
TEST_F(ReceiptDueChecksTest, TheScreensOwnDuesRuleSetsTheBalance)
{
    ReceiptRules r = rules();
    qint64 asked = 0;
    // Replaces the rule the save would use by default. It takes the real school-fee dues, arrears
    // left out, and lowers each balance to 250.00, so due 41 still stands at 1000.00 in the tables
    // while the save must go by 250.00.
    r.openDues = [&](QSqlDatabase db, const CollectionContext& c, qint64 student) {
        asked = student;
        QList<OpenDue> dues = DuesRule(db, c).openDues(student, DuesOptions::schoolFeesOnly(YearScope::AllYears, {}));
        for (OpenDue& d : dues)
            d.balance = Money::fromText(QStringLiteral("250.00")); // say, a half-term rule
        return dues;
    };
    // One step above the rule's 250.00 yet far below the stored 1000.00: a save that ignored the
    // rule would accept it.
    EXPECT_SAME(refusalOf(draft({sfLine(41, QStringLiteral("250.01"))}), r), kAboveDue);
    // The rule must be asked about the draft's student; asked starts at 0 and would stay there if
    // the rule were never called.
    EXPECT_EQ(asked, kDuesStudent);
    EXPECT_SAME(refusalOf(draft({sfLine(41, QStringLiteral("250.00"))}), r), QString());
    // an arrear is not among this rule's dues
    EXPECT_SAME(refusalOf(draft({arrearLine(QStringLiteral("1.00"))}), r), kAboveDue);
}

// Two workstations pay the same due in full at once: both wait behind a third connection's hold
// on the reference counter, then run together when it lets go.
TEST_F(ReceiptDueChecksTest, TwoWorkstationsPayingOneDueStoreOneReceipt)
{
    QSqlDatabase holder = tdb.openSecondConnection(QStringLiteral("due-holder"));
    // ASSERT may leave the test here because no thread runs yet. Further down an early return
    // would destroy a joinable std::thread, which ends the whole program, so later failures are
    // kept and checked after the join.
    ASSERT_TRUE(holder.transaction());
    // A row lock taken with "for update" lasts until the transaction ends, so a save that has
    // reached the point of drawing its reference stops here.
    execQuery(holder, QStringLiteral("select 1 from AccessControl where Accessid = 'Tranrefno' for update"));

    // Written by the workers and polled by the main thread, hence atomic; 0 means that worker has
    // not connected yet.
    std::atomic<int> pids[2] = {0, 0};
    // Plain strings are enough: each thread writes its own element, and the main thread reads them
    // after the join.
    QString outcome[2];
    std::thread workstations[2];
    for (int i = 0; i < 2; ++i) {
        workstations[i] = std::thread([&, i] {
            // Qt keeps connections by name in one registry, so each thread needs a name of its
            // own.
            const QString name = QStringLiteral("due-workstation-%1").arg(i);
            {
                // Opened inside the thread because a Qt database connection may be used only by
                // the thread that created it. The surrounding block ends the handle's life before
                // removeDatabase, which must not run while a handle still refers to the
                // connection.
                QSqlDatabase db = tdb.openSecondConnection(name);
                pids[i] = queryValue(db, QStringLiteral("select pg_backend_pid()")).toInt();
                try {
                    saveReceipt(db, context(), NumberingDesign::feeReceipts(false), rules(),
                                draft({sfLine(41, QStringLiteral("1000.00"))}));
                    outcome[i] = QStringLiteral("saved");
                } catch (const DbError& e) {
                    // The refusal is kept as text, since an exception leaving a std::thread
                    // function would end the program.
                    outcome[i] = e.message();
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    bool bothWaiting = false;
    // Up to 500 rounds with 10 ms between them, so about five seconds plus the time of the
    // queries. Until both process ids are known the condition stops short and sends no query.
    // After that pg_blocking_pids gives a non-empty array for a session that waits on a lock, and
    // both must have one.
    for (int n = 0; n < 500 && !bothWaiting; ++n) {
        // the first waits for the holder, the second behind the first
        bothWaiting = pids[0] && pids[1]
                   && queryValue(holder, QStringLiteral("select count(*) = 2 from unnest(array[cast(? as int), cast(? as int)]) "
                                                        "as p where cardinality(pg_blocking_pids(p)) > 0"),
                                 {pids[0].load(), pids[1].load()})
                          .toBool();
        if (!bothWaiting)
            QThread::msleep(10);
    }
    // Has to come before the join: the workers wait for this lock and would not finish while it is
    // held. The holder changed nothing, so a rollback is enough.
    holder.rollback();
    for (std::thread& t : workstations)
        t.join();
    holder.close();
    // Drops the last handle to the connection, so the name can be removed.
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("due-holder"));
    // Without this check the test could pass with the two saves run one after the other, proving
    // nothing about the race.
    EXPECT_TRUE(bothWaiting) << "the saves did not run together";

    QStringList outcomes{outcome[0], outcome[1]};
    // Either thread may win. Sorting puts the refusal ("P") before "saved" whichever it was.
    outcomes.sort();
    EXPECT_SAME(outcomes, (QStringList{kAboveDue, QStringLiteral("saved")}));
    // The one stored row carries the first numbers after the fixture's 20 and 300.
    EXPECT_SAME(rows(QStringLiteral("select TranRefno || '|' || Tranno || '|' || FeesAmount from StudentFeesCollection")),
                QStringList{QStringLiteral("21|301|1000.00")});
    // the refused save's draws went back with it
    EXPECT_SAME(counter(QStringLiteral("Tranrefno")), QStringLiteral("21"));
    EXPECT_SAME(counter(QStringLiteral("FeesRecpno")), QStringLiteral("301"));
}

// A writer holding the student's row draws a reference while a save for him waits: the save
// holds no counter yet, so neither waits on the other, and both numbers follow on.
TEST_F(ReceiptDueChecksTest, SaveWaitingForTheStudentHoldsNoCounter)
{
    QSqlDatabase holder = tdb.openSecondConnection(QStringLiteral("student-holder"));
    ASSERT_TRUE(holder.transaction());
    // Locks the student's row and leaves the counter free, so the test can tell which of the two a
    // waiting save already holds.
    execQuery(holder, QStringLiteral("select 1 from StudentDetail where StudentNo = ? for update"), {kDuesStudent});

    std::atomic<int> pid = 0;
    QString outcome, savedRef;
    std::thread workstation([&] {
        const QString name = QStringLiteral("student-workstation");
        {
            QSqlDatabase db = tdb.openSecondConnection(name);
            pid = queryValue(db, QStringLiteral("select pg_backend_pid()")).toInt();
            try {
                savedRef = saveReceipt(db, context(), NumberingDesign::feeReceipts(false), rules(),
                                       draft({sfLine(41, QStringLiteral("100.00"))}))
                               .tranRefno;
                outcome = QStringLiteral("saved");
            } catch (const DbError& e) {
                outcome = e.message();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    bool waiting = false;
    for (int n = 0; n < 500 && !waiting; ++n) {
        // Asks about the single worker; its id is 0 until it has connected, and no query is sent
        // before that.
        waiting = pid && queryValue(holder, QStringLiteral("select cardinality(pg_blocking_pids(?)) > 0"), {pid.load()}).toBool();
        if (!waiting)
            QThread::msleep(10);
    }
    // Filled instead of failing at once, because the worker must be joined before the test may
    // end.
    QString holderError;
    try {
        // Limits the draw to five seconds. If the waiting save held the counter, the two would
        // block each other; the limit turns that into an error the test can report. "set local"
        // ends with this transaction.
        execQuery(holder, QStringLiteral("set local lock_timeout = '5s'"));
        // Draws 21 from the stored 20 while the student's row is still locked. The commit then
        // frees both the student and the counter, and the save goes on from 21.
        EXPECT_EQ(drawCounter(holder, QStringLiteral("Tranrefno"), false), 21);
        holder.commit();
    } catch (const DbError& e) {
        holderError = e.message();
        // The rollback also frees the student's row, so the join below can finish even when the
        // draw failed.
        holder.rollback();
    }
    workstation.join();
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("student-holder"));
    EXPECT_TRUE(waiting) << "the save did not wait for the student";
    EXPECT_SAME(holderError, QString());
    EXPECT_SAME(outcome, QStringLiteral("saved"));
    // 22 because the holder's 21 was committed first: no number is skipped and none is given
    // twice.
    EXPECT_SAME(savedRef, QStringLiteral("22"));
    EXPECT_SAME(counter(QStringLiteral("Tranrefno")), QStringLiteral("22"));
}

// The balance is read under the student's lock: a payment another workstation is writing for him
// counts once it commits, whatever counters it did or did not draw.
TEST_F(ReceiptDueChecksTest, BalanceIsReadUnderTheStudentsLock)
{
    // The other session's 600.00 leaves 400.00 of the 1000.00 due. A save that read the balance
    // before it had the student's lock would still see 1000.00 and accept 400.01; read under the
    // lock, the payment counts and the line is refused.
    const QString other = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            execQuery(db, QStringLiteral("select 1 from StudentDetail where StudentNo = ? for update"), {kDuesStudent});
            // Written directly, without a reference or a counter draw, so the student's lock is
            // the one thing that can put the save after this payment.
            execQuery(db, QStringLiteral("insert into StudentFeesCollection (StudentNo, FeesRefno, FeesID, FeesTermID, "
                                         "Tranno, TranDate, FeesAmount, Studyyearid, Cancel) "
                                         "values (?, 41, 1, 1, 'X1', '2024-07-20', 600.00, 3, 'N')"),
                      {kDuesStudent});
        },
        [&] { EXPECT_SAME(refusalOf(draft({sfLine(41, QStringLiteral("400.01"))})), kAboveDue); });
    EXPECT_SAME(other, QString());
    // Still 20: the direct insert drew nothing, and the refused save left no draw behind.
    EXPECT_SAME(counter(QStringLiteral("Tranrefno")), QStringLiteral("20"));
    // 1000.00 - 600.00 = 400.00, so exactly the rest can still be paid.
    EXPECT_SAME(refusalOf(draft({sfLine(41, QStringLiteral("400.00"))})), QString());
}

} // namespace
