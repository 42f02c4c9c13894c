// The all-transaction statement: which rows each kind gives and which filters act on it.
#include "TxnFixture.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "txnreports/TransactionStatement.h"

#include <functional>

using namespace vx;
using namespace vx::test;
using namespace vx::txnreports;
using school::ReceiptKind;

namespace {

// Runs the transaction statement over the fixture's receipts, once as income per kind and once as
// single lines. juneFilters selects every kind for June 2024 and leaves the year, book, class and
// other limits open, so a test sets just the filter it is about. transactionIncome runs the
// statement itself, whereas transactionLines returns SQL text with its bound values, which the
// tests wrap in a query of their own. The values must be passed on in the order of their
// placeholders. The last test also looks at the query plan, to see how names are fetched.
TransactionFilters juneFilters()
{
    TransactionFilters f;
    for (const TransactionKind& k : transactionKinds())
        f.kinds << k.kind;
    f.from = QDate(2024, 6, 1);
    f.to = QDate(2024, 6, 30);
    f.studyYearId = kWorkYear;
    return f;
}

QString incomeText(const TransactionFilters& f)
{
    QStringList out;
    // The map is sorted by caption, which gives the text a fixed order. With no rows the result is
    // an empty string.
    const QMap<QString, Money> income = transactionIncome(gConn(), f);
    for (auto it = income.begin(); it != income.end(); ++it)
        out << it.key() + QLatin1Char('=') + it.value().toString();
    return out.join(QLatin1Char(' '));
}

class TransactionStatementTest : public TxnFixture {};

TEST_F(TransactionStatementTest, EachFilterActsOnItsKindsOnly)
{
    const struct Case {
        const char* name;
        // Empty for the case that runs on the June filters unchanged.
        std::function<void(TransactionFilters&)> change;
        // The full text is compared, so a case also proves which kinds its filter leaves alone.
        // School fees start at 970.00 + 5.00 + 500.00 = 1475.00: the current year drops the 5.00,
        // term 1 or student 1001 drops the 500.00, and fee head 2 leaves just that 500.00. The
        // advance keeps its 400.00 under a book filter but drops out for section 51 or student
        // 1001.
        const char* income;
    } cases[] = {
        {"every kind", {},
         "ACTIVITY FEES=250.00 APPLICATION FEE=100.00 BUS FEES=801.00 FEES ADVANCE=400.00 HOSTEL FEES=3000.00 "
         "OTHER FEES=210.00 STUDENT FEES=1475.00 STUDENT FEES ARREAR=210.00 TC FEE=75.00"},
        {"current year", [](TransactionFilters& f) { f.currentYear = true; },
         "ACTIVITY FEES=250.00 APPLICATION FEE=100.00 BUS FEES=801.00 FEES ADVANCE=400.00 HOSTEL FEES=3000.00 "
         "OTHER FEES=210.00 STUDENT FEES=1470.00 STUDENT FEES ARREAR=210.00 TC FEE=75.00"},
        {"book Main", [](TransactionFilters& f) { f.books = {1}; },
         "APPLICATION FEE=100.00 BUS FEES=801.00 FEES ADVANCE=400.00 OTHER FEES=210.00 STUDENT FEES=975.00 "
         "STUDENT FEES ARREAR=210.00 TC FEE=75.00"},
        {"book with an apostrophe", [](TransactionFilters& f) { f.books = {2}; },
         "FEES ADVANCE=400.00 HOSTEL FEES=3000.00 OTHER FEES=210.00 STUDENT FEES=500.00 STUDENT FEES ARREAR=210.00 "
         "TC FEE=75.00"},
        {"fee head", [](TransactionFilters& f) { f.fees = {2}; },
         "ACTIVITY FEES=250.00 APPLICATION FEE=100.00 BUS FEES=801.00 FEES ADVANCE=400.00 HOSTEL FEES=3000.00 "
         "OTHER FEES=210.00 STUDENT FEES=500.00 STUDENT FEES ARREAR=210.00 TC FEE=75.00"},
        {"term", [](TransactionFilters& f) { f.terms = {1}; },
         "ACTIVITY FEES=250.00 APPLICATION FEE=100.00 BUS FEES=801.00 FEES ADVANCE=400.00 HOSTEL FEES=3000.00 "
         "OTHER FEES=210.00 STUDENT FEES=975.00 STUDENT FEES ARREAR=210.00 TC FEE=75.00"},
        {"class", [](TransactionFilters& f) { f.classes = {42}; },
         "ACTIVITY FEES=250.00 BUS FEES=801.00 FEES ADVANCE=400.00 OTHER FEES=210.00 STUDENT FEES=500.00 "
         "STUDENT FEES ARREAR=210.00"},
        {"section", [](TransactionFilters& f) { f.sections = {51}; },
         "APPLICATION FEE=100.00 HOSTEL FEES=3000.00 OTHER FEES=210.00 STUDENT FEES=975.00 STUDENT FEES ARREAR=210.00 "
         "TC FEE=75.00"},
        {"student", [](TransactionFilters& f) { f.students = {1001}; },
         "APPLICATION FEE=100.00 HOSTEL FEES=3000.00 OTHER FEES=210.00 STUDENT FEES=975.00 STUDENT FEES ARREAR=210.00 "
         "TC FEE=75.00"},
        {"allow flags off",
         [](TransactionFilters& f) {
             // All kinds are still selected in f.kinds, so a kind has to be both chosen and
             // allowed to appear. School fees, arrears, other fees and the advance do not depend
             // on these flags.
             f.allowed.application = f.allowed.bus = f.allowed.hostel = f.allowed.activity = f.allowed.certificate = false;
         },
         "FEES ADVANCE=400.00 OTHER FEES=210.00 STUDENT FEES=1475.00 STUDENT FEES ARREAR=210.00"},
        {"bill-book fee lists",
         [](TransactionFilters& f) {
             // Leaves the 500.00 of head 2 out of 1475.00. Arrears keep their 210.00, as this list
             // does not reach them.
             f.allowed.schoolFeeIds = {2};
             // No other-fee receipt matches this list, so the kind disappears from the text
             // instead of showing zero.
             f.allowed.otherFeeIds = {5};
         },
         "ACTIVITY FEES=250.00 APPLICATION FEE=100.00 BUS FEES=801.00 FEES ADVANCE=400.00 HOSTEL FEES=3000.00 "
         "STUDENT FEES=500.00 STUDENT FEES ARREAR=210.00 TC FEE=75.00"},
        {"two kinds", [](TransactionFilters& f) { f.kinds = {ReceiptKind::Bus, ReceiptKind::SchoolFee}; },
         "BUS FEES=801.00 STUDENT FEES=1475.00"},
        {"one day, both bounds",
         [](TransactionFilters& f) { f.from = f.to = QDate(2024, 6, 3); }, "STUDENT FEES=975.00"},
        {"a certificate by its receipt date",
         [](TransactionFilters& f) { f.from = f.to = QDate(2024, 6, 10); }, "TC FEE=75.00"},
        {"not by its relieving date",
         [](TransactionFilters& f) { f.from = f.to = QDate(2024, 7, 20); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own June filters, so the order of the cases does not matter.
        TransactionFilters f = juneFilters();
        // An empty std::function throws when called.
        if (c.change)
            c.change(f);
        EXPECT_EQ(incomeText(f), QString::fromLatin1(c.income));
    }
}

TEST_F(TransactionStatementTest, LinesCarryTextNumbersAndLookUpsPerReceiptLine)
{
    TransactionFilters f = juneFilters();
    f.kinds = {ReceiptKind::SchoolFee, ReceiptKind::Application, ReceiptKind::OtherFee, ReceiptKind::Certificate};
    // Replaces the TC FEE caption. The certificate line carries this name as its kind, its fee
    // name and its term.
    f.tcFeeName = QStringLiteral("LEAVING FEE");
    const BoundSql lines = transactionLines(f);
    // Null class names and admission numbers are shown as a dash, as on the line of the outside
    // payer. billkey is the receipt number as a number and is null for A12, so "nulls last" puts 7
    // and 9 before it; sorting by billno as text would not keep numbers in order.
    QSqlQuery q = runQuery(QStringLiteral("select detail, billno, coalesce(cast(billkey as text), ''), to_char(trandate, 'DD/MM/YYYY'), "
                                          "coalesce(classname, '-'), studentno, coalesce(admnno, '-'), studentname, "
                                          "feesname, feesterm, fees, fine, discount, income from (")
                               + lines.sql + QStringLiteral(") y order by sno, billkey nulls last, billno"),
                           lines.values);
    QStringList rows;
    while (nextRow(q)) {
        QStringList cells;
        // Must equal the number of columns selected above, or cells would be missing from the
        // comparison.
        for (int i = 0; i < 14; ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    // The certificate is selected by its receipt date in June but shows its relieving date,
    // 20/07/2024. Receipt 16 names Kiran although other lines of student 1001 name Asha. For A12
    // the income is 1000.00 + 20.00 - 50.00 = 970.00.
    EXPECT_EQ(rows, (QStringList{
                        "APPLICATION FEE|16|16|02/06/2024|X|1001|AD1001|Kiran|APPLICATION|APPLICATION|100.00|0|0|100.00",
                        "STUDENT FEES|7|7|04/06/2024|O'Brien|1002|AD1002|Ravi|Lab|Term II|500.00|0.00|0.00|500.00",
                        "STUDENT FEES|9|9|03/06/2024|X|1001|AD1001|Asha|Tuition|Term I|5.00|0.00|0.00|5.00",
                        "STUDENT FEES|A12||03/06/2024|X|1001|AD1001|Asha|Tuition|Term I|1000.00|20.00|50.00|970.00",
                        "OTHER FEES|13|13|08/06/2024|-||-|Visitor|Uniform|Uniform|150.00|0|0|150.00",
                        "OTHER FEES|14|14|08/06/2024|X|1001|AD1001|Asha|Uniform|Uniform|60.00|0|0|60.00",
                        "LEAVING FEE|17|17|20/07/2024|X|1001|AD1001|Asha|LEAVING FEE|LEAVING FEE|75.00|0|0|75.00",
                    }));

    f.kinds = {ReceiptKind::Bus};
    // Bus is the one kind chosen, so disallowing it leaves nothing to build from. That must raise
    // an error, not return a statement without rows.
    f.allowed.bus = false;
    // Caught by hand because the message is checked as well as the type.
    try {
        transactionLines(f);
        ADD_FAILURE() << "built a statement without a kind";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Select at least one kind"));
    }
}

// Period names come from joins, not a lookup per line, so a statement grouped by them may run in
// parallel; the names stay those of the period.
TEST_F(TransactionStatementTest, PeriodNamesJoinedOncePerPeriod)
{
    TransactionFilters f = juneFilters();
    f.kinds = {ReceiptKind::Bus, ReceiptKind::Hostel, ReceiptKind::Activity};
    const BoundSql lines = transactionLines(f);
    // Grouping by the names gives the planner the kind of query a summary over the statement would
    // use, and this same text is explained below.
    const QString grouped = QStringLiteral("select detail, feesname, feesterm, sum(income) from (") + lines.sql
                          + QStringLiteral(") y group by detail, feesname, feesterm order by detail");
    QSqlQuery q = runQuery(grouped, lines.values);
    QStringList rows;
    while (nextRow(q))
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                    .join(QLatin1Char('|'));
    // Fee name and term both come from the period. Bus and hostel show the same name twice, while
    // the activity shows Chess with its period June chess.
    EXPECT_EQ(rows, (QStringList{"ACTIVITY FEES|Chess|June chess|250.00", "BUS FEES|June bus|June bus|801.00",
                                 "HOSTEL FEES|June room|June room|3000.00"}));
    // the plan of the statement with its values written in (an explain takes no bound values)
    QString literal;
    // Position of the next bound value. It moves on at each question mark, so the values land in
    // the order in which a bound query would use them.
    int next = 0;
    for (const QChar c : grouped) {
        if (c != QLatin1Char('?')) {
            literal += c;
            continue;
        }
        const QVariant v = lines.values.at(next++);
        // Dates become quoted ISO text and integers stay bare. Anything else is quoted as text
        // with its apostrophes doubled, so that a name such as O'Brien would not end the literal
        // early.
        literal += v.typeId() == QMetaType::QDate ? QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QLatin1Char('\'')
                 : v.typeId() == QMetaType::Int   ? v.toString()
                                                  : QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''"))
                                                        + QLatin1Char('\'');
    }
    // Each value must have been used once. A count that differs would mean the explained query is
    // not the one that was run above.
    ASSERT_EQ(next, lines.values.size());
    QSqlQuery plan = runQuery(QStringLiteral("explain ") + literal);
    QStringList text;
    // explain returns its plan as one text row per line, so the lines are collected before
    // searching.
    while (nextRow(plan))
        text << plan.value(0).toString();
    // PostgreSQL writes SubPlan where a subquery is evaluated from within an expression, as a name
    // lookup per line would be. Its absence shows that the period names come from joins, and the
    // whole plan is printed if the check fails.
    EXPECT_FALSE(text.join(QLatin1Char('\n')).contains(QStringLiteral("SubPlan"))) << qPrintable(text.join(QLatin1Char('\n')));
}

} // namespace
