// The income and expense abstract: each kind's income and expense, the day book without its
// cash side, every level summing to the one above, and agreement with the statement.
#include "TxnFixture.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "txnreports/IncomeAbstract.h"

#include <QLocale>

using namespace vx;
using namespace vx::test;
using namespace vx::txnreports;

namespace {

// Checks the income and expense abstract at its summary, month, date, bill and detail levels over
// one fixed range of June and July 2024. SetUp adds day-book vouchers to the fixture's fee
// receipts, and juneJuly() supplies the request that the tests copy and narrow. The main rule
// under test is that every level adds up to the one above, kind by kind. Net amounts are also
// compared with the separately computed transaction statement. A last group checks month names
// without a database.
class IncomeAbstractTest : public TxnFixture {
protected:
    void SetUp() override
    {
        TxnFixture::SetUp();
        // a voucher paying an expense in cash, one receiving into the bank, a cancelled one and
        // a fee receipt's own posting (read from its collection table instead)
        sql("insert into AccTran (TranRefno, Trandate, AcctID, Contra, Amount, TranMode, Trantype, StudyYearid, Cancel) "
            "values ('V1', '2024-06-11', 'EXP1', 'CASH', 1000, 'DB', 'D', 3, 'N'), "
            "('V1', '2024-06-11', 'CASH', 'EXP1', 1000, 'DB', 'C', 3, 'N'), "
            "('V2', '2024-07-12', 'RCPT', 'BANK', 1000, 'DB', 'C', 2, 'N'), "
            "('V2', '2024-07-12', 'BANK', 'RCPT', 1000, 'DB', 'D', 2, null), "
            "('V3', '2024-06-12', 'EXP1', 'BANK', 300, 'DB', 'D', 3, 'Y'), "
            "('T1', '2024-06-03', 'CASH', 'TUI', 970, 'FR', 'D', 3, 'N')");
    }

    // Sets the dates alone. No study year is given, so vouchers of years 2 and 3 both count.
    static AbstractRequest juneJuly()
    {
        AbstractRequest r;
        r.from = QDate(2024, 6, 1);
        r.to = QDate(2024, 7, 31);
        return r;
    }

    // Writes each row as key=income/expense. Month and day join the key only when they are set, so
    // the same helper serves the summary, "SF=1595.00/50.00", and the month view, "SF
    // Jun-2024=1595.00/50.00".
    static QString lines(const QList<AbstractRow>& rows)
    {
        QStringList out;
        for (const AbstractRow& r : rows) {
            QString key = r.kind;
            if (r.month)
                key += QLatin1Char(' ') + monthName(r.month, r.year);
            if (r.day.isValid())
                key += QLatin1Char(' ') + r.day.toString(QStringLiteral("dd"));
            out << key + QLatin1Char('=') + r.income.toString() + QLatin1Char('/') + r.expense.toString();
        }
        return out.join(QLatin1Char(' '));
    }
};

// The day book's 1000/2000 comes from V1 and V2: the EXP1 line gives 1000 expense, RCPT 1000
// income and the BANK line another 1000 expense. V1's CASH line is left out as the cash side. The
// BANK line has a null Cancel and counts as not cancelled, while V3 is cancelled and adds nothing.
TEST_F(IncomeAbstractTest, SummaryCountsEveryKindOverEveryYear)
{
    const QList<AbstractRow> summary = abstractRows(gConn(), AbstractView::Summary, juneJuly());
    EXPECT_EQ(lines(summary), QStringLiteral("AP=100.00/0.00 SF=1595.00/50.00 BF=801.00/0.00 HF=3000.00/0.00 "
                                             "AF=250.00/0.00 OF=210.00/0.00 FA=210.00/0.00 TC=75.00/0.00 "
                                             "DB=1000.00/2000.00"));
    EXPECT_EQ(summary[3].head, QStringLiteral("Hostel FEES COLLECTION"));

    AbstractRequest empty = juneJuly();
    // The start now lies after the end, 31 July, so nothing can match. The summary must still give
    // a zero line for each kind, in the usual order.
    empty.from = QDate(2024, 8, 1);
    EXPECT_EQ(lines(abstractRows(gConn(), AbstractView::Summary, empty)),
              QStringLiteral("AP=0.00/0.00 SF=0.00/0.00 BF=0.00/0.00 HF=0.00/0.00 AF=0.00/0.00 OF=0.00/0.00 "
                             "FA=0.00/0.00 TC=0.00/0.00 DB=0.00/0.00"));

    // the bill-book filter narrows school and other fees only
    AbstractRequest filtered = juneJuly();
    filtered.filter.schoolFeeIds = {2};
    filtered.filter.otherFeeIds = {5};
    // Switching bus off here must change nothing: BF stays at 801. School fees fall to the 500 of
    // head 2, and other fees to zero.
    filtered.filter.bus = false;
    EXPECT_EQ(lines(abstractRows(gConn(), AbstractView::Summary, filtered)),
              QStringLiteral("AP=100.00/0.00 SF=500.00/0.00 BF=801.00/0.00 HF=3000.00/0.00 AF=250.00/0.00 "
                             "OF=0.00/0.00 FA=210.00/0.00 TC=75.00/0.00 DB=1000.00/2000.00"));
}

// Walks down from each summary line to its months and from each month to its days, adding up as it
// goes. A kind or month that leaks into the wrong request therefore shows as a wrong kind, a wrong
// month or a wrong sum.
TEST_F(IncomeAbstractTest, MonthAndDateViewsSumToTheLevelAbove)
{
    const QList<AbstractRow> summary = abstractRows(gConn(), AbstractView::Summary, juneJuly());
    const QList<AbstractRow> months = abstractRows(gConn(), AbstractView::Month, juneJuly());
    EXPECT_EQ(lines(months),
              QStringLiteral("AP Jun-2024=100.00/0.00 SF Jun-2024=1595.00/50.00 BF Jun-2024=801.00/0.00 "
                             "HF Jun-2024=3000.00/0.00 AF Jun-2024=250.00/0.00 OF Jun-2024=210.00/0.00 "
                             "FA Jun-2024=210.00/0.00 TC Jul-2024=75.00/0.00 DB Jun-2024=0.00/1000.00 "
                             "DB Jul-2024=1000.00/1000.00"));
    for (const AbstractRow& kind : summary) {
        SCOPED_TRACE(kind.kind.toStdString());
        // The kind is set on a fresh copy, and the month request below copies this one in turn, so
        // each step down keeps the limits above it.
        AbstractRequest narrowed = juneJuly();
        narrowed.kind = kind.kind;
        Money income, expense;
        for (const AbstractRow& m : abstractRows(gConn(), AbstractView::Month, narrowed)) {
            EXPECT_EQ(m.kind, kind.kind);
            income += m.income;
            expense += m.expense;
            AbstractRequest month = narrowed;
            month.month = m.month;
            month.year = m.year;
            Money dayIncome, dayExpense;
            for (const AbstractRow& d : abstractRows(gConn(), AbstractView::Date, month)) {
                EXPECT_EQ(d.day.month(), m.month);
                dayIncome += d.income;
                dayExpense += d.expense;
            }
            EXPECT_EQ(dayIncome, m.income);
            EXPECT_EQ(dayExpense, m.expense);
        }
        // Checked after the loop over the months, so a kind for which no month came back fails too
        // unless its summary line is zero.
        EXPECT_EQ(income, kind.income);
        EXPECT_EQ(expense, kind.expense);
    }
}

TEST_F(IncomeAbstractTest, AgreesWithTheStatementOnTheKindsBothCount)
{
    // a range holding the certificate's receipt and relieving dates
    TransactionFilters f;
    // Asks the statement for every kind it knows, so that none of the seven compared below is
    // missing from the result.
    for (const TransactionKind& k : transactionKinds())
        f.kinds << k.kind;
    f.from = QDate(2024, 6, 1);
    f.to = QDate(2024, 7, 31);
    const QMap<QString, Money> statement = transactionIncome(gConn(), f);
    // Pairs the abstract's short codes with the statement's labels. SF and DB are not paired, so
    // the loop passes over them.
    const QMap<QString, QString> same{{"AP", "APPLICATION FEE"}, {"BF", "BUS FEES"},  {"HF", "HOSTEL FEES"},
                                      {"AF", "ACTIVITY FEES"},   {"OF", "OTHER FEES"}, {"FA", "STUDENT FEES ARREAR"},
                                      {"TC", "TC FEE"}};
    for (const AbstractRow& r : abstractRows(gConn(), AbstractView::Summary, juneJuly())) {
        if (!same.contains(r.kind))
            continue;
        SCOPED_TRACE(r.kind.toStdString());
        // The statement has one amount per kind, so the abstract is compared net of expense. A
        // label missing from the statement would read as zero and fail, since all seven kinds have
        // a non-zero net amount in this range.
        EXPECT_EQ(r.income - r.expense, statement.value(same.value(r.kind)));
    }
}

// The default locale belongs to the whole process, so it is saved first and put back at the end.
// The checks are EXPECT, not ASSERT, so that a failure still reaches the line that restores it.
TEST(AbstractMonthName, EnglishWhateverTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French));
    EXPECT_EQ(monthName(4, 2024), QStringLiteral("Apr-2024"));
    EXPECT_EQ(monthName(12, 2023), QStringLiteral("Dec-2023"));
    QLocale::setDefault(before);
}

} // namespace

namespace {

// Each kind's bill and detail lines add up to its summary line, whether or not the payer is a
// placed student of the working year.
TEST_F(IncomeAbstractTest, BillAndDetailLinesSumToTheSummary)
{
    AbstractRequest r = juneJuly();
    r.studyYearId = kWorkYear;
    const auto perKind = [](const QList<AbstractRow>& rows) {
        QMap<QString, QString> sums;
        QMap<QString, Money> income, expense;
        for (const AbstractRow& x : rows) {
            income[x.kind] += x.income;
            expense[x.kind] += x.expense;
        }
        // Kinds with zero income and zero expense are left out, so a zero summary line compares
        // equal to having no bill or detail line at all.
        for (auto it = income.begin(); it != income.end(); ++it)
            if (it.value() != Money() || expense[it.key()] != Money())
                sums[it.key()] = it.value().toString() + QLatin1Char('/') + expense[it.key()].toString();
        return sums;
    };
    const QMap<QString, QString> summary = perKind(abstractRows(gConn(), AbstractView::Summary, r));
    const QList<AbstractRow> bills = abstractRows(gConn(), AbstractView::Bill, r);
    const QList<AbstractRow> details = abstractRows(gConn(), AbstractView::Detail, r);
    EXPECT_EQ(perKind(bills), summary);
    EXPECT_EQ(perKind(details), summary);

    // the outside payer: no name on the bill, the payer text on the detail; a voucher by account
    const auto find = [](const QList<AbstractRow>& rows, const QString& kind, const QString& billNo) {
        // The first row with this kind and bill number is taken. Without a match the caller gets a
        // default row, on which a check for a filled-in name fails.
        for (const AbstractRow& x : rows)
            if (x.kind == kind && x.billNo == billNo)
                return x;
        return AbstractRow();
    };
    EXPECT_EQ(find(bills, "OF", "13").payer, QString());
    EXPECT_EQ(find(details, "OF", "13").payer, QStringLiteral("Visitor"));
    EXPECT_EQ(find(details, "OF", "13").feesName, QStringLiteral("Uniform"));
    // An arrear receipt shows this fixed text in place of a fee head, whereas the bus receipt
    // below is named by its period.
    EXPECT_EQ(find(details, "FA", "9").feesName, QStringLiteral("FEES - ARREAR"));
    EXPECT_EQ(find(details, "BF", "10").feesName, QStringLiteral("June bus"));

    // one day, one receipt
    r.kind = QStringLiteral("SF");
    r.day = QDate(2024, 6, 3);
    // The receipt is picked by its transaction number, T1, which differs from the bill number A12
    // shown on the line.
    r.reference = QStringLiteral("T1");
    const QList<AbstractRow> one = abstractRows(gConn(), AbstractView::Detail, r);
    // ASSERT stops the test here if the list is empty, before one[0] is read.
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].billNo, QStringLiteral("A12"));
    // 1020 less 50 is 970, the amount of the T1 posting added in SetUp. The whole 50 of school-fee
    // expense in the summary comes from this one receipt.
    EXPECT_EQ(one[0].income.toString() + "/" + one[0].expense.toString(), QStringLiteral("1020.00/50.00"));
}

} // namespace
