/*
 * Fills the database for the receipt tests and gives them static helpers to build a receipt, save
 * it and read back what was stored. A test makes lines with sfLine, headLine or periodLine, wraps
 * them with draft and hands the draft to save, which runs it under the given rules in counter or
 * book mode. counter and footprint read the state to compare before and after a refusal, while
 * checkReceiptBooks sets a stored receipt's collection rows against its journal. The helpers keep
 * nothing in the object: what they share is the database, so SetUp has to run first and one save's
 * rows and numbers are the next one's starting point.
 */
#pragma once
// The dues school with accounts, a placed student and the receipt books; the one check every
// save test runs on a saved receipt.
#include "DuesFixture.h"
#include "receipts/ReceiptSave.h"

namespace vx::test {

class ReceiptFixture : public DuesFixture {
protected:
    void SetUp() override
    {
        // The base's rows must be there first: the updates below on FeesMaster and ActivityFees
        // reach only rows that already exist.
        DuesFixture::SetUp();
        addStudent(kDuesStudent, 11, QStringLiteral("ASHA"), kDuesYear);
        exec(QStringLiteral("update StudentDetail set ContactNo1 = '9876543210' where StudentNo = ?"), {kDuesStudent});
        // Fee 1 posts to TUI and any other fee to LAB, the same split sfLine uses for the fee
        // names.
        exec(QStringLiteral("update FeesMaster set Acctid = case FeesID when 1 then 'TUI' else 'LAB' end"));
        exec(QStringLiteral("insert into BusMaster (Busid, Acctid) values (1, 'BUS1')"));
        exec(QStringLiteral("insert into HostelRooms (Roomid, Acctid) values (7, 'HOS7')"));
        // Covers the activities known at this point; one that a test inserts later gets no account
        // from here.
        exec(QStringLiteral("update ActivityFees set Acctid = 'ACT9'"));
        exec(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values ('B01', 'CITY BANK', 2)"));
        // A counter holds the last number given out, not the next one. The first save after set-up
        // therefore takes reference 21 and, in counter mode, receipt number 301; other fees with
        // their own counter would start at 701.
        setSetting(QStringLiteral("Tranrefno"), QStringLiteral("20"));
        setSetting(QStringLiteral("FeesRecpno"), QStringLiteral("300"));
        setSetting(QStringLiteral("OtherRecpno"), QStringLiteral("700"));
        setSetting(QStringLiteral("StockIssueNo"), QStringLiteral("50"));
    }

public:
    // Builds a school-fee line as the screen would send it. The fee, term and year must agree with
    // the stored due refno points to: a line for due 41 sent with fee 2 or year 2 is refused. The
    // defaults fit a due of fee 1 in the first term of the working year.
    static receipts::ReceiptLine sfLine(qint64 refno, const QString& amount, const QString& fine = QStringLiteral("0"),
                                          const QString& discount = QStringLiteral("0"), int fee = 1,
                                          const QString& term = QStringLiteral("TERM I"), int year = kDuesYear)
    {
        receipts::ReceiptLine l;
        l.kind = receipts::ReceiptLineKind::SchoolFee;
        l.dueKey = refno;
        l.feesId = fee;
        // The name follows the fee number: 1 is tuition and any other number is sent as LAB FEES,
        // so a test with a third fee has to set the name itself.
        l.fees = fee == 1 ? QStringLiteral("TUITION FEES") : QStringLiteral("LAB FEES");
        l.term = term;
        l.studyYearId = year;
        l.amount = Money::fromText(amount);
        l.fine = Money::fromText(fine);
        l.discount = Money::fromText(discount);
        return l;
    }

    // A line by head: other fees (the head and its account), advances, certificate fees.
    static receipts::ReceiptLine headLine(receipts::ReceiptLineKind kind, qint64 feesId, const QString& account,
                                            const QString& amount)
    {
        // dueKey, fine and discount keep their defaults here; periodLine fills in the first two.
        receipts::ReceiptLine l;
        l.kind = kind;
        l.feesId = feesId;
        l.account = account;
        l.studyYearId = kDuesYear;
        l.amount = Money::fromText(amount);
        return l;
    }

    // For dues charged by period: bus, hostel and activity. The period number goes in twice, as
    // feesId through headLine and as dueKey, so bus period 502 carries 502 in both. The account
    // stays empty.
    static receipts::ReceiptLine periodLine(receipts::ReceiptLineKind kind, qint64 period, const QString& amount,
                                              const QString& fine = QStringLiteral("0"))
    {
        receipts::ReceiptLine l = headLine(kind, period, QString(), amount);
        l.dueKey = period;
        l.fine = Money::fromText(fine);
        return l;
    }

    static receipts::ReceiptDraft draft(const QList<receipts::ReceiptLine>& lines,
                                          const QString& discount = QStringLiteral("0"))
    {
        receipts::ReceiptDraft d;
        d.studentNo = kDuesStudent;
        // A fixed day, so a test can ask for the receipts of 2024-07-20 and find what it saved.
        d.date = QDate(2024, 7, 20);
        d.lines = lines;
        // The receipt's own discount, separate from the discount a line may carry. A test that
        // gives one on a line states the total here too.
        d.discount = Money::fromText(discount);
        d.payment.remarks = QStringLiteral("counter");
        return d;
    }

    // openDues is left unset, so the save falls back on its default dues; a test with a rule of
    // its own sets it on the returned copy.
    static receipts::ReceiptRules rules(bool discountRight = true)
    {
        receipts::ReceiptRules r;
        r.discountRight = discountRight;
        return r;
    }

    // Saves on the connection gConn() returns, which the reading helpers use as well. A refusal
    // comes out as a DbError for the caller to catch. bookMode false numbers from the counter,
    // true from the receipt books.
    static receipts::SavedReceipt save(const receipts::ReceiptDraft& d, bool bookMode = false,
                                         const receipts::ReceiptRules& r = rules())
    {
        return receipts::saveReceipt(gConn(), context(), receipts::NumberingDesign::feeReceipts(bookMode), r, d);
    }

    // Gives the stored text unchanged, so tests compare it with strings such as "21".
    static QString counter(const QString& key)
    {
        return one(QStringLiteral("select Value from AccessControl where Accessid = ?"), {key});
    }

    // Every row the saves write, counted, with the counters: equal before and after a refusal.
    static QString footprint()
    {
        QStringList parts;
        // Counting notices rows added or removed, not a changed value inside an existing row.
        for (const char* t : {"StudentFeesCollection", "FeesArrearCollection", "BusFeesCollection", "HostelFeesCollection",
                              "ActivityFeesCollection", "OtherFeesCollection", "AccTran", "StockIssue", "StockIssueDet",
                              "Stock", "StockPendDet"})
            parts << QString::number(count(QString::fromLatin1(t)));
        // A book number that is null is written as -1, since string_agg would skip a null and a
        // first draw from null to 1 has to show. The fixed order keeps two footprints comparable
        // as plain text.
        parts << counter(QStringLiteral("Tranrefno")) << counter(QStringLiteral("FeesRecpno"))
              << counter(QStringLiteral("StockIssueNo"))
              << one(QStringLiteral("select string_agg(coalesce(FeesBillNo, -1)::text, ',' order by FeesBillsid, StudyYearid) "
                                    "from FeesBillsNum"));
        return parts.join(QLatin1Char('|'));
    }

    // The shared check of a saved receipt: every row under the one reference, the journal pairs
    // balanced, the pay account debited with fees plus fines, the discount once against it, the
    // collection rows in their dues' years, the journal in the working year, and each row's
    // number in the journal.
    static void checkReceiptBooks(const receipts::SavedReceipt& saved, const QString& payAccount,
                                  const QString& discount)
    {
        const QString ref = saved.tranRefno;
        // Adds the reference to each failure message below, which tells receipts apart when a test
        // checks several.
        SCOPED_TRACE(ref.toStdString());
        // Brings seven collection tables to the same four columns: number, fees, fine and year.
        // The first two keep the number as text and need the cast to line up with the others; the
        // last two have no fine and give 0.
        const QString collections = QStringLiteral(
            "select Tranno::int as n, FeesAmount, FineAmount, Studyyearid from StudentFeesCollection where TranRefno = ? "
            "union all select Tranno::int, FeesAmount, FineAmount, Studyyearid from FeesArrearCollection where TranRefno = ? "
            "union all select BusTranno, FeesAmount, FineAmount, Studyyearid from BusFeesCollection where TranRefNo = ? "
            "union all select HostelTranno, FeesAmount, FineAmount, Studyyearid from HostelFeesCollection where TranRefNo = ? "
            "union all select ActivityTranno, FeesAmount, FineAmount, Studyyearid from ActivityFeesCollection "
            "where TranRefNo = ? union all select Tranno, FeesAmount, 0, Studyyearid from OtherFeesCollection "
            "where TranRefNo = ? union all select Tranno, FeesAmount, 0, Studyyearid from AdvanceFeesDetail "
            "where TranRefNo = ?");
        // One value for each of the seven placeholders above. A table added to the union needs
        // another entry here, or the binding no longer fits.
        const QVariantList refs{ref, ref, ref, ref, ref, ref, ref};
        // debit equals credit, pair by pair
        EXPECT_SAME(one(QStringLiteral("select count(*) from (select Tranno, TranMode, Amount, least(AcctID, Contra), "
                                       "greatest(AcctID, Contra), sum(case Trantype when 'D' then 1 else -1 end) s "
                                       "from AccTran where TranRefno = ? group by 1, 2, 3, 4, 5) x where s <> 0"),
                        {ref}),
                    QStringLiteral("0"));
        // Sums the pay account's debits without the FD rows, which belong to the discount, and
        // compares them with fees plus fines. Rows with FeesAmount 1000.00 and FineAmount 20.00
        // need debits of 1020.00. coalesce lets both sides read 0 when there are no rows.
        EXPECT_SAME(one(QStringLiteral("select coalesce(sum(Amount), 0) from AccTran where TranRefno = ? and Trantype = 'D' "
                                       "and AcctID = ? and TranMode <> 'FD'"),
                        {ref, payAccount}),
                    one(QStringLiteral("select coalesce(sum(FeesAmount + FineAmount), 0) from (") + collections
                            + QStringLiteral(") c"),
                        refs));
        // FD marks the journal rows of the discount; taking the debit side shows each pair once.
        const QStringList fd = rows(QStringLiteral("select AcctID, Contra, Amount from AccTran where TranRefno = ? "
                                                   "and TranMode = 'FD' and Trantype = 'D'"),
                                    {ref});
        // Without a discount there may be no FD row, otherwise exactly one, debiting 000006
        // against the pay account. The amount is compared as text, so the caller must write the
        // discount as the database prints it, "100.00" rather than "100".
        if (Money::fromText(discount).isZero())
            EXPECT_SAME(fd, QStringList());
        else
            EXPECT_SAME(fd, QStringList{QStringLiteral("000006|%1|%2").arg(payAccount, discount)});
        EXPECT_SAME(one(QStringLiteral("select count(*) from AccTran where TranRefno = ? and StudyYearid <> ?"),
                        {ref, kDuesYear}),
                    QStringLiteral("0"));
        // Looks for collection rows whose number the journal lacks. The extra reference binds the
        // placeholder inside "not exists", which follows the seven of the union, so it must stay
        // last.
        EXPECT_SAME(one(QStringLiteral("select count(*) from (") + collections
                            + QStringLiteral(") c where not exists (select 1 from AccTran a where a.TranRefno = ? "
                                             "and a.Tranno = c.n)"),
                        refs + QVariantList{ref}),
                    QStringLiteral("0"));
        QStringList numbers;
        for (const receipts::LineNumber& n : saved.numbers)
            numbers << QString::number(n.number);
        QStringList stored = rows(QStringLiteral("select n from (") + collections + QStringLiteral(") c"), refs);
        // Both lists are sorted as text because the union promises no order. Repeats count: two
        // lines sharing 301 need two stored rows with 301.
        numbers.sort();
        stored.sort();
        EXPECT_SAME(stored, numbers);
    }
};

} // namespace vx::test
